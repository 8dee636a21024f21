// Builds a scene from a small text description and prints every body's state after every step.
// The same source is compiled twice: against the system's stock physics library, stepping with
// the library's own world step (the oracle, built by run_oracle.sh), and against the engine,
// stepping with the engine's world step and island workers (ZYR_ENGINE_STEP, built by CMake).
// The two never share a process: their symbols clash and their polygon layouts differ.
//
// Scene lines (physics units; bodies are numbered from 0 in the order they appear):
//   gravity GX GY | steps N | dt T | threads N
//   box TYPE X Y HX HY ANGLE DENSITY          TYPE: static | dynamic | kinematic
//   polygon TYPE X Y DENSITY N X1 Y1 ... XN YN (N <= 8)
//   circle TYPE X Y RADIUS DENSITY
//   velocity BODY VX VY W
//   revolute A B X Y [MOTORSPEED MAXTORQUE]
//   distance A B AX AY BX BY
//   prismatic A B X Y AXISX AXISY LOWER UPPER
//   weld A B X Y
//   pulley A B GAX GAY GBX GBY AAX AAY ABX ABY RATIO
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifdef ZYR_ENGINE_STEP
#include "engine/physics/physics_world.h"
#else
#include <box2d/box2d.h>
#endif

namespace {

b2BodyType TypeOf(const std::string& word) {
  if (word == "static") return b2_staticBody;
  if (word == "kinematic") return b2_kinematicBody;
  return b2_dynamicBody;
}

b2Body* AddBody(b2World& world, const std::string& type, float x, float y, float angle) {
  b2BodyDef def;
  def.type = TypeOf(type);
  def.position.Set(x, y);
  def.angle = angle;
  return world.CreateBody(&def);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SCENE\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
#ifdef ZYR_ENGINE_STEP
  ZYR::cPhysicsWorld owner(b2Vec2(0, 10));
  b2World& world = owner.World();
#else
  b2World world(b2Vec2(0, 10));
#endif
  world.SetContinuousPhysics(false);
  std::vector<b2Body*> bodies;
  int steps = 120, threads = 2;
  float dt = 1.0f / 60.0f;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string what, type;
    if (!(words >> what) || what[0] == '#') continue;
    if (what == "gravity") {
      float gx, gy;
      words >> gx >> gy;
      world.SetGravity(b2Vec2(gx, gy));
    } else if (what == "steps") {
      words >> steps;
    } else if (what == "dt") {
      words >> dt;
    } else if (what == "threads") {
      words >> threads;
    } else if (what == "box") {
      float x, y, hx, hy, angle, density;
      words >> type >> x >> y >> hx >> hy >> angle >> density;
      b2PolygonShape box;
      box.SetAsBox(hx, hy);
      bodies.push_back(AddBody(world, type, x, y, angle));
      bodies.back()->CreateFixture(&box, density);
    } else if (what == "polygon") {
      float x, y, density;
      int n;
      words >> type >> x >> y >> density >> n;
      b2Vec2 points[8];
      for (int i = 0; i < n && i < 8; ++i) words >> points[i].x >> points[i].y;
      b2PolygonShape polygon;
      polygon.Set(points, n < 8 ? n : 8);
      bodies.push_back(AddBody(world, type, x, y, 0));
      bodies.back()->CreateFixture(&polygon, density);
    } else if (what == "circle") {
      float x, y, radius, density;
      words >> type >> x >> y >> radius >> density;
      b2CircleShape circle;
      circle.m_radius = radius;
      bodies.push_back(AddBody(world, type, x, y, 0));
      bodies.back()->CreateFixture(&circle, density);
    } else if (what == "velocity") {
      size_t body;
      float vx, vy, w;
      words >> body >> vx >> vy >> w;
      bodies.at(body)->SetLinearVelocity(b2Vec2(vx, vy));
      bodies.at(body)->SetAngularVelocity(w);
    } else if (what == "revolute") {
      size_t a, b;
      float x, y, speed = 0, torque = 0;
      words >> a >> b >> x >> y;
      b2RevoluteJointDef def;
      def.Initialize(bodies.at(a), bodies.at(b), b2Vec2(x, y));
      if (words >> speed >> torque) {
        def.enableMotor = true;
        def.motorSpeed = speed;
        def.maxMotorTorque = torque;
      }
      world.CreateJoint(&def);
    } else if (what == "distance") {
      size_t a, b;
      float ax, ay, bx, by;
      words >> a >> b >> ax >> ay >> bx >> by;
      b2DistanceJointDef def;
      def.Initialize(bodies.at(a), bodies.at(b), b2Vec2(ax, ay), b2Vec2(bx, by));
      world.CreateJoint(&def);
    } else if (what == "prismatic") {
      size_t a, b;
      float x, y, axisX, axisY, lower, upper;
      words >> a >> b >> x >> y >> axisX >> axisY >> lower >> upper;
      b2PrismaticJointDef def;
      def.Initialize(bodies.at(a), bodies.at(b), b2Vec2(x, y), b2Vec2(axisX, axisY));
      def.enableLimit = true;
      def.lowerTranslation = lower;
      def.upperTranslation = upper;
      world.CreateJoint(&def);
    } else if (what == "weld") {
      size_t a, b;
      float x, y;
      words >> a >> b >> x >> y;
      b2WeldJointDef def;
      def.Initialize(bodies.at(a), bodies.at(b), b2Vec2(x, y));
      world.CreateJoint(&def);
    } else if (what == "pulley") {
      size_t a, b;
      float v[8], ratio;
      words >> a >> b;
      for (float& f : v) words >> f;
      words >> ratio;
      b2PulleyJointDef def;
      def.Initialize(bodies.at(a), bodies.at(b), b2Vec2(v[0], v[1]), b2Vec2(v[2], v[3]), b2Vec2(v[4], v[5]),
                     b2Vec2(v[6], v[7]), ratio);
      world.CreateJoint(&def);
    } else {
      std::fprintf(stderr, "unknown scene line: %s\n", line.c_str());
      return 2;
    }
  }
#ifdef ZYR_ENGINE_STEP
  owner.SetThreads(threads);
#else
  (void)threads;
#endif
  for (int step = 1; step <= steps; ++step) {
#ifdef ZYR_ENGINE_STEP
    owner.Step(dt, 8, 3);
#else
    world.Step(dt, 8, 3);
#endif
    for (size_t i = 0; i < bodies.size(); ++i) {
      const b2Body* b = bodies[i];
      std::printf("%d %zu %.9g %.9g %.9g %.9g %.9g %.9g\n", step, i, b->GetPosition().x, b->GetPosition().y,
                  b->GetAngle(), b->GetLinearVelocity().x, b->GetLinearVelocity().y, b->GetAngularVelocity());
    }
  }
  return 0;
}
