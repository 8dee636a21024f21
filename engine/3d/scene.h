// Cameras, lights and the projection between the 3D world and the screen.
//
// Camera 1 is the only camera that draws and projects; the others are stored. Only point light
// 1 and directional light 1 reach the built-in shaders. A directional light's direction is kept
// unit length: a zero direction is refused and the previous one kept, so no NaN reaches a
// shader. The projection settings (field of view, near and far range) live in the display state,
// which loads the perspective matrix whenever the display is recomputed.
#pragma once
#include "engine/3d/vec3.h"
#include "engine/core/id_registry.h"

namespace ZYR {

struct cCamera3D {
  Vec3 position;
  Quat rotation;
};

struct cPointLight {
  Vec3 position;
  float r = 1, g = 1, b = 1;
  float radius = 0;
};

struct cDirectionalLight {
  Vec3 direction{0, -1, 0};
  float r = 1, g = 1, b = 1;
};

cIDRegistry<cCamera3D>& Cameras();
cIDRegistry<cPointLight>& PointLights();
cIDRegistry<cDirectionalLight>& DirectionalLights();

// Camera 1 at (0, 10, -20) looking at the origin (replacing one that exists).
void CreateDefaultCamera3D();
// Every camera and light gone, camera 1 made again.
void ResetCamerasAndLights();
void DeleteCamerasAndLights();

// The view matrix of a camera: the world turned into its space (it looks along +z).
Mat4 CameraViewMatrix(const cCamera3D& camera);
// The perspective matrix of the current settings, with the window's aspect.
Mat4 PerspectiveMatrix();
// Loads the perspective into the renderer after a change of field of view or range.
void ProjectionSettingsChanged();

// Screen position (virtual units, borders included) of a world point seen by camera 1; the
// centre of the screen when there is no camera 1.
float ScreenXFrom3D(float x, float y, float z);
float ScreenYFrom3D(float x, float y, float z);
// The unit direction from camera 1 through a screen point.
Vec3 DirectionFromScreen(float x, float y);

}  // namespace ZYR
