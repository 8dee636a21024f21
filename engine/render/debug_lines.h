// The debug line queue: lines in virtual coordinates (not moved by the view offset or zoom),
// drawn over the front pass and emptied every frame.
#pragma once

namespace ZYR {

// Queues one line; components are clamped to 0..255, alpha is 255. The queue holds at most
// kMaxDebugLines lines: a program that queues lines without ever rendering stops growing it
// there and further lines are dropped until the next frame.
void DrawLine(float x1, float y1, float x2, float y2, int red, int green, int blue);

constexpr int kMaxDebugLines = 1000000;

int QueuedDebugLineCount();
// Draws the whole queue with the colour shader (blend mode 0, depth test off and back on
// afterwards) and empties it.
void DrawDebugLines();
void ClearDebugLines();

}  // namespace ZYR
