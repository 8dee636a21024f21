// The player's application object: program start, slices, and the end of the run.
#include "player/player_app.h"

#include <strings.h>

#include <climits>
#include <vector>

#include "engine/commands/command_table.h"
#include "engine/commands/input.h"
#include "engine/core/report.h"
#include "engine/driver/display.h"
#include "engine/driver/engine.h"
#include "engine/driver/frame.h"
#include "engine/files/file_paths.h"
#include "engine/input/input_state.h"
#include "engine/text/text.h"
#include "platform/base/paths.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "player/debug_link.h"
#include "player/error_text.h"
#include "player/front_end.h"
#include "player/screen_stream.h"
#include "player/launch_options.h"
#include "player/standby_texts.h"

namespace ZYR {
namespace {

std::atomic<PlayerApp*> gInstance{nullptr};

// The file name part of the executable's path, extension included.
std::string ExecutableName() {
  std::string path = Platform::ExecutablePath();
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether the command line begins with the first `length` characters of `option`, in any case.
bool StartsWithOption(const std::string& line, const char* option, size_t length) {
  return line.size() >= length && strncasecmp(line.c_str(), option, length) == 0;
}

}  // namespace

PlayerApp::PlayerApp() : frontEnd_(std::make_unique<FrontEnd>(*this)), stream_(std::make_unique<ScreenStream>()) {
  PlayerApp* expected = nullptr;
  gInstance.compare_exchange_strong(expected, this);
  ConnectMachine();
}

PlayerApp::~PlayerApp() {
  // The network objects end before the player they report to.
  frontEnd_.reset();
  stream_.reset();
  PlayerApp* self = this;
  gInstance.compare_exchange_strong(self, nullptr);
}

PlayerApp* PlayerApp::Instance() { return gInstance.load(); }

void PlayerApp::ConnectMachine() {
  // The machine calls the engine's commands and reports its own errors as the commands do, so the
  // program's error mode and the player's error callback apply to both.
  machine.SetCommands(AllCommands());
  machine.SetErrorSink(static_cast<void (*)(const char*)>(&Error));
  MachineHooks hooks;
  // While the screen is streamed, the stream's frame takes the place of the engine's.
  hooks.onSync = [this] {
    if (stream_->Active()) stream_->Frame(true);
    else Sync();
  };
  hooks.onSwap = [this] {
    if (stream_->Active()) stream_->Frame(false);
    else Swap();
  };
  hooks.onProgramEnd = [this] { SetState(kFinished); };
  hooks.onUnloadEngine = [] {
    SetClearColor(0, 0, 0);
    SetViewOffset(0, 0);
    Input().textInputActive = false;
    ResetEngine();
    Update(0);
  };
  // A new program starts with the default print text and no keys held, and its new texts use the
  // player's own "ascii.png" once the standby screen has loaded it.
  hooks.onPrepareEngine = [this] {
    SetupPrintText();
    ClearKeyTables();
    if (cImage* font = frontEnd_->Screen().AsciiFont()) SetDefaultFontImage(font);
    TheDebugLink().ProgramLoaded();
  };
  machine.SetHooks(std::move(hooks));
  // Opcode 838 opens the debugger link, which reports the machine's state before every instruction.
  TheDebugLink().Connect(&machine);
}

void PlayerApp::Begin() {
  Files::SetCurrentDir("");
  Files::MakeFolder("media");
  Files::SetCurrentDir(program ? ProgramStartFolder(*program) : "media");
  if (setup.height > 0 && setup.width > 0) SetDisplayAspect(float(setup.width) / float(setup.height));

  appFileName = program ? program->fileName : ExecutableName() + ".byc";
  if (!Files::FileExists(appFileName.c_str())) appFileName.clear();

  SetState(kRunning);
  quitOnEnd = 0;
  if (StartsWithOption(commandLine, "-wait", 5)) {
    appFileName.clear();
    SetState(kStandby);
  } else {
    if (StartsWithOption(commandLine, "-scrapper", 8)) stream_->Start();
    quitOnEnd = 1;
    startFolder_ = Platform::WorkingFolder();
    if (!LoadProgram()) {
      std::string error = LastErrorText();
      if (error.rfind("Version Error : ", 0) != 0) Message(error.c_str());
      // The error callback has normally stopped the run already; make sure a failed load never
      // leaves the player "running" nothing.
      SetState(kFinished);
    }
  }

  StandbyScreen& screen = frontEnd_->Screen();
  screen.LoadFonts();
  if (appFileName.empty()) screen.Create();
  screen.ApplyLayout();
  frontEnd_->SetVersionText(std::to_string(kPlayerVersion));
}

std::string PlayerApp::ProgramFileToLoad() const {
  // A program given by path is the file named, never a copy the write area may hold.
  if (program) return program->file;
  // The machine opens a host path: the file layer finds it (write area first, then read area).
  std::string path;
  if (!appFileName.empty()) Files::FindFileToRead(appFileName.c_str(), &path);
  return path;
}

bool PlayerApp::LoadProgram() {
  loadFailed_ = !machine.Load(ProgramFileToLoad().c_str());
  return !loadFailed_;
}

void PlayerApp::Loop() {
  if (watch) {
    if (watch->ReloadDue()) Reload();
    if (GetState() != kRunning) return WaitForChange();
  }
  if (GetState() == kRunning) {
    machine.RunSlice();
    if (GetState() == kRunning && machine.IsLoaded() && !machine.IsFinished()) EndOfSliceChecks();
    return;
  }
  frontEnd_->Pass();
}

void PlayerApp::Reload() {
  machine.Unload();
  waiting_ = false;
  Files::RestoreDefaultWriteRoot();
  Files::SetCurrentDir("");
  Files::SetCurrentDir(program ? ProgramStartFolder(*program) : "media");
  if (!program) appFileName = ExecutableName() + ".byc";
  SetState(kRunning);
  if (!LoadProgram()) SetState(kFinished);
}

void PlayerApp::WaitForChange() {
  if (!waiting_) {
    waiting_ = true;
    machine.Unload();
    ReportWatchWait(watch->File(), loadFailed_ ? LastErrorText() : std::string());
  }
  Sync();
}

void PlayerApp::EndOfSliceChecks() {
  if (stream_->TakeRestartRequest()) Restart();
  if (quitOnEnd != 0 || GetState() != kRunning) return;
  PointerSample pointer;
  pointer.pressed = GetPointerPressed() != 0;
  pointer.held = GetPointerState() != 0;
  pointer.x = GetPointerX();
  pointer.y = GetPointerY();
  if (exitGesture_.Update(pointer, Timer(), float(GetVirtualHeight()), float(GetDeviceWidth()))) Stop();
}

void PlayerApp::Restart() {
  machine.Unload();
  Platform::SetWorkingFolder(startFolder_);
  Files::RestoreDefaultWriteRoot();
  Files::SetCurrentDir("");
  Files::SetCurrentDir(program ? ProgramStartFolder(*program) : "media");
  if (!LoadProgram()) SetState(kFinished);
}

void PlayerApp::End() {
  TheDebugLink().End();
  stream_->End();
  frontEnd_->End();
  machine.Unload();
  frontEnd_->Screen().Destroy();
}

void PlayerApp::Stop() {
  machine.Unload();
  SetState(kFinished);
  frontEnd_->Screen().ApplyLayout();
}

void PlayerErrorCallback(const char* text) {
  PlayerApp* app = PlayerApp::Instance();
  if (!app) return;
  Machine& machine = app->machine;
  // The line is read once: the callback may run on another thread while the machine moves on.
  const int line = machine.CurrentLine();
  if (machine.IsLoaded()) machine.SetLastErrorLine(line);
  if (app->GetState() != PlayerApp::kRunning) return;

  std::vector<IncludeLine> includes;
  for (int i = 0; i < machine.IncludeCount(); i++) {
    includes.push_back({uint32_t(machine.IncludeStartLine(i)), machine.IncludeName(i)});
  }
  std::string message = ComposeErrorMessage(text, line, includes);
  Message(message.c_str());
  machine.RequestStop();
  app->SetState(PlayerApp::kFinished);
}

}  // namespace ZYR
