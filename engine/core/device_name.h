// The device name the engine reports to programs and to file senders: "windows" until the
// player sets another one (the screen-stream viewer does).
#pragma once
#include <string>

namespace ZYR {

void SetEngineDeviceName(const char* name);  // null or "" restores the default
std::string EngineDeviceName();

}  // namespace ZYR
