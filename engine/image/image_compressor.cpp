// The pixel-copy compressor thread.
#include "engine/image/image_compressor.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/image/image.h"

namespace ZYR {

namespace {
// Created lazily by Get and deleted only by StopImageCompressor; instanceLock guards every read,
// creation and deletion of it.
ImageCompressor* instance = nullptr;
std::mutex instanceLock;
}  // namespace

ImageCompressor& ImageCompressor::Get() {
  std::lock_guard<std::mutex> guard(instanceLock);
  if (!instance) instance = new ImageCompressor();
  // An existing compressor whose thread is not running is started again here.
  if (!instance->IsRunning()) instance->Start();
  return *instance;
}

ImageCompressor* ImageCompressor::Existing() {
  std::lock_guard<std::mutex> guard(instanceLock);
  return instance;
}

ImageCompressor::~ImageCompressor() {
  Stop();
  Join();
}

void ImageCompressor::Enqueue(cImage* image) {
  {
    std::lock_guard<std::mutex> guard(queueLock);
    // An image queued twice is recompressed only once.
    if (std::find(queue.begin(), queue.end(), image) == queue.end()) queue.push_back(image);
  }
  Wake();
}

// Queue removal is repeated on each pass, and queueLock is released before sleeping so Run can
// clear `current`; on return Run will not call Recompress on this image.
void ImageCompressor::Withdraw(cImage* image) {
  for (;;) {
    {
      std::lock_guard<std::mutex> guard(queueLock);
      auto it = std::find(queue.begin(), queue.end(), image);
      if (it != queue.end()) queue.erase(it);
      if (current != image) return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool ImageCompressor::Idle() {
  std::lock_guard<std::mutex> guard(queueLock);
  return queue.empty() && current == nullptr;
}

// `current` is set under queueLock before the lock is dropped, so Withdraw sees the image as in
// progress; Recompress runs outside queueLock so Enqueue and Withdraw never wait on compression.
uint32_t ImageCompressor::Run() {
  while (!StopRequested()) {
    cImage* image = nullptr;
    {
      std::lock_guard<std::mutex> guard(queueLock);
      if (!queue.empty()) {
        image = queue.front();
        queue.pop_front();
        current = image;
      }
    }
    if (!image) {
      SleepSafe(1000);
      continue;
    }
    image->Recompress();
    std::lock_guard<std::mutex> guard(queueLock);
    current = nullptr;
  }
  return 0;
}

// Queued images are dropped unprocessed; a later Get builds a fresh compressor.
void StopImageCompressor() {
  std::lock_guard<std::mutex> guard(instanceLock);
  if (!instance) return;
  instance->Stop();
  instance->Join();
  delete instance;
  instance = nullptr;
}

}  // namespace ZYR
