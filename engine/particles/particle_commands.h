// The particle emitter commands (engine/commands/particles.cpp), for the engine and tests.
#pragma once

namespace ZYR {

// There are two overloads: this one takes a caller-given ID and returns nothing, while the other
// takes only a position and returns an int.
void CreateParticles(int id, float x, float y);
int CreateParticles(float x, float y);
int GetParticlesExists(int id);
void DeleteParticles(int id);

void SetParticlesPosition(int id, float x, float y);
void SetParticlesDepth(int id, int depth);
void SetParticlesFrequency(int id, float perSecond);
void SetParticlesStartZone(int id, float x1, float y1, float x2, float y2);
void SetParticlesDirection(int id, float x, float y);
void SetParticlesVelocityRange(int id, float speed1, float speed2);
// The angle can be set as a number named in degrees or one named in radians, and matching getters
// follow below.
void SetParticlesAngle(int id, float degrees);
void SetParticlesAngleRad(int id, float radians);
void SetParticlesSize(int id, float size);
void SetParticlesLife(int id, float seconds);
void SetParticlesMax(int id, int max);
void ResetParticleCount(int id);
void SetParticlesImage(int id, int imageId);
// The flag parameters here and below take an int, not a bool.
void SetParticlesVisible(int id, int flag);
void SetParticlesActive(int id, int flag);
void SetParticlesColorInterpolation(int id, int flag);

float GetParticlesX(int id);
float GetParticlesY(int id);
int GetParticlesDepth(int id);
int GetParticlesVisible(int id);
int GetParticlesActive(int id);
float GetParticlesFrequency(int id);
float GetParticlesDirectionX(int id);
float GetParticlesDirectionY(int id);
float GetParticlesAngle(int id);
float GetParticlesAngleRad(int id);
float GetParticlesSize(int id);
float GetParticlesLife(int id);
int GetParticlesMaxReached(int id);

// Forces are added with a start, an end and an x, y; colour key frames with a time and RGBA ints.
// Each has its own clearing call.
void AddParticlesForce(int id, float start, float end, float x, float y);
void ClearParticlesForces(int id);
void AddParticlesColorKeyFrame(int id, float time, int r, int g, int b, int a);
void ClearParticlesColors(int id);
void FixParticlesToScreen(int id, int flag);
void UpdateParticles(int id, float seconds);

}  // namespace ZYR
