// Frame statistics commands: values the engine records while it updates and draws.
#pragma once

namespace ZYR {

float GetScreenFPS();
float GetUpdateTime();
float GetPhysicsTime();
float GetDrawingTime();
float GetPresentTime();
int GetManagedSpriteCount();
int GetManagedSpriteReinsertedCount();
int GetManagedSpriteQuadCount();
int GetManagedSpriteDrawCalls();
int GetPixelsDrawn();
int GetParticlesDrawn();
int GetPolygonsDrawn();
int GetVerticesProcessed();

}  // namespace ZYR
