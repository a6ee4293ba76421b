// A slide of a compiled slide show as a picture.
#pragma once
#include <string>

namespace slidec {

// Draws image `slide` (an integer, from 1) of the .SCN file `scn` into a PNG
// at `png` ("-" for standard output): 80 x 25 cells of 9 x 16 pixels in the
// PC's sixteen colours. False, with `error` set ("NAME: why"), when the
// slide is not there or the picture cannot be written.
bool RenderSlide(const std::string& scn, const std::string& slide, const std::string& png, std::string* error);

}  // namespace slidec
