// The process-wide physics state of the engine: the world, its settings, the ground body, the
// four screen walls, the forces, the step with forces and the unit conversions.
//
// Units: a world point (x, y) is (x * scale, y * scale / stretch) in physics units, where
// `stretch` is the display's aspect stretch; lengths along x and radii scale by `scale`.
// Main thread only (the world's step may use worker threads inside it).
#pragma once
#include "engine/core/id_registry.h"
#include "engine/physics/physics_world.h"

namespace ZYR {

struct PhysicsSettings {
  float scale = 0.2f;
  int maxPolygonPoints = 8;
  int velocityIterations = 10;
  int positionIterations = 10;
  bool debug = false;
};

struct PhysicsForce {
  float x = 0, y = 0;  // world units
  float power = 0, limit = 0;
  float range = 0;  // compared with distances in physics units, as given
  bool fade = false;
};

enum class PhysicsWall { Top, Left, Right, Bottom };

PhysicsSettings& PhysicsConfig();

// (Re)creates the world with gravity (0, 10), sleeping allowed, a worker per processor, and the
// default settings; the old world (with every body and joint) and every force go first.
void CreatePhysicsWorld();
void DestroyPhysicsWorld();
bool PhysicsWorldExists();
// The world; created on first use when the engine has not made one yet.
cPhysicsWorld& Physics();

// The ground body (static, at the origin, no fixtures) and all four walls.
void CreatePhysicsBoundaries();
b2Body* PhysicsGroundBody();
void SetPhysicsWall(PhysicsWall wall, bool on);
bool HasPhysicsWall(PhysicsWall wall);
// Moves every present wall to the current virtual resolution, stretch and scale.
void RebuildPhysicsWalls();
void RemovePhysicsWalls();

cIDRegistry<PhysicsForce>& PhysicsForces();
void DeleteAllPhysicsForces();

// Applies the forces to every dynamic body and steps the world; marks the frame as stepped.
void StepPhysics(float time);
// Once per frame: steps with `time` unless StepPhysics already ran, then clears the mark and
// the bodies' accumulated forces.
void StepPhysicsForFrame(float time);
// Milliseconds of the last step (the world's own step time included).
float PhysicsStepSeconds();

// Unit conversions with the current scale and stretch.
b2Vec2 ToPhysics(float x, float y);
float ToPhysicsX(float x);
float ToPhysicsY(float y);
float ToWorldX(float px);
float ToWorldY(float py);

// A float argument that would put NaN or infinity into the world: reports `command` and
// returns false.
bool PhysicsArgumentsFinite(const char* command, std::initializer_list<float> values);

}  // namespace ZYR
