// Helpers shared by the command tests: taking machine texts back, running an independent oracle
// program (python3, coreutils); scratch folders come from tests/support.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/scratch_dir.h"
#include "vm/memory/machine_memory.h"

namespace ZYR::TestSupport {

// Copies a text returned by a command and frees the machine's buffer.
inline std::string Take(char* text) {
  if (!text) return "<null>";
  std::string copy(text);
  MachineMemory::Free(MachineMemory::OffsetOf(text));
  return copy;
}

// Standard output of a shell command line (the test's own fixed commands only).
inline std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// Runs a python3 script (given as text) and returns its output split into lines.
inline std::vector<std::string> Python(const std::string& script) {
  std::filesystem::path file = std::filesystem::temp_directory_path() / ("zyr_oracle_" + std::to_string(getpid()) + ".py");
  std::ofstream(file) << script;
  std::string out = RunCommand("python3 " + file.string());
  std::filesystem::remove(file);
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace ZYR::TestSupport
