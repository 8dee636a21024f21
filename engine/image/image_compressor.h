// ImageCompressor: the background thread that recompresses images' pixel copies.
//
// A pixel copy is first stored without compression (zlib level 0) so that loading stays fast;
// this thread then takes images from its queue one at a time and, under each image's lock,
// recompresses the copy at level 2. The queue and the image being worked on are guarded by the
// compressor's own lock. The thread is created and started with the first image that keeps a
// copy and lives until StopImageCompressor (or the end of the process).
#pragma once
#include <deque>
#include <mutex>

#include "engine/core/zyr_thread.h"

namespace ZYR {

class cImage;

class ImageCompressor : public ZYRThread {
 public:
  // The one compressor, started on first use.
  static ImageCompressor& Get();
  // The compressor if it has been started, else null (never starts it).
  static ImageCompressor* Existing();
  ~ImageCompressor() override;

  void Enqueue(cImage* image);
  // Takes `image` off the queue; when the thread is working on it right now, waits (1 ms
  // steps) until that one step is over. Never waits for anything else.
  void Withdraw(cImage* image);
  // True when nothing is queued or in progress (tests).
  bool Idle();
  uint32_t Run() override;

 private:
  std::mutex queueLock;
  std::deque<cImage*> queue;
  cImage* current = nullptr;
};

// Stops and joins the compressor thread if it was started (clean-up); queued work is dropped.
void StopImageCompressor();

}  // namespace ZYR
