// Device and application facts, and the opcodes that have no effect on this platform.
#include "engine/commands/device.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/commands/command_lists.h"
#include "engine/core/device_name.h"
#include "engine/core/report.h"
#include "engine/driver/display.h"
#include "engine/files/file_paths.h"
#include "engine/input/input_state.h"
#include "platform/base/connectivity.h"
#include "platform/spawn.h"
#include "platform/window.h"

namespace ZYR {

namespace {

inline bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix) {
    char c = *text >= 'A' && *text <= 'Z' ? char(*text + 32) : *text;
    if (c != *prefix) return false;
  }
  return true;
}

}  // namespace

std::string LanguageOfLocale(const char* locale) {
  std::string code;
  for (const char* p = locale; IsAsciiLetter(*p) && code.size() < 4; ++p)
    code += *p >= 'A' && *p <= 'Z' ? char(*p + 32) : *p;
  // "C", "POSIX" and anything not of the form language[_territory][.codeset][@modifier].
  bool wellFormed = code.size() >= 2 && code.size() <= 3 &&
                    (locale[code.size()] == 0 || std::strchr("_.@", locale[code.size()]));
  return wellFormed ? code : std::string("en");
}

bool IsOpenableURL(const char* url) {
  bool scheme = StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://") || StartsWithNoCase(url, "mailto:");
  if (!scheme) return false;
  for (const char* p = url; *p; ++p)
    if (static_cast<unsigned char>(*p) < 32 || *p == 127) return false;  // no control characters
  return true;
}

char* DeviceName() { return CopyText(EngineDeviceName().c_str()); }

char* AppName() { return CopyText(Files::AppName().c_str()); }

void SetWindowTitle(const char* title) { Platform::SetWindowTitle(title); }

void SetMousePosition(float x, float y) {
  // Moving the pointer of a window the user is not working in would take it from another program.
  if (!Platform::WindowHasFocus()) return;
  int deviceX = VirtualToDeviceX(x), deviceY = VirtualToDeviceY(y);
  Platform::WarpMouse(deviceX, deviceY);
  MouseMove(0, deviceX, deviceY);  // stored back in virtual units
}

char* LanguageCode() {
  const char* locale = "";
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      locale = value;
      break;
    }
  }
  return CopyText(LanguageOfLocale(locale).c_str());
}

int InternetConnected() { return Platform::HasDefaultRoute() ? 1 : 0; }

void OpenURL(const char* url) {
  if (!*url) return;
  // The address goes to the desktop's opener as one argument, never through a shell, and only
  // web and mail addresses are passed on: anything else could name a local program or file.
  if (!IsOpenableURL(url)) {
    Warning(std::string("OpenURL refused to open \"") + url + "\", only http, https and mailto addresses are opened");
    return;
  }
  if (!Platform::SpawnDetached({"xdg-open", url})) Warning("OpenURL could not start xdg-open");
}

