// ResetEngine leaves no object of the previous application and every default as at start;
// CleanUp leaves nothing at all. One object of every kind is made through the commands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/3d/collision/collision_commands.h"
#include "engine/3d/collision/object_collision.h"
#include "engine/3d/commands_3d.h"
#include "engine/3d/object_manager.h"
#include "engine/3d/scene.h"
#include "engine/audio/music.h"
#include "engine/audio/sound.h"
#include "engine/commands/render.h"
#include "engine/controls/controls_commands.h"
#include "engine/controls/physical_joysticks.h"
#include "engine/core/report.h"
#include "engine/driver/display.h"
#include "engine/driver/engine.h"
#include "engine/driver/frame.h"
#include "engine/editbox/edit_box_commands.h"
#include "engine/editbox/edit_box_system.h"
#include "engine/files/file_commands.h"
#include "engine/files/file_paths.h"
#include "engine/files/zip/zip_commands.h"
#include "engine/http/http_commands.h"
#include "engine/image/image.h"
#include "engine/image/image_commands.h"
#include "engine/image/image_registry.h"
#include "engine/image/memblock.h"
#include "engine/input/input_state.h"
#include "engine/input/text_input.h"
#include "engine/net/net_commands.h"
#include "engine/net/network.h"
#include "engine/net/network_message.h"
#include "engine/particles/particle_commands.h"
#include "engine/particles/particles.h"
#include "engine/physics/joints.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/sprite_physics.h"
#include "engine/render/shader_registry.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_commands.h"
#include "engine/sprite/sprite_manager.h"
#include "engine/text/text.h"
#include "engine/text/text_commands.h"
#include "tests/support/screen_engine.h"
#include "tests/support/screen_required.h"

