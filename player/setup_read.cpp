// Reading the setup file through the file layer.
#include <fstream>
#include <sstream>

#include "engine/files/file_paths.h"
#include "player/setup_file.h"

namespace ZYR {

// A missing setup file, or one that cannot be opened, leaves text empty, so ParseSetup then gets
// std::nullopt along with the desktop size.
PlayerSetup ReadSetupFile(int desktopWidth, int desktopHeight) {
  std::optional<std::string> text;
  std::string path;
  if (Files::FindFileToRead("setup.zyc", &path)) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      std::ostringstream contents;
      // The stream is opened in binary mode, so the parser receives the file's bytes, line endings
      // included, unchanged.
      contents << in.rdbuf();
      text = contents.str();
    }
  }
  return ParseSetup(text, desktopWidth, desktopHeight);
}

}  // namespace ZYR
