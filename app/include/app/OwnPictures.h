#pragma once
// The program's own pictures, drawn in code as uncompressed 24-bit Windows bitmap files: the
// splash picture "quorvel.bmp" and the template logo "logo.bmp".
#include <string>

namespace QuorvelUniDLL {

// The splash picture, 382 x 249 pixels: the program's name on a blue ground, the band where the
// progress lines are written left plain.
std::string SplashPictureBmp();
// A small logo, 160 x 60 pixels.
std::string LogoPictureBmp();

} // namespace QuorvelUniDLL
