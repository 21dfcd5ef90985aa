#pragma once
// Conversion of picture files for writers of the core libraries that read only some picture
// formats (the PDF writer). The window layer installs the image layer's converter when it starts
// (InitPlatform); a program without windows converts nothing.

#include <functional>

#include "plat/cstring.h"

namespace plat {

enum class PictureFormat {
    Jpeg, // a JPEG file
    Png8, // a PNG file of 8 bits per channel, not interlaced, with an alpha channel only where
          // the picture has transparency
};

// Writes a copy of the picture file `from` (a program path) to `to` in the format; false when
// it cannot.
using PictureConverter = std::function<bool(const CString& from, const CString& to, PictureFormat format)>;

// Installs the converter (an empty one removes it) and returns the one it replaces.
PictureConverter SetPictureConverter(PictureConverter converter);
// Converts through the installed converter; false when none is installed or it fails.
bool ConvertPicture(const CString& from, const CString& to, PictureFormat format);

} // namespace plat