namespace {

// Opcodes without effect: each reads its operands (as integers) and ignores them.
void Ignore0() {}
void Ignore1(int) {}
void Ignore2(int, int) {}
void Ignore3(int, int, int) {}
void Ignore5(int, int, int, int, int) {}
void Ignore6(int, int, int, int, int, int) {}
int Zero0() { return 0; }
int Zero1(int) { return 0; }
int Zero2(int, int) { return 0; }
int One0() { return 1; }
int MinusOne0() { return -1; }
char* Empty0() { return CopyText(""); }
char* Empty1(int) { return CopyText(""); }
float FloatZero0() { return 0.0f; }

#define ZYR_NO_EFFECT(opcode, fn) ZYR_COMMAND_AS(opcode, "NoEffectCommand" #opcode, &fn)

const CommandInfo kDevice[] = {
    ZYR_COMMAND(804, DeviceName),
    ZYR_COMMAND(805, AppName),
    ZYR_COMMAND(806, SetWindowTitle),
    ZYR_COMMAND(983, OpenURL),
    ZYR_COMMAND(1210, LanguageCode),
    ZYR_COMMAND(1231, SetMousePosition),
    ZYR_COMMAND(1232, InternetConnected),

    ZYR_NO_EFFECT(1015, Ignore0), ZYR_NO_EFFECT(1034, Ignore0), ZYR_NO_EFFECT(1038, Ignore0),
    ZYR_NO_EFFECT(1048, Ignore0), ZYR_NO_EFFECT(1049, Ignore0), ZYR_NO_EFFECT(1054, Ignore0),
    ZYR_NO_EFFECT(1055, Ignore0), ZYR_NO_EFFECT(1066, Ignore0), ZYR_NO_EFFECT(1213, Ignore0),
    ZYR_NO_EFFECT(1271, Ignore0), ZYR_NO_EFFECT(1272, Ignore0), ZYR_NO_EFFECT(1277, Ignore0),
    ZYR_NO_EFFECT(1278, Ignore0),

    ZYR_NO_EFFECT(1014, Ignore1), ZYR_NO_EFFECT(1029, Ignore1), ZYR_NO_EFFECT(1032, Ignore1),
    ZYR_NO_EFFECT(1036, Ignore1), ZYR_NO_EFFECT(1043, Ignore1), ZYR_NO_EFFECT(1044, Ignore1),
    ZYR_NO_EFFECT(1060, Ignore1), ZYR_NO_EFFECT(1211, Ignore1), ZYR_NO_EFFECT(1236, Ignore1),
    ZYR_NO_EFFECT(1237, Ignore1), ZYR_NO_EFFECT(1275, Ignore1),

    ZYR_NO_EFFECT(1030, Ignore2), ZYR_NO_EFFECT(1033, Ignore2), ZYR_NO_EFFECT(1042, Ignore2),
    ZYR_NO_EFFECT(1052, Ignore2), ZYR_NO_EFFECT(1274, Ignore2), ZYR_NO_EFFECT(1276, Ignore2),

    ZYR_NO_EFFECT(1031, Ignore3), ZYR_NO_EFFECT(1063, Ignore3),
    ZYR_NO_EFFECT(1050, Ignore5), ZYR_NO_EFFECT(1053, Ignore5),
    ZYR_NO_EFFECT(1051, Ignore6),

    // 798 reads a frame counter that is reset every frame and that nothing increases.
    ZYR_NO_EFFECT(798, Zero0),   ZYR_NO_EFFECT(1016, Zero0), ZYR_NO_EFFECT(1057, Zero0),
    ZYR_NO_EFFECT(1064, Zero0),  ZYR_NO_EFFECT(1212, Zero0), ZYR_NO_EFFECT(1233, Zero0),
    ZYR_NO_EFFECT(1235, Zero0),  ZYR_NO_EFFECT(1238, Zero0), ZYR_NO_EFFECT(1245, Zero0),
    ZYR_NO_EFFECT(1246, Zero0),  ZYR_NO_EFFECT(1247, Zero0), ZYR_NO_EFFECT(1254, Zero0),
    ZYR_NO_EFFECT(1255, Zero0),  ZYR_NO_EFFECT(1256, Zero0), ZYR_NO_EFFECT(1257, Zero0),
    ZYR_NO_EFFECT(1270, Zero0),  ZYR_NO_EFFECT(1273, Zero0),

    ZYR_NO_EFFECT(1035, Zero1), ZYR_NO_EFFECT(1248, Zero1), ZYR_NO_EFFECT(1250, Zero1),
    ZYR_NO_EFFECT(1251, Zero1),
    ZYR_NO_EFFECT(1249, Zero2),
    ZYR_NO_EFFECT(1037, One0),
    ZYR_NO_EFFECT(1045, MinusOne0), ZYR_NO_EFFECT(1056, MinusOne0), ZYR_NO_EFFECT(1061, MinusOne0),

    // 833 copies an engine text that nothing on this platform sets.
    ZYR_NO_EFFECT(833, Empty0),  ZYR_NO_EFFECT(1046, Empty0), ZYR_NO_EFFECT(1047, Empty0),
    ZYR_NO_EFFECT(1062, Empty0), ZYR_NO_EFFECT(1065, Empty0), ZYR_NO_EFFECT(1234, Empty0),
    ZYR_NO_EFFECT(1058, Empty1), ZYR_NO_EFFECT(1059, Empty1),
    ZYR_NO_EFFECT(1214, FloatZero0),
};

#undef ZYR_NO_EFFECT

}  // namespace

std::span<const CommandInfo> DeviceCommands() { return kDevice; }

}  // namespace ZYR
