// Reading the player's command line.
#include "player/launch_options.h"

#include <cerrno>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <optional>

namespace ZYR {
namespace {

// The command line the program sees keeps the length the player has always allowed.
constexpr size_t kCommandLineCapacity = 511;

// Parses a base-10 whole number with strtol and rejects it when the text is empty, overflows
// (errno set), has anything after the digits, or is below `least`; for example "12x" stops at 'x'
// and "0" fails with least 1.
std::optional<long> WholeNumber(const std::string& text, long least) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < least) return std::nullopt;
  return value;
}

// strtod parses "inf" and "nan", so isfinite rejects them; only values in (0, 1] pass, so "0.016"
// is kept and "0", "-1" or "1.5" give nullopt.
std::optional<double> Seconds(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(value) || value <= 0 || value > 1) {
    return std::nullopt;
  }
  return value;
}

// Compares the last four characters case-insensitively, so "SHOT.PNG" passes and even ".png" alone
// passes at size 4.
bool EndsWithPng(const std::string& file) {
  if (file.size() < 4) return false;
  std::string tail = file.substr(file.size() - 4);
  for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".png";
}

class Parser {
 public:
  Parser(int argc, const char* const* argv) : argc_(argc), argv_(argv) {}

  LaunchParse Run() {
    bool optionsEnded = false;
    // The loop stops at the first refusal, so later words are never read and the first error is
    // the one reported.
    for (index_ = 1; index_ < argc_ && result_.action != LaunchAction::kRefuse; index_++) {
      // A null argv entry reads as an empty word and reaches Program, which refuses it.
      std::string word = argv_[index_] ? argv_[index_] : "";
      // After "--" every word, even "-x" or "--y", is taken as a program path.
      if (!optionsEnded && word == "--") {
        optionsEnded = true;
      } else if (!optionsEnded && word.rfind("--", 0) == 0) {
        Option(word);
      } else if (!optionsEnded && !word.empty() && word[0] == '-') {
        AddCommandWord(word);
      } else {
        Program(word);
      }
    }
    // The command line is cut to kCommandLineCapacity characters only when the player is to run.
    if (result_.action == LaunchAction::kRun && options().commandLine.size() > kCommandLineCapacity) {
      options().commandLine.resize(kCommandLineCapacity);
    }
    return result_;
  }

 private:
  LaunchOptions& options() { return result_.options; }

  void Refuse(const std::string& error) {
    result_.action = LaunchAction::kRefuse;
    result_.error = error;
  }

  // Words are joined by single spaces in the order given: "-wait" then "-x" gives "-wait -x".
  void AddCommandWord(const std::string& word) {
    if (!options().commandLine.empty()) options().commandLine += ' ';
    options().commandLine += word;
  }

  void Program(const std::string& path) {
    if (path.empty()) return Refuse("an empty program path was given");
    if (!options().programPath.empty()) {
      return Refuse("only one program can be run, but both \"" + options().programPath +
                    "\" and \"" + path + "\" were given");
    }
    options().programPath = path;
  }

  // The value of an option: after "=" in the same word, or the next word.
  std::optional<std::string> Value(const std::string& name, const std::optional<std::string>& inlineValue) {
    if (inlineValue) return inlineValue;
    if (index_ + 1 >= argc_ || !argv_[index_ + 1]) {
      Refuse(name + " needs a value");
      return std::nullopt;
    }
    return std::string(argv_[++index_]);
  }

  void Option(const std::string& word) {
    std::string name = word;
    std::optional<std::string> inlineValue;
    // The split is at the first '=', so "--screenshot=3:a=b.png" gives the value "3:a=b.png".
    size_t equals = word.find('=');
    if (equals != std::string::npos) {
      name = word.substr(0, equals);
      inlineValue = word.substr(equals + 1);
    }

    bool* flag = nullptr;
    if (name == "--help") {
      flag = &options().help;
    } else if (name == "--version") {
      flag = &options().version;
    } else if (name == "--watch") {
      flag = &options().watch;
    } else if (name == "--headless") {
      flag = &options().headless;
    }
    if (flag) {
      if (inlineValue) return Refuse(name + " takes no value");
      *flag = true;
      // --help always wins: it replaces kShowVersion, while --version changes only kRun. Parsing
      // goes on afterwards, so a later bad option still refuses.
      if (name == "--help") result_.action = LaunchAction::kShowUsage;
      if (name == "--version" && result_.action == LaunchAction::kRun) {
        result_.action = LaunchAction::kShowVersion;
      }
      return;
    }

    if (name == "--frames") {
      auto value = Value(name, inlineValue);
      if (!value) return;
      auto frames = WholeNumber(*value, 1);
      if (!frames) return Refuse("--frames needs a whole number of frames of at least 1, not \"" + *value + "\"");
      // A repeated --frames replaces the earlier value.
      options().frames = *frames;
    } else if (name == "--screenshot") {
      auto value = Value(name, inlineValue);
      if (!value) return;
      // The split is at the first colon: "10:shots/a.png" gives frame 10 and "shots/a.png", and
      // "5:C:/x.png" keeps "C:/x.png". A value without a colon leaves the frame unset and is
      // refused.
      size_t colon = value->find(':');
      std::optional<long> frame;
      if (colon != std::string::npos) frame = WholeNumber(value->substr(0, colon), 1);
      std::string file = colon == std::string::npos ? "" : value->substr(colon + 1);
      if (!frame || !EndsWithPng(file)) {
        return Refuse("--screenshot needs FRAME:FILE.png (a frame number of at least 1), not \"" + *value + "\"");
      }
      // Each --screenshot is appended, in command-line order.
      options().screenshots.push_back({*frame, file});
    } else if (name == "--fixed-dt") {
      auto value = Value(name, inlineValue);
      if (!value) return;
      auto seconds = Seconds(*value);
      if (!seconds) {
        return Refuse("--fixed-dt needs a frame time in seconds above 0 and at most 1, not \"" + *value + "\"");
      }
      options().fixedFrameSeconds = *seconds;
    } else if (name == "--input") {
      auto value = Value(name, inlineValue);
      if (!value) return;
      if (value->empty()) return Refuse("--input needs a file name");
      options().inputScript = *value;
    } else {
      Refuse("unknown option " + name);
    }
  }

  int argc_;
  const char* const* argv_;
  // The position is shared by Run and Value, which moves it past a consumed value word.
  int index_ = 1;
  LaunchParse result_;
};

}  // namespace

LaunchParse ParseLaunchOptions(int argc, const char* const* argv) { return Parser(argc, argv).Run(); }

std::string LaunchUsage(const std::string& program) {
  return "Usage: " + program + " [options] [PROGRAM.byc | FOLDER] [-wait | -scrapper]\n"
         "\n"
         "Without a program, runs media/<executable name>.byc from the executable's folder.\n"
         "A FOLDER holding exactly one .byc file (or a media/ folder with one) runs that file.\n"
         "\n"
         "  -wait                   wait on the local network for a program to be sent\n"
         "  -scrapper               stream the screen to a remote viewer while running\n"
         "  --watch                 reload the program whenever its file changes\n"
         "  --headless              run without a window (offscreen drawing)\n"
         "  --frames N              end after N frames\n"
         "  --screenshot N:FILE.png save the picture of frame N (repeatable)\n"
         "  --fixed-dt SECONDS      advance the clock by SECONDS every frame\n"
         "  --input FILE            replay timed key and pointer events from FILE\n"
         "  --version               print the version and exit\n"
         "  --help                  print this text and exit\n";
}

}  // namespace ZYR
