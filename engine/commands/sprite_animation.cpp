// Sprite animation commands: frames, playback and the frame shown.
#include "engine/commands/command_lists.h"
#include "engine/commands/physics_lookup.h"
#include "engine/core/report.h"
#include "engine/image/image_registry.h"
#include "engine/sprite/sprite.h"

namespace ZYR {

// Does nothing when FindPhysicsSprite finds no sprite for the ID; cutting the sheet into frames of
// the given size and count is left to CutFrames. Most commands in this file follow the same
// pattern: look up the sprite, then call one member.
void SetSpriteAnimation(int id, int frameWidth, int frameHeight, int frameCount) {
  if (cSprite* s = FindPhysicsSprite(id)) s->CutFrames(frameWidth, frameHeight, frameCount);
}

void AddSpriteAnimationFrame(int id, int imageId) {
  cSprite* s = FindPhysicsSprite(id);
  if (!s) return;
  // The sprite is looked up before the image, so a missing sprite returns quietly and only a
  // missing image reports an error; in either case no frame is added.
  cImage* image = Images().GetItem(imageId);
  if (!image) {
    Error("Image " + std::to_string(imageId) + " does not exist");
    return;
  }
  s->AddFrame(image);
}

void ClearSpriteAnimationFrames(int id) {
  if (cSprite* s = FindPhysicsSprite(id)) s->ClearFrames();
}

void SetSpriteSpeed(int id, float fps) {
  if (cSprite* s = FindPhysicsSprite(id)) s->SetSpeed(fps);
}

// The shortest form plays at 10 frames per second with looping on, and passes -1 for both ends of
// the frame range.
void PlaySprite(int id) {
  if (cSprite* s = FindPhysicsSprite(id)) s->Play(10, true, -1, -1);
}
void PlaySprite(int id, float fps) {
  if (cSprite* s = FindPhysicsSprite(id)) s->Play(fps, true, -1, -1);
}
// Only a loop value of 1 or more turns looping on; 0 and every negative value pass false.
void PlaySprite(int id, float fps, int loop) {
  if (cSprite* s = FindPhysicsSprite(id)) s->Play(fps, loop > 0, -1, -1);
}
void PlaySprite(int id, float fps, int loop, int fromFrame, int toFrame) {
  if (cSprite* s = FindPhysicsSprite(id)) s->Play(fps, loop > 0, fromFrame, toFrame);
}

// Stopping only clears the kPlaying flag, so the current frame stays where it is and ResumeSprite
// can continue from it.
void StopSprite(int id) {
  if (cSprite* s = FindPhysicsSprite(id)) s->SetFlag(cSprite::kPlaying, false);
}
void ResumeSprite(int id) {
  if (cSprite* s = FindPhysicsSprite(id)) s->Resume();
}
void SetSpriteFrame(int id, int frame) {
  if (cSprite* s = FindPhysicsSprite(id)) s->SetFrame(frame);
}
// The frame number is returned counting from 1 (a currentFrame of 0 returns 1), while a missing
// sprite returns 0.
int GetSpriteCurrentFrame(int id) {
  cSprite* s = FindPhysicsSprite(id);
  return s ? s->currentFrame + 1 : 0;
}
int GetSpriteFrameCount(int id) {
  cSprite* s = FindPhysicsSprite(id);
  return s ? s->frameCount : 0;
}
int GetSpritePlaying(int id) {
  cSprite* s = FindPhysicsSprite(id);
  return s && s->HasFlag(cSprite::kPlaying) ? 1 : 0;
}

namespace {

// Each entry pairs a command number with a function. The four PlaySprite overloads share one name,
// so each needs a static_cast to choose the overload that matches its argument list.
const CommandInfo kSpriteAnimationCommands[] = {
    ZYR_COMMAND(334, GetSpritePlaying),
    ZYR_COMMAND(342, SetSpriteAnimation),
    ZYR_COMMAND(343, AddSpriteAnimationFrame),
    ZYR_COMMAND(344, ClearSpriteAnimationFrames),
    ZYR_COMMAND(345, SetSpriteSpeed),
    ZYR_COMMAND_AS(347, "PlaySprite", static_cast<void (*)(int)>(&PlaySprite)),
    ZYR_COMMAND_AS(348, "PlaySprite", static_cast<void (*)(int, float)>(&PlaySprite)),
    ZYR_COMMAND_AS(349, "PlaySprite", static_cast<void (*)(int, float, int)>(&PlaySprite)),
    ZYR_COMMAND_AS(350, "PlaySprite", static_cast<void (*)(int, float, int, int, int)>(&PlaySprite)),
    ZYR_COMMAND(351, StopSprite),
    ZYR_COMMAND(352, ResumeSprite),
    ZYR_COMMAND(353, SetSpriteFrame),
    ZYR_COMMAND(354, GetSpriteCurrentFrame),
    ZYR_COMMAND(355, GetSpriteFrameCount),
};

}  // namespace

// The span views a static array, so it stays valid for the whole run.
std::span<const CommandInfo> SpriteAnimationCommands() { return kSpriteAnimationCommands; }

}  // namespace ZYR
