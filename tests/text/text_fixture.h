// Shared set-up of the text tests: a private file tree, one window and GL context for the whole
// run when a display exists (layout tests run without one), errors captured, grid fonts made
// from pixels.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/report.h"
#include "engine/driver/display.h"
#include "engine/driver/engine.h"
#include "engine/files/file_paths.h"
#include "engine/image/image.h"
#include "engine/image/image_commands.h"
#include "engine/image/image_registry.h"
#include "engine/render/gl_api.h"
#include "engine/sprite/sprite_manager.h"
#include "engine/text/text.h"
#include "engine/text/text_commands.h"
#include "tests/support/report_capture.h"

namespace ZYR::texttest {

extern bool screenReady;
extern std::string writeRoot;

using TestSupport::Errors;
using TestSupport::TakeError;

struct Rgb {
  int r, g, b;
};

// A grid font of 16 columns and `rows` rows of cw x ch cells, cell k filled with colour(k),
// registered under `id`.
inline cImage* MakeGridFont(int id, int cw, int ch, int rows, const std::function<Rgb(int)>& colour) {
  const uint32_t w = static_cast<uint32_t>(16 * cw), h = static_cast<uint32_t>(rows * ch);
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const Rgb c = colour(static_cast<int>((y / ch) * 16 + x / cw));
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(c.r);
      p[1] = static_cast<uint8_t>(c.g);
      p[2] = static_cast<uint8_t>(c.b);
      p[3] = 255;
    }
  auto* img = new cImage();
  img->SetID(id);
  img->CreateFromPixels(w, h, px.data());
  Images().AddItem(img, id);
  return img;
}

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (screenReady) {
      ResetEngine();
    } else {
      ResetTexts();
      ResetImages();
    }
    SetVirtualResolution(100, 100);
    ASSERT_FLOAT_EQ(Display().stretch, 1.0f);
    SetErrorMode(1);
    Errors().clear();
  }
  void TearDown() override {
    if (screenReady) ResetEngine();
    else {
      ResetTexts();
      ResetImages();
    }
  }
};

}  // namespace ZYR::texttest
