// The built-in shader sources, as the renderer compiles them (version line in front), checked by
// an independent GLSL 1.20 front end (glslangValidator): both stages compiled and linked.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/builtin_shaders.h"
#include "engine/render/shader.h"

extern char** environ;

namespace ZYR {
namespace {

// Finds a program on PATH; empty when it is not installed.
std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::string full = (dir.empty() ? "." : dir) + "/" + program;
    if (access(full.c_str(), X_OK) == 0) return full;
  }
  return "";
}

// Runs the validator with an argument vector (no shell); its output goes to `log`.
int RunValidator(const std::string& validator, const std::vector<std::string>& args, const std::string& log) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(validator.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, validator.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteStage(const std::string& path, const char* source) {
  std::ofstream out(path, std::ios::binary);
  out << kShaderVersionLine << source;
}

TEST(BuiltInShaderSources, ValidateAsGlsl120) {
  const std::string validator = FindOnPath("glslangValidator");
  if (validator.empty()) GTEST_SKIP() << "glslangValidator not installed (glslang-tools)";
  char dir[] = "/tmp/zyr-glsl-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string base = dir;
  const std::string log = base + "/log.txt";

  for (int i = 0; i < static_cast<int>(BuiltInShader::Count); ++i) {
    const BuiltInShaderSource& source = BuiltInSource(static_cast<BuiltInShader>(i));
    SCOPED_TRACE(source.name);
    const std::string vert = base + "/s" + std::to_string(i) + ".vert";
    const std::string frag = base + "/s" + std::to_string(i) + ".frag";
    WriteStage(vert, source.vertex);
    WriteStage(frag, source.pixel);
    // Compiles each stage, then links the two.
    EXPECT_EQ(RunValidator(validator, {"-l", vert, frag}, log), 0) << ReadAll(log);
  }

  // The check itself rejects a broken source, and one with a second version line.
  const std::string bad = base + "/bad.frag";
  WriteStage(bad, "void main() { gl_FragColor = vec3(1.0); }\n");
  EXPECT_NE(RunValidator(validator, {bad}, log), 0);
  WriteStage(bad, "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n");
  EXPECT_NE(RunValidator(validator, {bad}, log), 0);

  for (const char* ext : {".vert", ".frag"})
    for (int i = 0; i < static_cast<int>(BuiltInShader::Count); ++i)
      std::remove((base + "/s" + std::to_string(i) + ext).c_str());
  std::remove(bad.c_str());
  std::remove(log.c_str());
  rmdir(dir);
}

}  // namespace
}  // namespace ZYR
