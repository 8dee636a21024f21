// The player's application object: program start, slices, and the end of the run.
#include "player/player_app.h"

#include <unistd.h>

#include <climits>
#include <vector>

#include "engine/commands/command_table.h"
#include "engine/core/report.h"
#include "engine/driver/display.h"
#include "engine/driver/engine.h"
#include "engine/files/file_paths.h"
#include "engine/input/input_state.h"
#include "engine/text/text.h"
#include "platform/base/paths.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "player/debug_link.h"
#include "player/error_text.h"

namespace ZYR {
namespace {

std::atomic<PlayerApp*> gInstance{nullptr};

// The file name part of the executable's path, extension included.
std::string ExecutableName() {
  std::string path = Platform::ExecutablePath();
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

PlayerApp::PlayerApp() {
  PlayerApp* expected = nullptr;
  gInstance.compare_exchange_strong(expected, this);
  ConnectMachine();
}

PlayerApp::~PlayerApp() {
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
  hooks.onSync = [] { Sync(); };
  hooks.onSwap = [] { Swap(); };
  hooks.onProgramEnd = [this] { SetState(kFinished); };
  hooks.onUnloadEngine = [] {
    SetClearColor(0, 0, 0);
    SetViewOffset(0, 0);
    Input().textInputActive = false;
    ResetEngine();
    Update(0);
  };
  // A new program starts with the default print text and no keys held. (The standby screen's own
  // "ascii.png" becomes the default font of new texts once the front end loads one.)
  hooks.onPrepareEngine = [] {
    SetupPrintText();
    ClearKeyTables();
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
  quitOnEnd = 1;
  char cwd[512];
  if (getcwd(cwd, sizeof cwd)) startFolder_ = cwd;
  if (!LoadProgram()) {
    std::string error = LastErrorText();
    if (error.rfind("Version Error : ", 0) != 0) Message(error.c_str());
    // The error callback has normally stopped the run already; make sure a failed load never
    // leaves the player "running" nothing.
    SetState(kFinished);
  }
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
    return;
  }
  if (GetState() == kFinished) {
    machine.Unload();
    if (quitOnEnd == 1) Platform::PostQuit();
  }
  Sync();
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

void PlayerApp::End() {
  TheDebugLink().End();
  machine.Unload();
}

void PlayerApp::Stop() {
  machine.Unload();
  SetState(kFinished);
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