// Leaks inside the desktop-bus client library that the window loads are not the engine's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace ZYR {
namespace {

std::vector<std::string>& Errors() {
  static std::vector<std::string> errors;
  return errors;
}
void OnError(const char* text) { Errors().push_back(text); }

class EngineResetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = TestSupport::MakePrivateHome("zyr-reset");
    ASSERT_FALSE(home.empty());
    Files::InitFileAreas("resettest");
    SetErrorCallback(&OnError);
    started = TestSupport::StartEngineOnWindow("reset test", 200, 100);
    if (!started) ZYR_SCREEN_UNAVAILABLE("no display, or the window or engine did not start");
  }
  void TearDown() override {
    if (started) CleanUp();
    TestSupport::StopEngineOnWindow(false, home);
    SetErrorCallback(nullptr);
  }

  // One object of every kind, each through its command; an image cut from a parent as well,
  // since sub-images must go before the image they share a texture with.
  void MakeOneOfEach() {
    const int block = CreateMemblock(12 + 2 * 2 * 4);
    SetMemblockInt(block, 0, 2);
    SetMemblockInt(block, 4, 2);
    SetMemblockInt(block, 8, 32);
    const int image = CreateImageFromMemblock(block);
    ASSERT_NE(image, 0);
    CopyImage(image, 0, 0, 1, 1);
    SetSpritePhysicsOn(*Sprites().GetItem(CreateSprite(image)), 1);
    PhysicsForces().AddItem(new PhysicsForce, 1);
    {
      b2WeldJointDef weld;
      weld.Initialize(PhysicsGroundBody(), Physics().World().GetBodyList(), b2Vec2(0, 0));
      CreateRegisteredJoint(weld, 1);
      PendingPulleyJoint() = PendingPulley{1, 2, 1, 0};
    }
    SetTextDefaultFontImage(image);
    CreateText("reset");
    const int box = CreateEditBox();
    SetEditBoxFontImage(box, image);
    SetEditBoxBorderImage(box, image);
    SetEditBoxFocus(box, 1);
    const int file = OpenToWrite("/reset.txt");
    WriteLine(file, "open at reset");
    AddZipEntry(CreateZip("/reset.zip"), "/reset.txt", "reset.txt");
    LoadShader("missing.vs", "missing.ps");  // registered even though it fails to load
    AddVirtualJoystick(1, 50, 50, 20);
    SetVirtualJoystickImageOuter(1, image);
    AddVirtualButton(12, 20, 20, 10);
    SetVirtualButtonImageDown(12, image);
    SetVirtualButtonText(12, "reset");
    // A sound: a WAV of two silent 16-bit samples, written through the file commands.
    const unsigned char wave[] = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                  1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0,
                                  'd', 'a', 't', 'a', 4, 0, 0, 0, 0, 0, 0, 0};
    const int wav = OpenToWrite("/reset.wav");
    for (unsigned char b : wave) WriteByte(wav, b);
    CloseFile(wav);
    LoadSound(1, "/reset.wav");
    LoadMusic(1, "/reset.ogg");  // music registers its name only
    SetHTTPHost(CreateHTTPConnection(), "127.0.0.1", 0);  // stores the host, sends nothing
    CreateNetworkMessage();
    JoinNetworkByAddress("127.0.0.1", 1, "reset");  // nobody listens there: registered all the same
    // An emitter textured with the image, with particles alive.
    SetParticlesImage(CreateParticles(10.0f, 10.0f), image);
    UpdateAllParticles(1);

    ASSERT_GT(Images().GetCount(), 0);
    ASSERT_GT(Sprites().GetCount(), 0);
    ASSERT_GT(Texts().GetCount(), 0);
    ASSERT_GT(EditBoxes().GetCount(), 0);
    ASSERT_GT(Memblocks().GetCount(), 0);
    ASSERT_GT(FileRegistry().GetCount(), 0);
    ASSERT_GT(Zips().GetCount(), 0);
    ASSERT_GT(Shaders().GetCount(), 0);
    ASSERT_EQ(GetVirtualJoystickExists(1), 1);
    ASSERT_EQ(GetVirtualButtonExists(12), 1);
    ASSERT_EQ(GetSoundExists(1), 1);
    ASSERT_EQ(GetMusicExists(1), 1);
    ASSERT_GT(PhysicsForces().GetCount(), 0);
    ASSERT_GT(HTTPConnections().GetCount(), 0);
    ASSERT_GT(NetworkMessages().GetCount(), 0);
    ASSERT_GT(Networks().GetCount(), 0);
    ASSERT_GT(ParticleEmitters().GetCount(), 0);
    ASSERT_EQ(Joints().GetCount(), 1);
    // 3D: an object and its instance, a second camera position, both kinds of light.
    CreateObjectBox(1, 1, 1, 1);
    InstanceObject(2, 1);
    SetCameraPosition(1, 5, 5, 5);
    CreatePointLight(1, 0, 0, 0, 10, 255, 255, 255);
    CreateDirectionalLight(1, 0, -1, 0, 255, 255, 255);
    ASSERT_EQ(Objects3D().GetCount(), 2);
  }

  void ExpectEveryRegistryEmpty() {
    EXPECT_EQ(Images().GetCount(), 0);
    EXPECT_EQ(Sprites().GetCount(), 0);
    EXPECT_EQ(Texts().GetCount(), 0);
    EXPECT_EQ(EditBoxes().GetCount(), 0);
    EXPECT_EQ(FocusedEditBox(), nullptr);
    EXPECT_EQ(Memblocks().GetCount(), 0);
    EXPECT_EQ(FileRegistry().GetCount(), 0);
    EXPECT_EQ(Zips().GetCount(), 0);
    EXPECT_EQ(Shaders().GetCount(), 0);
    // On-screen controls belong to the application too.
    EXPECT_EQ(GetVirtualJoystickExists(1), 0);
    EXPECT_EQ(GetVirtualButtonExists(12), 0);
    EXPECT_EQ(GetSoundExists(1), 0);
    EXPECT_EQ(GetMusicExists(1), 0);
    EXPECT_EQ(PhysicsForces().GetCount(), 0);
    EXPECT_EQ(HTTPConnections().GetCount(), 0);
    EXPECT_EQ(NetworkMessages().GetCount(), 0);
    EXPECT_EQ(Networks().GetCount(), 0);
    EXPECT_EQ(ParticleEmitters().GetCount(), 0);
    EXPECT_EQ(Joints().GetCount(), 0);
    EXPECT_TRUE(PendingPulleyJoint().Empty());
    EXPECT_EQ(Objects3D().GetCount(), 0);
    EXPECT_TRUE(ObjectMgr().Opaque().empty());
    EXPECT_EQ(PointLights().GetCount(), 0);
    EXPECT_EQ(DirectionalLights().GetCount(), 0);
  }

  std::string home;
  bool started = false;
};

