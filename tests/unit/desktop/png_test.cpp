// Screenshot files: what the encoder writes reads back pixel for pixel through libpng, and damaged or
// foreign files are refused with a reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "app/desktop/png.h"
#include "support/png_read.h"

namespace {

// Pictures go out to gtest's temporary folder and come back from there, once with three channels
// and once with four. Refusals are told apart by a phrase in the error string that the reader or
// writer fills in. The name is appended directly because TempDir ends in a separator.
std::string TempPath(const char* name) { return ::testing::TempDir() + name; }

TEST(Png, WhatIsWrittenReadsBackExactly) {
  for (int channels : {3, 4}) {
    desktop::Picture picture;
    picture.width = 37;
    picture.height = 23;
    picture.channels = channels;
    // Steps of 7919 mod 251 = 138 give 0, 138, 25 and so on, repeating only after 251 bytes. Rows
    // are 111 or 148 bytes long, so a shifted row shows up.
    for (int i = 0; i < picture.width * picture.height * channels; ++i)
      picture.pixels.push_back(static_cast<std::uint8_t>((i * 7919) % 251));
    std::string path = TempPath("roundtrip.png"), error;
    ASSERT_TRUE(desktop::WritePng(path, picture, &error)) << error;
    desktop::Picture back;
    ASSERT_TRUE(testing_png::ReadPng(path, &back, &error)) << error;
    EXPECT_EQ(back.width, 37);
    EXPECT_EQ(back.height, 23);
    EXPECT_EQ(back.channels, channels);
    EXPECT_EQ(back.pixels, picture.pixels);
  }
}

TEST(Png, DamagedAndForeignFilesAreRefused) {
  desktop::Picture picture{4, 4, 3, std::vector<std::uint8_t>(48, 200)};
  std::vector<std::uint8_t> bytes = desktop::EncodePng(picture);
  std::string error;
  desktop::Picture back;
  std::string path = TempPath("cut.png");
  // Signature and header chunk take 8 + 25 = 33 bytes, so 40 cuts into the next chunk. The
  // temporary stream closes the file before it is read.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 40);
  EXPECT_FALSE(testing_png::ReadPng(path, &back, &error));
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  std::ofstream(path, std::ios::binary) << "not a picture";
  EXPECT_FALSE(testing_png::ReadPng(path, &back, &error));
  EXPECT_NE(error.find("not a PNG"), std::string::npos) << error;
  EXPECT_FALSE(desktop::WritePng("/nonexistent-folder/x.png", picture, &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

}  // namespace
