// Test support: stand-in programs (the file dialog, the URL opener) in a folder put first on PATH
// for the lifetime of the object. Each stand-in records its arguments, one per line, in a log
// file that appears whole when the program ends (the opener runs detached, so a test waits for
// the file), prints a chosen answer and exits with a chosen status.
#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scoped_env.h"

namespace ZYR::TestSupport {

class FakeTools {
 public:
  // Creates `folder` and puts it first on PATH.
  explicit FakeTools(const std::string& folder)
      : folder_(folder), path_("PATH", (folder + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "")).c_str()) {
    std::filesystem::create_directories(folder);
  }

  // Installs `name`, logging its arguments to `log`; `answer` (when not nullptr) is printed as
  // one line.
  void Add(const std::string& name, const std::string& log, const char* answer, int exitCode) {
    const std::string file = folder_ + "/" + name;
    std::ofstream script(file);
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << log << ".part'\nmv '" << log
           << ".part' '" << log << "'\n";
    if (answer) script << "printf '%s\\n' '" << answer << "'\n";
    script << "exit " << exitCode << "\n";
    script.close();
    chmod(file.c_str(), 0755);
  }

  // Removes `name` and leaves only this folder on PATH, so the program cannot be found at all.
  void MakeMissing(const std::string& name) {
    std::filesystem::remove(folder_ + "/" + name);
    path_.Set(folder_.c_str());
  }

  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
  ScopedEnv path_;
};

// Dialogs are shown (not sent to stderr) while this object lives: a display is named and the
// non-interactive switch is off. Only stand-in dialog programs may be on PATH then.
struct DialogsShown {
  ScopedEnv noDialogs{"ZYR_NO_DIALOGS", "0"};
  ScopedEnv display{"DISPLAY", ":99"};
};

}  // namespace ZYR::TestSupport
