/*
 * Keeps the one converter the process uses and forwards conversions to it; while none is set,
 * every conversion returns false.
 */
#include "plat/picture.h"

#include <utility>

namespace plat {

namespace {

PictureConverter& Converter() {
    // Built on first use, so setting it during static initialisation works too.
    static PictureConverter converter;
    return converter;
}

} // namespace

PictureConverter SetPictureConverter(PictureConverter converter) {
    return std::exchange(Converter(), std::move(converter));
}

bool ConvertPicture(const CString& from, const CString& to, PictureFormat format) {
    const PictureConverter& converter = Converter();
    return converter && converter(from, to, format);
}

} // namespace plat
