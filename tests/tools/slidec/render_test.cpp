// slidec render: a slide of a .SCN as a picture, painted as LPT2PDF paints
// its pages.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "commands.h"

namespace {

class SlidecRender : public ScratchTest {};

// A slide as a picture: 80 x 25 cells of 9 x 16 pixels in the PC palette.
TEST_F(SlidecRender, DrawsASlideInThePcColours) {
  std::string scn(2 * 4000, '\0');
  for (size_t cell = 0; cell < 4000; cell += 2) {
    scn[cell] = 'A';
    scn[cell + 1] = 0x1F;  // white on blue
    scn[4000 + cell] = ' ';
    scn[4000 + cell + 1] = 0x40;  // second slide: red
  }
  scn[0] = static_cast<char>(0xDB);  // a full block in yellow, top left
  scn[1] = 0x1E;
  std::ofstream(dir_ + "/KSTEST.SCN", std::ios::binary) << scn;
  ASSERT_EQ(RunCommand("cd " + dir_ + " && " + SLIDEC_BIN + " render KSTEST 2 two.png"), 0);
  ASSERT_EQ(RunCommand("cd " + dir_ + " && " + SLIDEC_BIN + " render KSTEST.SCN 1 one.png"), 0);
  EXPECT_NE(RunCommand("cd " + dir_ + " && " + SLIDEC_BIN + " render KSTEST 3 three.png 2>/dev/null"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/three.png"));

  const auto pixel = [](cairo_surface_t* s, int x, int y) {
    const auto* data = cairo_image_surface_get_data(s);
    return *reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s) + x * 4) & 0xFFFFFF;
  };
  cairo_surface_t* one = cairo_image_surface_create_from_png((dir_ + "/one.png").c_str());
  ASSERT_EQ(cairo_surface_status(one), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(one), 720);
  EXPECT_EQ(cairo_image_surface_get_height(one), 400);
  EXPECT_EQ(pixel(one, 4, 8), 0xFFFF55u);     // the block fills its cell in yellow
  EXPECT_EQ(pixel(one, 9 + 0, 0), 0x0000AAu);  // the next cell's blue background
  cairo_surface_destroy(one);
  cairo_surface_t* two = cairo_image_surface_create_from_png((dir_ + "/two.png").c_str());
  EXPECT_EQ(pixel(two, 700, 390), 0xAA0000u);
  cairo_surface_destroy(two);
}

}  // namespace

