// Runs steered from the command line, windowed or headless: a frame count that ends the run,
// screenshots of chosen frames, a fixed frame time and scripted input (player/input_script.h).
//
// The engine's frame observer (engine/driver/frame.h) counts the frames: a screenshot of frame N
// is read from the back buffer when frame N is complete, before it is presented; the events of
// frame N + 1 are delivered, as window events, once frame N has ended. One run per process.
#pragma once
#include <string>

#include "player/launch_options.h"

namespace ZYR {

// Before the graphics start: reads the input script and sets the fixed frame time. False with
// `error` ("FILE:LINE: what is wrong", or why the file cannot be read) for a bad input file.
bool PrepareScriptedRun(const LaunchOptions& options, std::string* error);
// After the engine started, before the program loads: starts counting frames. With a fixed frame
// time the random generator starts from a fixed seed too, so a run repeats exactly.
void BeginScriptedRun();
// After the program loaded (which clears the keys): the events before the first frame.
void DeliverFirstFrameEvents();
// After the pump ended: reports every screenshot that was not written. The exit code: 0, or 1
// when a screenshot is missing.
int FinishScriptedRun();

// The frames counted so far.
long ScriptedFramesShown();

}  // namespace ZYR
