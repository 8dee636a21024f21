// The player's answers to --help, --version and refused command lines.
#include "player/launch_reply.h"

#include "player/build_info.h"

namespace ZYR {

// Only '/' separates folders; when there is none, rfind gives npos, and npos + 1 wraps to 0,
// keeping the whole string. "/usr/bin/zyr" gives "zyr".
std::string LaunchProgramName(const char* argv0) {
  std::string path = argv0 && argv0[0] ? argv0 : "zyrplayer";
  return path.substr(path.rfind('/') + 1);
}

std::string VersionLine(const std::string& program) {
  return program + " " + std::to_string(kPlayerVersion) + " (build " + BuildCommit() + ", " + BuildDate() + ")\n";
}

LaunchReply ReplyWithoutRunning(const LaunchParse& parse, const char* argv0) {
  std::string program = LaunchProgramName(argv0);
  LaunchReply reply;
  switch (parse.action) {
    case LaunchAction::kShowUsage:
      reply.out = LaunchUsage(program);
      break;
    case LaunchAction::kShowVersion:
      reply.out = VersionLine(program);
      break;
    case LaunchAction::kRefuse:
    // kRun shares the refusal branch: exit code 2, with the (then empty) error followed by a blank
    // line and the usage on standard error.
    case LaunchAction::kRun:
      reply.exitCode = 2;
      reply.err = program + ": " + parse.error + "\n\n" + LaunchUsage(program);
      break;
  }
  return reply;
}

}  // namespace ZYR
