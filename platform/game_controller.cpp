// Game controllers on SDL2: the game-controller API for devices with a mapping, the raw joystick
// API for the rest.
#include "platform/game_controller.h"

#include <SDL.h>

#include <array>

#include "platform/base/file_read.h"
#include "platform/base/paths.h"

namespace ZYR::Platform {
namespace {

struct Slot {
  bool filled = false;
  SDL_Joystick* joystick = nullptr;           // open while the device is attached
  SDL_GameController* controller = nullptr;  // set when the device is read through a mapping
  SDL_JoystickID instance = -1;
  SDL_JoystickGUID guid{};
  std::string name;
};

std::array<Slot, kControllerSlots> gSlots;
bool gStarted = false;

// Mapped buttons in the order common pads report them as plain joysticks: the four face buttons,
// the shoulders, back and start, the stick presses, then what such pads report elsewhere (guide,
// the pad's directions) or not at all.
constexpr SDL_GameControllerButton kMappedButtons[] = {
    SDL_CONTROLLER_BUTTON_A,           SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,           SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,        SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,   SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_GUIDE,       SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN,   SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT,  SDL_CONTROLLER_BUTTON_MISC1,
    SDL_CONTROLLER_BUTTON_PADDLE1,     SDL_CONTROLLER_BUTTON_PADDLE2,
    SDL_CONTROLLER_BUTTON_PADDLE3,     SDL_CONTROLLER_BUTTON_PADDLE4,
    SDL_CONTROLLER_BUTTON_TOUCHPAD,
};

float AxisValue(Sint16 raw) { return float(raw) / 32768.0f; }

bool SameGuid(const SDL_JoystickGUID& a, const SDL_JoystickGUID& b) { return SDL_memcmp(&a, &b, sizeof a) == 0; }

void Close(Slot& s) {
  if (s.controller) {
    SDL_GameControllerClose(s.controller);
  } else if (s.joystick) {
    SDL_JoystickClose(s.joystick);
  }
  s.controller = nullptr;
  s.joystick = nullptr;
  s.instance = -1;
}

bool Holds(SDL_JoystickID instance) {
  for (const Slot& s : gSlots)
    if (s.joystick && s.instance == instance) return true;
  return false;
}

// The slot a newly seen device goes to: the slot it had before it was unplugged, else the first
// slot never used; null when every slot is taken.
Slot* SlotFor(const SDL_JoystickGUID& guid) {
  for (Slot& s : gSlots)
    if (s.filled && !s.joystick && SameGuid(s.guid, guid)) return &s;
  for (Slot& s : gSlots)
    if (!s.filled) return &s;
  return nullptr;
}

// Pads with motion sensors send their readings only once asked to.
void EnableMotionSensors(SDL_GameController* c) {
  if (!c) return;
  for (SDL_SensorType type : {SDL_SENSOR_ACCEL, SDL_SENSOR_GYRO})
    if (SDL_GameControllerHasSensor(c, type)) SDL_GameControllerSetSensorEnabled(c, type, SDL_TRUE);
}

void OpenDevice(int deviceIndex) {
  const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (instance < 0 || Holds(instance)) return;
  const SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(deviceIndex);
  Slot* slot = SlotFor(guid);
  if (!slot) return;
  SDL_GameController* controller = nullptr;
  SDL_Joystick* joystick = nullptr;
  if (SDL_IsGameController(deviceIndex)) {
    controller = SDL_GameControllerOpen(deviceIndex);
    if (controller) joystick = SDL_GameControllerGetJoystick(controller);
  }
  if (!joystick) joystick = SDL_JoystickOpen(deviceIndex);
  if (!joystick) return;  // a device that refuses to open is skipped, as if absent
  slot->filled = true;
  slot->joystick = joystick;
  slot->controller = controller;
  slot->instance = SDL_JoystickInstanceID(joystick);
  slot->guid = guid;
  EnableMotionSensors(controller);
  const char* name = controller ? SDL_GameControllerName(controller) : SDL_JoystickName(joystick);
  slot->name = name ? name : "";
}

void ReadMapped(SDL_GameController* c, ControllerReading* out) {
  out->axes[0] = AxisValue(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
  out->axes[1] = AxisValue(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
  // The two triggers share the z axis, left towards +1 and right towards -1, as pads read as plain
  // joysticks report them.
  const int triggers = int(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT)) -
                       int(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
  out->axes[2] = float(triggers) / 32768.0f;
  out->axes[3] = AxisValue(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX));
  out->axes[4] = AxisValue(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
  out->axes[5] = 0;  // mapped pads have no sixth axis
  int b = 0;
  for (SDL_GameControllerButton button : kMappedButtons) out->buttons[b++] = SDL_GameControllerGetButton(c, button) ? 1 : 0;
  for (; b < kControllerButtons; ++b) out->buttons[b] = 0;
}

// The mapping database users keep beside the program (the community file is about half a
// megabyte). SDL's own file reader stops at the first NUL byte, losing every line after it, so the
// file is split here and each line offered alone: SDL ignores lines it cannot parse. Lines meant
// for another system are skipped, as SDL's own reader does, since a later one would otherwise
// replace this system's mapping of the same device.
constexpr uint64_t kMaxMappingFileBytes = 16u << 20;

bool ForThisSystem(const std::string& line) {
  static const std::string kField = "platform:";
  const size_t at = line.find(kField);
  if (at == std::string::npos) return true;
  const size_t from = at + kField.size();
  const std::string value = line.substr(from, line.find(',', from) - from);
  return SDL_strcasecmp(value.c_str(), SDL_GetPlatform()) == 0;
}

void AddMappingFile(const std::string& path) {
  std::string text;
  if (ReadWholeFile(path, kMaxMappingFileBytes, &text) != ReadStatus::Ok) return;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#' || line.find('\0') != std::string::npos) continue;
    if (!ForThisSystem(line)) continue;
    SDL_GameControllerAddMapping(line.c_str());
  }
}

void ReadRaw(SDL_Joystick* j, ControllerReading* out) {
  const int axes = SDL_JoystickNumAxes(j);
  for (int a = 0; a < kControllerAxes; ++a) out->axes[a] = a < axes ? AxisValue(SDL_JoystickGetAxis(j, a)) : 0.0f;
  const int buttons = SDL_JoystickNumButtons(j);
  for (int b = 0; b < kControllerButtons; ++b) out->buttons[b] = (b < buttons && SDL_JoystickGetButton(j, b)) ? 1 : 0;
}

}  // namespace

bool StartControllers(const std::string& mappingFile) {
  if (gStarted) return true;
  // The window may be in the background while a pad is used (a second screen, a capture tool).
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
  gStarted = true;
  // SDL reads SDL_GAMECONTROLLERCONFIG itself when its controller system starts.
  if (!mappingFile.empty() && IsRegularFile(mappingFile)) AddMappingFile(mappingFile);
  PollControllers();
  return true;
}

void StopControllers() {
  for (Slot& s : gSlots) {
    Close(s);
    s = Slot{};
  }
  if (gStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  gStarted = false;
}

bool ControllersStarted() { return gStarted; }

void PollControllers() {
  if (!gStarted) return;
  SDL_GameControllerUpdate();
  for (Slot& s : gSlots)
    if (s.joystick && !SDL_JoystickGetAttached(s.joystick)) Close(s);
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) OpenDevice(i);
}

bool ControllerSlotFilled(int slot) { return slot >= 0 && slot < kControllerSlots && gSlots[slot].filled; }

bool ControllerAttached(int slot) {
  return ControllerSlotFilled(slot) && gSlots[slot].joystick && SDL_JoystickGetAttached(gSlots[slot].joystick);
}

bool ReadController(int slot, ControllerReading* out) {
  if (!ControllerAttached(slot)) return false;
  const Slot& s = gSlots[slot];
  if (s.controller) {
    ReadMapped(s.controller, out);
  } else {
    ReadRaw(s.joystick, out);
  }
  return true;
}

bool ReadControllerMotion(ControllerMotion* out) {
  for (int slot = 0; slot < kControllerSlots; ++slot) {
    if (!ControllerAttached(slot) || !gSlots[slot].controller) continue;
    SDL_GameController* c = gSlots[slot].controller;
    ControllerMotion motion;
    motion.hasAccelerometer = SDL_GameControllerIsSensorEnabled(c, SDL_SENSOR_ACCEL) &&
                              SDL_GameControllerGetSensorData(c, SDL_SENSOR_ACCEL, motion.acceleration, 3) == 0;
    motion.hasGyroscope = SDL_GameControllerIsSensorEnabled(c, SDL_SENSOR_GYRO) &&
                          SDL_GameControllerGetSensorData(c, SDL_SENSOR_GYRO, motion.angularVelocity, 3) == 0;
    if (!motion.hasAccelerometer && !motion.hasGyroscope) continue;
    *out = motion;
    return true;
  }
  return false;
}

std::string ControllerName(int slot) { return ControllerSlotFilled(slot) ? gSlots[slot].name : std::string(); }

}  // namespace ZYR::Platform
