// The subsystems the engine starts, resets and releases, in one ordered table. Each step runs in
// the table's order; a subsystem without a step for a phase leaves it empty. A new subsystem adds
// its row here (see engine/README.md, "Adding a subsystem").
#pragma once
#include <span>

namespace ZYR {

struct Subsystem {
  const char* name;
  // InitEngine, once the display is set up: the objects the subsystem always has.
  void (*start)();
  // ResetEngine, between applications: delete every object the application made and restore
  // every default.
  void (*reset)();
  // CleanUp, at exit while the GL context still exists: free everything the subsystem holds.
  void (*release)();
};

std::span<const Subsystem> Subsystems();

// Each phase over the whole table, in order.
void StartSubsystems();
void ResetSubsystems();
void ReleaseSubsystems();

}  // namespace ZYR
