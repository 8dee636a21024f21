// The desktop's open-file dialog for one existing file: zenity, started as a separate program
// with an argument vector (never through a shell), so a pattern, title or folder can never be
// read as shell syntax.
#pragma once
#include <string>

namespace ZYR::Platform {

// Error code reported when the dialog program cannot be started at all (not installed, not
// executable): the shell's convention for "command not found".
constexpr int kOpenFileDialogNotRunnable = 127;

struct OpenFileDialogResult {
  enum class Outcome { Chosen, Cancelled, Failed };
  Outcome outcome = Outcome::Cancelled;
  std::string path;   // Chosen: the full path the dialog printed, without the line end
  int errorCode = 0;  // Failed: the dialog's exit status, or kOpenFileDialogNotRunnable
};

struct OpenFileDialogRequest {
  std::string title;
  std::string filterName;  // e.g. "Image Files"
  std::string patterns;    // space separated, e.g. "*.jpg *.png *.bmp"
  std::string startFolder; // "" lets the dialog choose
};

// Shows the dialog and waits for it. Non-interactive runs (see DialogsAreInteractive) show
// nothing and report a cancel. An exit status of 1 (closed or cancelled) is a cancel, any other
// non-zero status a failure; a zero status with no path printed is a cancel too.
OpenFileDialogResult ShowOpenFileDialog(const OpenFileDialogRequest& request);

}  // namespace ZYR::Platform
