// Sprite animation: frames cut from the image or added one image at a time, playback at a set
// rate over a range of frames (backwards when the range runs down), and the frame shown.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/report.h"
#include "engine/sprite/sprite.h"

namespace ZYR {

namespace {

// fps values of 0 or less play one frame every 1000 seconds.
float FrameDurationOf(float fps) { return 1.0f / (fps > 0 ? fps : 0.001f); }

}  // namespace

void cSprite::RederiveSizeFromFrame(bool updateShape) {
  const float scaleX = baseWidth > 0 ? width / baseWidth : 1.0f;
  const float scaleY = baseHeight > 0 ? height / baseHeight : 1.0f;
  const float w = HasFlag(kWidthDerived) ? -1.0f : baseWidth;
  const float h = HasFlag(kHeightDerived) ? -1.0f : baseHeight;
  const uint32_t derived = flags & (kWidthDerived | kHeightDerived);
  SetSize(w, h, updateShape);
  // SetSize records only what it derived this time: an explicit dimension passed back stays
  // explicit, a derived one stays derived.
  flags = (flags & ~(kWidthDerived | kHeightDerived)) | derived;
  if (scaleX != 1.0f || scaleY != 1.0f) SetScale(scaleX, scaleY);
}

void cSprite::CutFrames(int frameWidth, int frameHeight, int count) {
  ClearFrames();
  if (count <= 0 || !image) return;
  // A frame of no width never reaches the row's end: cutting would run on for `count` frames
  // of nothing.
  if (frameWidth <= 0 || frameHeight <= 0) {
    Error("Animation frames of sprite " + std::to_string(id) + " must be at least 1 pixel wide and high");
    return;
  }
  const float tw = static_cast<float>(image->GetTextureWidth());
  const float th = static_cast<float>(image->GetTextureHeight());
  const float left = image->GetUMin() * tw, right = image->GetUMax() * tw;
  const float top = image->GetVMin() * th, bottom = image->GetVMax() * th;
  const float rightLimit = std::floor(right) + 1, bottomLimit = std::floor(bottom) + 1;
  if (right - left < frameWidth || bottom - top < frameHeight) {
    Error(std::string("Image does not contain enough animation frames ") + image->GetFileName());
    return;
  }
  const float startX = std::floor(left);
  float fx = startX, fy = std::floor(top);
  while (static_cast<int>(frames.size()) < count) {
    cSpriteFrame f;
    f.uMin = fx / tw;
    f.vMin = fy / th;
    f.uMax = (fx + frameWidth) / tw;
    f.vMax = (fy + frameHeight) / th;
    f.frameWidth = frameWidth;
    f.frameHeight = frameHeight;
    f.frameImage = image;
    frames.push_back(f);
    fx += frameWidth;
    if (fx + frameWidth > rightLimit) {
      fx = startX;
      fy += frameHeight;
      if (fy + frameHeight > bottomLimit) break;
    }
  }
  frameCount = static_cast<int>(frames.size());
  frameSizeW = frameWidth;
  frameSizeH = frameHeight;
  RederiveSizeFromFrame(true);
}

void cSprite::AddFrame(cImage* frameImg) {
  if (!frameImg) return;
  if (!image) SetImage(frameImg);
  cSpriteFrame f;
  f.uMin = frameImg->GetUMin();
  f.vMin = frameImg->GetVMin();
  f.uMax = frameImg->GetUMax();
  f.vMax = frameImg->GetVMax();
  f.frameWidth = static_cast<int>(frameImg->GetWidth());
  f.frameHeight = static_cast<int>(frameImg->GetHeight());
  f.frameImage = frameImg;
  JoinImageUsers(frameImg);
  frames.push_back(f);
  frameCount = static_cast<int>(frames.size());
  if (frameCount == 1 && (f.frameWidth != frameSizeW || f.frameHeight != frameSizeH)) {
    frameSizeW = f.frameWidth;
    frameSizeH = f.frameHeight;
    RederiveSizeFromFrame(true);
  }
}

void cSprite::Play(float fps, bool loop, int fromFrame, int toFrame) {
  if (frameCount <= 0) return;
  frameDuration = FrameDurationOf(fps);
  SetFlag(kLoop, loop);
  firstFrame = fromFrame <= 0 ? 0 : std::min(fromFrame - 1, frameCount - 1);
  lastFrame = (toFrame > 0 && toFrame <= frameCount) ? toFrame - 1 : frameCount - 1;
  frameElapsed = 0;
  SetFlag(kPlaying, true);
  currentFrame = firstFrame;
  ShowFrame(currentFrame, false);
}

void cSprite::SetSpeed(float fps) {
  frameDuration = FrameDurationOf(fps);
  if (frameElapsed > frameDuration) frameElapsed = frameDuration;
}

void cSprite::Resume() {
  if (frameDuration <= 0) {
    Error("ResumeSprite called without first calling PlaySprite");
    frameDuration = 1.0f / 60.0f;
  }
  SetFlag(kPlaying, true);
}

void cSprite::SetFrame(int frame) {
  if (frameCount <= 0) {
    Error("Tried to set an animation frame on a sprite (" + std::to_string(id) + ") that has no animation");
    return;
  }
  if (frame < 1 || frame > frameCount) {
    Error("Invalid frame number " + std::to_string(frame) + " for sprite (" + std::to_string(id) +
          "), should be in the range 1 to " + std::to_string(frameCount) + ".");
    frame = frame < 1 ? 1 : frameCount;
  }
  currentFrame = frame - 1;
  ShowFrame(currentFrame, false);
}

void cSprite::ShowFrame(int index, bool updateShape) {
  if (index < 0 || index >= static_cast<int>(frames.size())) return;
  const cSpriteFrame& f = frames[static_cast<size_t>(index)];
  if (f.frameImage && f.frameImage != image) {
    // The frames still use the old image: the sprite stays among its users.
    if (f.frameImage->GetTextureID() != GetTextureID()) flags |= kTextureChanged;
    image = f.frameImage;
    imageId = image->GetID();
  }
  if (f.frameWidth != frameSizeW || f.frameHeight != frameSizeH) {
    frameSizeW = f.frameWidth;
    frameSizeH = f.frameHeight;
    RederiveSizeFromFrame(updateShape);
  }
}

void cSprite::AdvanceAnimation(float time) {
  if (frameCount <= 0 || !HasFlag(kPlaying) || !(frameDuration > 0)) return;
  frameElapsed += time;
  if (!(frameElapsed > frameDuration)) return;
  // The whole frames due (a frame ends only once its time is strictly exceeded), counted at
  // once: a very high rate would otherwise step millions of times in one update.
  double due = std::floor(static_cast<double>(frameElapsed) / frameDuration);
  if (due * frameDuration >= frameElapsed) due -= 1;
  if (due < 1) due = 1;
  frameElapsed -= static_cast<float>(due * frameDuration);
  const int step = lastFrame < firstFrame ? -1 : 1;
  const int low = std::min(firstFrame, lastFrame), high = std::max(firstFrame, lastFrame);
  const double span = high - low + 1;
  const bool loop = HasFlag(kLoop);
  while (due > 0) {
    // Inside the range a looping animation repeats every `span` steps: only the rest counts.
    if (loop && currentFrame >= low && currentFrame <= high) {
      due = std::fmod(due, span);
      if (due < 1) break;
    }
    currentFrame += step;
    due -= 1;
    if ((step > 0 && currentFrame > lastFrame) || (step < 0 && currentFrame < lastFrame)) {
      if (loop) {
        currentFrame = firstFrame;
      } else {
        currentFrame = lastFrame;
        SetFlag(kPlaying, false);
        break;
      }
    }
  }
  ShowFrame(currentFrame, false);
}

}  // namespace ZYR
