#pragma once
// TrueType files of the faces the program names, for output that embeds its fonts (PDF).

#include <string>

namespace plat {

// The font file (UTF-8 path) of a face: "Arial CE" and "Arial" are Liberation Sans,
// "Times New Roman CE" and "Times New Roman" Liberation Serif, "Courier" and "Courier New"
// Liberation Mono, each in its bold, italic or bold italic cut. Names compare without regard to
// case. Empty for any other face. The file itself may be missing (the package is not installed).
std::string FontFile(const char* face, bool bold, bool italic);

} // namespace plat
