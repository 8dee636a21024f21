// Text and print commands (engine/commands/text.cpp). A command given an unknown text ID reports
// "Text <id> does not exist" and returns 0, 0.0 or an empty text, unless noted otherwise.
#pragma once

namespace ZYR {

void CreateText(int id, const char* text);
int CreateText(const char* text);
int GetTextExists(int id);
void DeleteText(int id);
void DeleteAllText();
void SetTextString(int id, const char* text);
void SetTextPosition(int id, float x, float y);
void SetTextX(int id, float x);
void SetTextY(int id, float y);
void SetTextAlignment(int id, int mode);
void SetTextSize(int id, float size);
void SetTextSpacing(int id, float spacing);
void SetTextLineSpacing(int id, float spacing);
void SetTextDepth(int id, int depth);
void SetTextVisible(int id, int visible);
void SetTextColor(int id, int r, int g, int b, int a);
void SetTextColorRed(int id, int value);
void SetTextColorGreen(int id, int value);
void SetTextColorBlue(int id, int value);
void SetTextColorAlpha(int id, int value);
int GetTextColorRed(int id);
int GetTextColorGreen(int id);
int GetTextColorBlue(int id);
int GetTextColorAlpha(int id);
void SetTextCharPosition(int id, int index, float x, float y);
void SetTextCharX(int id, int index, float x);
void SetTextCharY(int id, int index, float y);
void SetTextCharAngle(int id, int index, float degrees);
void SetTextCharAngleRad(int id, int index, float radians);
void SetTextCharColor(int id, int index, int r, int g, int b, int a);
void SetTextCharColorRed(int id, int index, int value);
void SetTextCharColorGreen(int id, int index, int value);
void SetTextCharColorBlue(int id, int index, int value);
void SetTextCharColorAlpha(int id, int index, int value);
float GetTextCharX(int id, int index);
float GetTextCharY(int id, int index);
float GetTextCharAngle(int id, int index);
float GetTextCharAngleRad(int id, int index);
int GetTextCharColorRed(int id, int index);
int GetTextCharColorGreen(int id, int index);
int GetTextCharColorBlue(int id, int index);
int GetTextCharColorAlpha(int id, int index);
float GetTextX(int id);
float GetTextY(int id);
int GetTextLength(int id);
float GetTextTotalWidth(int id);
float GetTextTotalHeight(int id);
int GetTextHitTest(int id, float x, float y);
void SetTextFontImage(int id, int image);
void SetTextExtendedFontImage(int id, int image);
void SetTextDefaultFontImage(int image);
void SetTextDefaultExtendedFontImage(int image);
void SetTextDefaultMinFilter(int mode);
void SetTextDefaultMagFilter(int mode);
void FixTextToScreen(int id, int mode);
void SetTextMaxWidth(int id, float width);
void SetTextScissor(int id, float x, float y, float x2, float y2);
int GetTextVisible(int id);
int GetTextDepth(int id);
float GetTextSize(int id);
float GetTextSpacing(int id);
float GetTextLineSpacing(int id);
char* GetTextString(int id);

// Overloads resolve by the argument's static type. A literal 0 is an exact match for Print(int),
// so it picks that form over the text one. A string literal or char array picks the text form.
void Print(const char* text);
void Print(int value);
// A double argument such as Print(1.5) converts equally well to int and to float, so the call is
// ambiguous and does not compile. Pass 1.5f or cast it first.
void Print(float value);
void PrintC(const char* text);
void PrintC(int value);
// The same overload rules hold for PrintC: a literal 0 prints as a number, and a double argument
// is ambiguous between the int and float forms.
void PrintC(float value);
void SetPrintSize(float size);
void SetPrintSpacing(float spacing);
void SetPrintColor(int r, int g, int b);
void SetPrintColor(int r, int g, int b, int a);

}  // namespace ZYR
