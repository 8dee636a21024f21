// Load time of 2048 x 2048 PNG and JPEG pictures: our decoder alone, the whole LoadImage (decode,
// texture-size placement, alpha mask, stored pixel copy; no GL context, so no upload), and ImageMagick's
// convert decoding the same file to raw RGBA. Best of N runs each; prints the ratios.
//   image_load_bench <convert> <work folder> [runs]
// The pictures are drawn by convert into the work folder's write area first.
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/files/file_paths.h"
#include "engine/image/image_commands.h"
#include "engine/image/image_decode.h"
#include "engine/image/image_registry.h"

namespace {

// Best time of `f` over `runs` runs; `after` (untimed) runs after each.
double Best(int runs, const std::function<void()>& f, const std::function<void()>& after = [] {}) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    after();
  }
  return best;
}

bool Run(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: image_load_bench <convert> <work folder> [runs]\n");
    return 2;
  }
  const std::string convert = argv[1];
  const std::string work = std::filesystem::absolute(argv[2]).string();
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  std::filesystem::create_directories(work + "/home");
  std::filesystem::create_directories(work + "/read/media");
  setenv("HOME", (work + "/home").c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (work + "/home/Documents").c_str(), 1);
  ZYR::Files::InitFileAreas("imagebench");
  ZYR::Files::SetReadRoot(work + "/read/");
  const std::string W = ZYR::Files::WriteRoot();

  if (!Run(convert + " -size 2048x2048 plasma:red-blue -seed 7 PNG24:'" + W + "big.png'") ||
      !Run(convert + " '" + W + "big.png' -quality 90 JPG:'" + W + "big.jpg'")) {
    std::fprintf(stderr, "image_load_bench: convert failed\n");
    return 1;
  }
  std::printf("%-8s %10s %12s %12s %14s\n", "file", "decode", "LoadImage", "convert", "LoadImage/convert");
  for (const char* name : {"big.png", "big.jpg"}) {
    const std::string path = W + name;
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ZYR::ImageDecode::Picture picture;
    const double decode = Best(runs, [&] { ZYR::ImageDecode::DecodeCodec(bytes.data(), bytes.size(), picture); });
    // The background recompression of the pixel copy is not part of the load: wait for it
    // before deleting, outside the timing (deleting waits for it otherwise).
    const double load = Best(runs, [&] { ZYR::LoadImage(1, name); },
                             [] {
                               while (ZYR::cImage* image = ZYR::Images().GetItem(1)) {
                                 if (image->PackingDone()) break;
                                 std::this_thread::sleep_for(std::chrono::milliseconds(1));
                               }
                               ZYR::DeleteImage(1);
                             });
    const double magick = Best(runs, [&] { Run(convert + " '" + path + "' -depth 8 rgba:/dev/null"); });
    std::printf("%-8s %9.3fs %11.3fs %11.3fs %14.2f\n", name, decode, load, magick, load / magick);
  }
  ZYR::ResetImages();
  return 0;
}
