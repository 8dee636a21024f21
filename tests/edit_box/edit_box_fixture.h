// Shared set-up of the edit-box tests: a private file tree holding the shared font, a window and
// GL context when a display exists (the rule tests run without one), errors captured, a grid font
// whose glyphs are 10 units wide at text size 16, and frames driven through the input entries.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/report.h"
#include "engine/driver/display.h"
#include "engine/driver/engine.h"
#include "engine/editbox/edit_box_commands.h"
#include "engine/editbox/edit_box_system.h"
#include "engine/input/input_state.h"
#include "engine/render/display_state.h"
#include "tests/support/report_capture.h"
#include "tests/text/text_fixture.h"

namespace ZYR::editboxtest {

extern bool screenReady;

using TestSupport::Errors;
using TestSupport::TakeError;

// Registers a 16 x 6 grid font of 10 x 16 pixel cells under `id`; cell k (code 32 + k) is filled
// with CellColour(k).
void MakeGridFont(int id);
using texttest::Rgb;
Rgb CellColour(int k);

// Glyph metrics at text size 16 with the grid font: 10 wide, spacing 1.6.
constexpr float kSize = 16;
constexpr float kGlyph = 10;
constexpr float kAdvance = 11.6f;

// One input frame: the edit boxes' update, then the end of the input frame.
inline void Frame(float frameTime = 1.0f / 60) {
  UpdateEditBoxes(frameTime);
  EndInputFrame();
}
// Each byte typed in a frame of its own.
inline void Type(const std::string& bytes) {
  for (unsigned char c : bytes) {
    CharDown(c);
    Frame();
  }
}
// A key pressed and released between two frames, then a frame that sees it up.
inline void Tap(unsigned key) {
  KeyDown(key);
  KeyUp(key);
  Frame();
  Frame();
}

class EditBoxTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Box `id` at (x, y), 100 x 20, text size 16 in the grid font (image 90), focused by command.
  void MakeBox(int id, float x, float y);
  // Screen x of the left edge of character `index` of a single-line box at x without scrolling.
  static float CharLeft(float boxX, int index) { return boxX + kSize / 10 + index * kAdvance; }
};

}  // namespace ZYR::editboxtest
