// Edit-box commands (engine/commands/edit_box.cpp). A command given an unknown box ID reports
// "Edit box <id> does not exist" (ID unsigned) and returns 0, 0.0 or an empty text.
#pragma once

namespace ZYR {

// One form is given the ID to use; the other takes none and returns an int.
void CreateEditBox(int id);
int CreateEditBox();
int GetEditBoxExists(int id);
void DeleteEditBox(int id);
int GetEditBoxHasFocus(int id);
int GetCurrentEditBox();
void SetEditBoxPosition(int id, float x, float y);
void SetEditBoxSize(int id, float width, float height);
void SetEditBoxDepth(int id, int depth);
void SetEditBoxBorderSize(int id, float size);
void SetEditBoxBorderColor(int id, int r, int g, int b, int a);
void SetEditBoxBackgroundColor(int id, int r, int g, int b, int a);
void SetEditBoxText(int id, const char* text);
void SetEditBoxTextColor(int id, int r, int g, int b);
void SetEditBoxCursorColor(int id, int r, int g, int b);
void SetEditBoxFontImage(int id, int image);
void SetEditBoxExtendedFontImage(int id, int image);
void SetEditBoxTextSize(int id, float size);
// The on/off arguments of these commands (focus, active, visible, multi, mode, fix) are ints,
// while the matching cEditBox setters take bool.
void SetEditBoxFocus(int id, int focus);
void SetEditBoxActive(int id, int active);
void SetEditBoxVisible(int id, int visible);
void SetEditBoxBorderImage(int id, int image);
void SetEditBoxBackgroundImage(int id, int image);
void SetEditBoxCursorBlinkTime(int id, float seconds);
void SetEditBoxCursorWidth(int id, float width);
void SetEditBoxMaxChars(int id, int max);
void SetEditBoxMaxLines(int id, int max);
void SetEditBoxMultiLine(int id, int multi);
void SetEditBoxScissor(int id, float x, float y, float x2, float y2);
void SetEditBoxPasswordMode(int id, int mode);
// cEditBox::SetInputOption counts only a value of 1 as on.
void SetEditBoxInputOption(int id, int value);
// cEditBox wraps single-line text only for mode 1.
void SetEditBoxWrapMode(int id, int mode);
void FixEditBoxToScreen(int id, int fix);
char* GetEditBoxText(int id);
float GetEditBoxX(int id);
float GetEditBoxY(int id);
float GetEditBoxWidth(int id);
float GetEditBoxHeight(int id);
int GetEditBoxChanged(int id);
int GetEditBoxActive(int id);
int GetEditBoxVisible(int id);
// cEditBox::GetLines reports the lines of the text object's last layout.
int GetEditBoxLines(int id);

}  // namespace ZYR
