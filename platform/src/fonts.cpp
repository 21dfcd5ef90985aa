/*
 * Maps a Windows face name and the bold and italic flags to the path of a Liberation font file,
 * through a fixed table searched without regard to case.
 */
#include "plat/fonts.h"

#include <strings.h>

namespace plat {

namespace {

const char kFontFolder[] = "/usr/share/fonts/truetype/liberation2/";

struct FaceFamily {
    const char* face;
    const char* family;
};

const FaceFamily kFaces[] = {
    {"Arial CE", "LiberationSans"},
    {"Arial", "LiberationSans"},
    {"Times New Roman CE", "LiberationSerif"},
    {"Times New Roman", "LiberationSerif"},
    {"Courier", "LiberationMono"},
    {"Courier New", "LiberationMono"},
};

} // namespace

std::string FontFile(const char* face, bool bold, bool italic) {
    if (!face)
        return std::string();
    for (const FaceFamily& f : kFaces) {
        if (strcasecmp(face, f.face) != 0)
            continue;
        // Courier New, bold and not italic, gives LiberationMono plus -Bold plus .ttf in the font
        // folder.
        const char* cut = bold ? (italic ? "-BoldItalic" : "-Bold") : (italic ? "-Italic" : "-Regular");
        return std::string(kFontFolder) + f.family + cut + ".ttf";
    }
    return std::string();
}

} // namespace plat
