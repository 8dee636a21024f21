// Every program of this folder, assembled and run on the machine with the engine's commands in
// every form of the slice loop, gives the same output file, the same reports and the same machine
// state slice by slice as in the form the machine picks by itself.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "engine/commands/command_table.h"
#include "engine/core/report.h"
#include "tests/support/screen_engine.h"
#include "tests/vm/slice_forms.h"
#include "tools/asm/assembler.h"

namespace {

namespace fs = std::filesystem;

ZYR::Machine* gMachine = nullptr;
std::string gReports;

// As the player and zyrrun do: an error in the reporting mode stops the program.
void OnError(const char* text) {
  gReports += std::string(text) + "\n";
  if (gMachine && gMachine->IsLoaded()) gMachine->RequestStop();
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The output file the run wrote somewhere under `home`, removed once read.
std::string TakeOutput(const fs::path& home) {
  for (const auto& entry : fs::recursive_directory_iterator(home))
    if (entry.is_regular_file() && entry.path().filename() == "out.txt") {
      std::string text = ReadFile(entry.path());
      fs::remove(entry.path());
      return text;
    }
  return "(no output)";
}

// Runs the program in one form and describes what every slice left, the output file, and
// whether the hook saw every instruction.
std::string RunAndDescribe(const std::vector<uint8_t>& bytes, const vmtest::SliceForm& form, const fs::path& home) {
  ZYR::Machine machine;
  gMachine = &machine;
  machine.SetCommands(ZYR::AllCommands());
  machine.SetErrorSink(static_cast<void (*)(const char*)>(&ZYR::Error));
  ZYR::SetErrorCallback(&OnError);
  const vmtest::FormRun run =
      vmtest::RunInForm(machine, bytes, form, 1000, [] { return std::exchange(gReports, std::string()); });
  gMachine = nullptr;
  std::string text;
  for (const vmtest::SliceState& s : run.slices) text += vmtest::Describe(s) + "\n";
  text += "output:\n" + TakeOutput(home);
  if (form.hook && !run.anyThrew && run.hookCalls != run.executed)
    text += "\nthe hook saw " + std::to_string(run.hookCalls) + " of " + std::to_string(run.executed) + " instructions";
  return text;
}

// The same in a child process: every run starts from the same engine state, as a player process
// does (commands keep state between programs, such as the next free file number).
std::string RunInChild(const std::vector<uint8_t>& bytes, const vmtest::SliceForm& form, const fs::path& home) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "(no pipe)";
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const std::string text = RunAndDescribe(bytes, form, home);
    for (size_t at = 0; at < text.size();) {
      const ssize_t n = write(pipeEnds[1], text.data() + at, text.size() - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(pipeEnds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    text += "\n(the run did not end normally)";
  return text;
}

TEST(ProgramForms, EveryProgramTheSameInEverySliceLoopForm) {
  const std::string home = ZYR::TestSupport::MakePrivateHome("zyr-program-forms");
  ASSERT_FALSE(home.empty());
  const fs::path folder = ZYR_PROGRAMS_DIR;
  bool any = false;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".zasm") continue;
    any = true;
    const std::string name = entry.path().filename().string();
    ZYR::Asm::Assembler assembler;
    ASSERT_TRUE(assembler.Assemble(ReadFile(entry.path()), name)) << name;
    const std::vector<uint8_t> bytes = assembler.Result().Write();
    const std::string base = RunInChild(bytes, vmtest::kSliceForms[0], home);
    EXPECT_EQ(base.find("output:\n(no output)"), std::string::npos) << name << "\n" << base;
    for (const vmtest::SliceForm& form : vmtest::kSliceForms)
      EXPECT_EQ(RunInChild(bytes, form, home), base) << name << ", " << form.name;
  }
  EXPECT_TRUE(any) << folder;
  fs::remove_all(home);
}

}  // namespace
