// The player's command line: options, the program path and the words the program sees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/launch_options.h"

namespace ZYR {
namespace {

// Builds an argv whose first entry is a fixed program name, so the given words reach
// ParseLaunchOptions as argv[1] onward, as in a real launch; the pointers refer into `words`,
// which outlives the call.
LaunchParse Parse(std::vector<std::string> words) {
  std::vector<const char*> argv{"zyrplayer"};
  for (const std::string& w : words) argv.push_back(w.c_str());
  return ParseLaunchOptions(int(argv.size()), argv.data());
}

TEST(LaunchOptions, OldCommandLinesAreKeptWordForWord) {
  struct Case {
    std::vector<std::string> words;
    std::string commandLine;
  };
  // Single-dash words, upper-case ones and a bare "-" included, are not player options: they are
  // joined with single spaces into commandLine, and no program path is set.
  const Case cases[] = {
      {{}, ""},
      {{"-wait"}, "-wait"},
      {{"-WAIT", "-x"}, "-WAIT -x"},
      {{"-scrapper"}, "-scrapper"},
      {{"-"}, "-"},
  };
  for (const Case& c : cases) {
    LaunchParse p = Parse(c.words);
    EXPECT_EQ(p.action, LaunchAction::kRun);
    EXPECT_EQ(p.options.commandLine, c.commandLine);
    EXPECT_TRUE(p.options.programPath.empty());
  }
  // The program sees at most 511 characters, as before.
  LaunchParse longLine = Parse({"-" + std::string(600, 'a')});
  // A 601-character word is cut to 511 characters.
  EXPECT_EQ(longLine.options.commandLine.size(), 511u);
}

TEST(LaunchOptions, ProgramPathAndValues) {
  // A value may follow its option as the next word or after "=", and player options, the path and
  // program words may interleave; only "-wait" reaches commandLine.
  LaunchParse p = Parse({"--watch", "games/x.byc", "-wait", "--frames=30", "--screenshot", "5:a.png",
                         "--screenshot=30:out/b.PNG", "--fixed-dt", "0.016", "--input", "keys.txt",
                         "--headless"});
  ASSERT_EQ(p.action, LaunchAction::kRun) << p.error;
  EXPECT_EQ(p.options.programPath, "games/x.byc");
  EXPECT_EQ(p.options.commandLine, "-wait");
  EXPECT_TRUE(p.options.watch);
  EXPECT_TRUE(p.options.headless);
  EXPECT_EQ(p.options.frames, 30);
  ASSERT_EQ(p.options.screenshots.size(), 2u);
  EXPECT_EQ(p.options.screenshots[0].frame, 5);
  EXPECT_EQ(p.options.screenshots[0].file, "a.png");
  EXPECT_EQ(p.options.screenshots[1].frame, 30);
  EXPECT_EQ(p.options.screenshots[1].file, "out/b.PNG");
  EXPECT_DOUBLE_EQ(p.options.fixedFrameSeconds, 0.016);
  EXPECT_EQ(p.options.inputScript, "keys.txt");

  // After "--" a word starting with dashes is a path.
  LaunchParse dashed = Parse({"--", "--odd.byc"});
  // Without "--", "--odd.byc" would be read as an unknown option and refused.
  ASSERT_EQ(dashed.action, LaunchAction::kRun);
  EXPECT_EQ(dashed.options.programPath, "--odd.byc");
}

TEST(LaunchOptions, HelpAndVersionWinOverEverythingButErrorsBefore) {
  EXPECT_EQ(Parse({"--help"}).action, LaunchAction::kShowUsage);
  EXPECT_EQ(Parse({"--version"}).action, LaunchAction::kShowVersion);
  // --help wins over --version whichever comes first, and over a path and program words around it.
  EXPECT_EQ(Parse({"--version", "--help"}).action, LaunchAction::kShowUsage);
  EXPECT_EQ(Parse({"x.byc", "--help", "-wait"}).action, LaunchAction::kShowUsage);
}

TEST(LaunchOptions, BadCommandLinesAreRefused) {
  // Refused: unknown or wrong-case options, a value on a flag, a missing value, frames that are
  // not a positive whole number, a screenshot without a frame, frame 0, a non-PNG name or no name,
  // fixed-dt of 0, nan or 2 (0.016 was accepted above), an empty input name, two paths and an
  // empty word.
  const std::vector<std::vector<std::string>> cases = {
      {"--nope"},
      {"--Help"},
      {"--watch=yes"},
      {"--frames"},
      {"--frames", "0"},
      {"--frames", "-3"},
      {"--frames", "12x"},
      {"--screenshot", "a.png"},
      {"--screenshot", "0:a.png"},
      {"--screenshot", "3:a.jpg"},
      {"--screenshot", "3:"},
      {"--fixed-dt", "0"},
      {"--fixed-dt", "nan"},
      {"--fixed-dt", "2"},
      {"--input="},
      {"a.byc", "b.byc"},
      {""},
  };
  for (const auto& words : cases) {
    LaunchParse p = Parse(words);
    // Every case has at least one word, so words[0] names it.
    EXPECT_EQ(p.action, LaunchAction::kRefuse) << words[0];
    EXPECT_FALSE(p.error.empty());
  }
  // The message quotes the option as given, dashes included.
  EXPECT_EQ(Parse({"--nope"}).error, "unknown option --nope");
}

}  // namespace
}  // namespace ZYR
