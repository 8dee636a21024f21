// The subsystem table. The order matters where subsystems share objects: the camera view lets go
// of its preview image before the images go, texts let go of their fonts and sprites of their
// images before the images go, and every texture goes while the context still exists.
#include "engine/driver/subsystems.h"

#include "engine/3d/collision/object_collision.h"
#include "engine/3d/object_manager.h"
#include "engine/audio/audio_subsystem.h"
#include "engine/camera/image_capture.h"
#include "engine/controls/controls.h"
#include "engine/core/draw_counters.h"
#include "engine/driver/default_media.h"
#include "engine/editbox/edit_box_system.h"
#include "engine/files/file_commands.h"
#include "engine/files/zip/zip_commands.h"
#include "engine/http/http_commands.h"
#include "engine/image/image_chooser.h"
#include "engine/image/image_compressor.h"
#include "engine/image/image_registry.h"
#include "engine/image/memblock.h"
#include "engine/input/input_state.h"
#include "engine/input/text_input.h"
#include "engine/net/net_commands.h"
#include "engine/particles/particles.h"
#include "engine/overlay/text_input_overlay.h"
#include "engine/physics/physics_system.h"
#include "engine/render/builtin_shaders.h"
#include "engine/render/debug_lines.h"
#include "engine/render/shader_registry.h"
#include "engine/sprite/sprite.h"
#include "engine/text/text.h"
#include "platform/sensors.h"

namespace ZYR {

namespace {

void ResetRenderObjects() {
  DeleteAllShaders();
  ClearDebugLines();
}

void ReleaseRenderObjects() {
  DeleteAllShaders();
  DeleteBuiltInShaders();
  ClearDebugLines();
}

void ResetDrawCounters() { DrawCounters::Reset(); }

void ResetInput() {
  ResetInputState();
  ResetTextInput();
}

// Reset and release differ where a subsystem keeps something for the whole process: the
// default media files stay until exit; the print text, the fonts and the camera's preview
// texture survive a reset; the compressor thread runs until exit; input state and counters
// hold no memory to free.
constexpr Subsystem kSubsystems[] = {
    // name               start                   reset                      release
    {"default media",     nullptr,                nullptr,                   &DeleteWrittenDefaultMedia},
    {"render",            &CreateBuiltInShaders,  &ResetRenderObjects,       &ReleaseRenderObjects},
    {"camera",            nullptr,                &ResetImageCapture,        &ReleaseImageCapture},
    {"input",             &ClearKeyTables,        &ResetInput,               nullptr},
    // Edit boxes hold texts, sprites and font images: they go before all three.
    {"edit boxes",        nullptr,                &ResetEditBoxes,           &ReleaseEditBoxes},
    // Button labels are texts: they go before the text system lets go of its fonts.
    {"controls",          nullptr,                &ResetControls,            &ReleaseControls},
    // The overlay's text lets go of its font before the text system releases the fonts.
    {"text input overlay", nullptr,               nullptr,                   &ReleaseTextInputOverlay},
    {"text",              &CreatePrintText,       &ResetTexts,               &ReleaseTexts},
    // Emitters leave the sprite manager and let go of their images before either goes.
    {"particles",         nullptr,                &ResetParticles,           &ResetParticles},
    {"sprite",            nullptr,                &ResetSprites,             &ResetSprites},
    // A new world (every body, joint and force gone, default settings) once sprites let go.
    {"physics",           nullptr,                &CreatePhysicsWorld,       &DestroyPhysicsWorld},
    // A picture chosen but never claimed.
    {"image chooser",     nullptr,                &DiscardChosenImage,       &DiscardChosenImage},
    // Every image and the default texture settings.
    {"image",             nullptr,                &ResetImages,              &ResetImages},
    {"memory blocks",     nullptr,                &DeleteAllMemblocks,       &DeleteAllMemblocks},
    // Open files and archives belong to the application that opened them.
    {"files",             nullptr,                &DeleteAllFiles,           &DeleteAllFiles},
    {"zip",               nullptr,                &DeleteAllZips,            &DeleteAllZips},
    // Sounds, music and video stop before the shared device closes; the video texture goes
    // while the context exists.
    {"audio",             nullptr,                &ResetAudio,               &ReleaseAudio},
    {"draw counters",     nullptr,                &ResetDrawCounters,        nullptr},
    {"image compressor",  nullptr,                nullptr,                   &StopImageCompressor},
    // Sensors are found at graphics start and keep reporting until exit.
    {"sensors",           nullptr,                nullptr,                   &Platform::StopSensors},
    // Every transfer is woken and ended, its thread joined, before the connection goes.
    {"http",              nullptr,                &DeleteAllHTTPConnections, &DeleteAllHTTPConnections},
    // The last cast's results belong to the application that cast.
    {"object collision",  nullptr,                &collision::ResetObjectCollision, nullptr},
    // Networks, broadcast listeners and messages belong to the application that made them.
    {"network",           nullptr,                &ResetNetworking,          &ResetNetworking},
    // 3D objects, cameras and lights; the mesh buffers go while the context exists. Camera 1 is
    // made at start by the frame's CreateDefaultCamera step and again at reset.
    {"3d",                &Start3D,               &Reset3D,                  &Release3D},
};

}  // namespace

std::span<const Subsystem> Subsystems() { return kSubsystems; }

void StartSubsystems() {
  for (const Subsystem& s : kSubsystems)
    if (s.start) s.start();
}

void ResetSubsystems() {
  for (const Subsystem& s : kSubsystems)
    if (s.reset) s.reset();
}

void ReleaseSubsystems() {
  for (const Subsystem& s : kSubsystems)
    if (s.release) s.release();
}

}  // namespace ZYR
