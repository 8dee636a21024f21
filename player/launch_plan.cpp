// The command line's decisions before the display starts.
#include "player/launch_plan.h"

#include <cstdio>

#include "engine/files/file_paths.h"
#include "platform/base/paths.h"
#include "player/launch_reply.h"

namespace ZYR {
namespace {

int Fail(const char* argv0, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", LaunchProgramName(argv0).c_str(), text.c_str());
  return 1;
}

// The file the player runs when no program is given: media/<executable name>.byc, in the write
// area when it holds one (as the load looks there first), else in the read area.
std::string DefaultProgramFile() {
  std::string exe = Platform::ExecutablePath();
  std::string relative = "media/" + exe.substr(exe.rfind('/') + 1) + ".byc";
  std::string found;
  if (Files::FindFileToRead(relative.c_str(), &found)) return found;
  return Files::ReadRoot() + relative;
}

}  // namespace

std::optional<int> PrepareLaunch(int argc, const char* const* argv, LaunchPlan* plan) {
  const char* argv0 = argc > 0 ? argv[0] : nullptr;
  LaunchParse parse = ParseLaunchOptions(argc, argv);
  if (parse.action != LaunchAction::kRun) {
    LaunchReply reply = ReplyWithoutRunning(parse, argv0);
    std::fputs(reply.out.c_str(), stdout);
    std::fputs(reply.err.c_str(), stderr);
    std::fflush(stdout);
    return reply.exitCode;
  }
  plan->options = parse.options;

  if (!plan->options.programPath.empty()) {
    ProgramLookup lookup = LocateProgram(plan->options.programPath);
    if (!lookup.location) return Fail(argv0, lookup.error);
    plan->program = lookup.location;
    UseProgramFileAreas(*plan->program);
  }

  if (plan->options.watch) {
    std::string file = plan->program ? plan->program->file : DefaultProgramFile();
    std::string error;
    plan->watch = WatchProgram(file, &error);
    if (!plan->watch) return Fail(argv0, "--watch " + error);
  }
  return std::nullopt;
}

}  // namespace ZYR