TEST_F(EngineResetTest, ResetEmptiesEveryRegistryAndRestoresEveryDefault) {
  MakeOneOfEach();
  SetVirtualResolution(320, 200);
  SetClearColor(10, 20, 30);
  SetBorderColor(40, 50, 60);
  SetViewOffset(5, 6);
  SetViewZoom(2);
  SetScissor(1, 1, 50, 50);
  SetSyncRate(30, 0);
  SetDefaultMagFilter(0);
  SetGenerateMipmaps(1);
  SetSortDepth(1);
  SetPrintSize(10);
  SetJoystickDeadZone(0.5f);
  LimitTextInputLength(4);
  SetTextInputBlinkTime(2);
  KeyDown(65);
  PhysicsConfig().scale = 1;
  SetPhysicsWall(PhysicsWall::Bottom, true);  // the view offset removed all four
  collision::ObjectCollisionResults().Slot(0).point[0] = 3;  // a cast's hit, left to be read
  collision::ObjectCollisionResults().SetCount(1);

  ResetEngine();

  ExpectEveryRegistryEmpty();
  EXPECT_EQ(GetVirtualWidth(), 100);
  EXPECT_EQ(GetVirtualHeight(), 100);
  EXPECT_EQ(Display().clearColor, 0u);
  EXPECT_EQ(Display().borderColor, 0u);
  EXPECT_EQ(GetViewOffsetX(), 0.0f);
  EXPECT_EQ(GetViewOffsetY(), 0.0f);
  EXPECT_EQ(GetViewZoom(), 1.0f);
  EXPECT_FALSE(Display().scissorSet);
  EXPECT_FLOAT_EQ(Frame().minFrameTime, 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(DeadZones().generic, 0.15f);
  EXPECT_EQ(DefaultImageSettings().magFilter, 1);
  EXPECT_FALSE(DefaultImageSettings().generateMipmaps);
  EXPECT_FALSE(SpriteMgr().GetSortDepth());
  ASSERT_NE(PrintText(), nullptr);
  EXPECT_NEAR(PrintText()->GetSize(), 100.0f / 30.0f, 1e-4f);
  // The default font is the built-in one again, not the deleted image.
  EXPECT_NE(DefaultFontImage(), nullptr);
  EXPECT_EQ(DefaultFontImage()->GetID(), 0);
  EXPECT_EQ(TextInput().maxChars, 0);
  EXPECT_EQ(TextInput().blinkTime, 0.6f);
  EXPECT_EQ(Input().keys[65], 0);
  // A new world: the ground body and all four walls, default settings.
  EXPECT_EQ(PhysicsConfig().scale, 0.2f);
  EXPECT_EQ(Physics().World().GetBodyCount(), 5);
  for (PhysicsWall wall : {PhysicsWall::Top, PhysicsWall::Left, PhysicsWall::Right, PhysicsWall::Bottom})
    EXPECT_TRUE(HasPhysicsWall(wall));
  EXPECT_EQ(GetObjectRayCastNumHits(), 0);
  EXPECT_EQ(GetObjectRayCastX(0), 0.0f);

  // Camera 1 is back at its start.
  ASSERT_NE(Cameras().GetItem(1), nullptr);
  EXPECT_EQ(Cameras().GetItem(1)->position.z, -20.0f);

  // The next application can make the same objects again.
  MakeOneOfEach();
}

TEST_F(EngineResetTest, CleanUpReleasesEverything) {
  MakeOneOfEach();
  CleanUp();
  started = false;

  ExpectEveryRegistryEmpty();
  EXPECT_EQ(PrintText(), nullptr);
  EXPECT_EQ(cImage::CountAll(), 0u);
}

}  // namespace
}  // namespace ZYR
