// Text conversion and manipulation commands. Texts are 8-bit; case and character classes are
// ASCII only. Every text result is a new machine-owned buffer.
#pragma once

namespace ZYR {

char* IntToText(int value);
char* FloatToText(float value);
char* FloatToTextDecimals(float value, int decimals);
char* IntToBinaryText(int value);
char* IntToHexText(int value);
int TextToInt(const char* text);
int TextToIntBase(const char* text, int base);
float TextToFloat(const char* text);
int TextFirstCode(const char* text);
int TextLength(const char* text);
char* CodeToText(int code);

char* TextLeft(const char* text, int count);
char* TextRight(const char* text, int count);
char* Mid(const char* text, int position, int count);
char* TextLower(const char* text);
char* TextUpper(const char* text);
char* SpacesText(int count);
int TextCountTokens(const char* text, const char* delimiters);
char* TextGetToken(const char* text, const char* delimiters, int index);
char* TextSha1(const char* text);
char* EscapeText(const char* text);
char* UnescapeText(const char* text);

}  // namespace ZYR
