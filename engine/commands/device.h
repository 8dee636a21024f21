// Device and application facts, the frame statistics and the opcodes that have no effect on this
// platform (commands).
#pragma once
#include <string>

namespace ZYR {

char* DeviceName();
char* AppName();
void SetWindowTitle(const char* title);
char* LanguageCode();
void SetMousePosition(float x, float y);
int InternetConnected();
void OpenURL(const char* url);

// The two-letter language of a locale name such as "fr_FR.UTF-8" ("en" for C, POSIX and names
// that do not start with letters); at most 4 characters.
std::string LanguageOfLocale(const char* locale);
// Whether OpenURL may hand this address to the browser: http, https and mailto only.
bool IsOpenableURL(const char* url);

}  // namespace ZYR
