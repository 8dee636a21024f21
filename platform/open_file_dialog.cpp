// The open-file dialog through zenity.
#include "platform/open_file_dialog.h"

#include <vector>

#include "platform/message_box.h"
#include "platform/spawn.h"

namespace ZYR::Platform {

OpenFileDialogResult ShowOpenFileDialog(const OpenFileDialogRequest& request) {
  OpenFileDialogResult result;
  // Returns the default result, a cancel, without starting zenity.
  if (!DialogsAreInteractive()) return result;

  // Each option is one argv entry, so spaces need no quoting. Example: filter "Image Files" with
  // "*.jpg *.png" gives "--file-filter=Image Files | *.jpg *.png".
  std::vector<std::string> argv = {"zenity", "--file-selection", "--title=" + request.title,
                                   "--file-filter=" + request.filterName + " | " + request.patterns};
  // A trailing "/" makes zenity open the folder itself rather than preselect it by name.
  if (!request.startFolder.empty()) argv.push_back("--filename=" + request.startFolder + "/");

  std::string output;
  int exitCode = -1;
  // SpawnAndRead failing means zenity could not be run at all, reported with the shell's 127.
  if (!SpawnAndRead(argv, &output, &exitCode)) {
    result.outcome = OpenFileDialogResult::Outcome::Failed;
    result.errorCode = kOpenFileDialogNotRunnable;
    return result;
  }
  if (exitCode == 1) return result;  // closed or cancelled
  if (exitCode != 0) {
    result.outcome = OpenFileDialogResult::Outcome::Failed;
    result.errorCode = exitCode;
    return result;
  }
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  if (output.empty()) return result;
  result.outcome = OpenFileDialogResult::Outcome::Chosen;
  result.path = output;
  return result;
}

}  // namespace ZYR::Platform
