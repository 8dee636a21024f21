// The command tables of the subsystems, one function per file of engine/commands/.
// A new subsystem adds its function here and to the list in command_table.cpp.
#pragma once
#include <span>

#include "engine/commands/command_table.h"

namespace ZYR {
// Each of these returns a span over its subsystem's command table. The shown ones, such as
// CameraCommands, return a const array in an unnamed namespace, so the entries last for the whole
// program. command_table.cpp only gathers functions that are listed in its kTables array. A
// function declared here but left out of that list adds no commands.
std::span<const CommandInfo> AdvertisingCommands();
std::span<const CommandInfo> ReportingCommands();
std::span<const CommandInfo> DisplayCommands();
std::span<const CommandInfo> RenderCommands();
std::span<const CommandInfo> MathsCommands();
std::span<const CommandInfo> StringCommands();
std::span<const CommandInfo> DateTimeCommands();
std::span<const CommandInfo> DeviceCommands();
std::span<const CommandInfo> ZipCommands();
std::span<const CommandInfo> StatisticsCommands();
std::span<const CommandInfo> FileCommands();
std::span<const CommandInfo> ImageCommands();
std::span<const CommandInfo> ImageAcquireCommands();
std::span<const CommandInfo> MemblockCommands();
std::span<const CommandInfo> SpriteCommands();
std::span<const CommandInfo> PhysicsCommands();
std::span<const CommandInfo> TextCommands();
std::span<const CommandInfo> CameraCommands();
std::span<const CommandInfo> QRCommands();
std::span<const CommandInfo> EditBoxCommands();
std::span<const CommandInfo> JoystickCommands();
std::span<const CommandInfo> InputCommands();
std::span<const CommandInfo> SensorCommands();
std::span<const CommandInfo> SoundCommands();
std::span<const CommandInfo> MusicCommands();
std::span<const CommandInfo> VideoCommands();
std::span<const CommandInfo> HTTPCommands();
std::span<const CommandInfo> Object3DCollisionCommands();
std::span<const CommandInfo> NetworkCommands();
std::span<const CommandInfo> ParticleCommands();
std::span<const CommandInfo> PhysicsJointCommands();
std::span<const CommandInfo> PhysicsQueryCommands();
std::span<const CommandInfo> SpriteAnimationCommands();
std::span<const CommandInfo> SpriteCollisionCommands();
std::span<const CommandInfo> Object3DCommands();
std::span<const CommandInfo> Scene3DCommands();
// Listing order here and in kTables does not set opcode order, because the gathered entries are
// sorted by opcode before use. A duplicate opcode across any two tables aborts at startup, so a
// new table must avoid opcodes already bound elsewhere.
std::span<const CommandInfo> DebuggerCommands();
}  // namespace ZYR
