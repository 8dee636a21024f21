#include "engine/3d/scene.h"

#include "engine/render/display_state.h"
#include "engine/render/render_state.h"

namespace ZYR {

namespace {

// A registry that frees what it still holds when the process ends: camera 1 is made again at
// every reset, so a process that resets the engine and exits without its clean-up still owns it.
template <class T>
struct OwningRegistry {
  explicit OwningRegistry(uint32_t buckets) : registry(buckets) {}
  ~OwningRegistry() { registry.DeleteAll(); }
  cIDRegistry<T> registry;
};

}  // namespace

cIDRegistry<cCamera3D>& Cameras() {
  static OwningRegistry<cCamera3D> cameras(32);
  return cameras.registry;
}

cIDRegistry<cPointLight>& PointLights() {
  static OwningRegistry<cPointLight> lights(64);
  return lights.registry;
}

cIDRegistry<cDirectionalLight>& DirectionalLights() {
  static OwningRegistry<cDirectionalLight> lights(64);
  return lights.registry;
}

void CreateDefaultCamera3D() {
  delete Cameras().RemoveItem(1);
  auto* camera = new cCamera3D;
  camera->position = {0, 10, -20};
  Quat::LookAlong(Vec3{} - camera->position, 0, &camera->rotation);
  Cameras().AddItem(camera, 1);
}

void DeleteCamerasAndLights() {
  Cameras().DeleteAll();
  PointLights().DeleteAll();
  DirectionalLights().DeleteAll();
}

void ResetCamerasAndLights() {
  DeleteCamerasAndLights();
  CreateDefaultCamera3D();
}

Mat4 CameraViewMatrix(const cCamera3D& camera) {
  float r[3][3];
  camera.rotation.ToMatrix(r);
  // The inverse rotation is the transpose; then the camera's position moved to the origin.
  Mat4 v = Mat4::Identity();
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) v.at(row, col) = r[col][row];
  const Vec3& p = camera.position;
  for (int row = 0; row < 3; ++row) v.at(row, 3) = -(r[0][row] * p.x + r[1][row] * p.y + r[2][row] * p.z);
  return v;
}

Mat4 PerspectiveMatrix() {
  const DisplayState& d = Display();
  const float aspect = d.deviceWidth > 0 && d.deviceHeight > 0
                           ? static_cast<float>(d.deviceWidth) / static_cast<float>(d.deviceHeight)
                           : 1.0f;
  return Mat4::Perspective(d.fieldOfView, aspect, d.nearRange, d.farRange);
}

void ProjectionSettingsChanged() { Renderer::SetProjectionMatrix(PerspectiveMatrix()); }

namespace {

// The whole window, borders included, spans the clip range: these are its virtual extents.
void ScreenSpan(float* width, float* height, float* bx, float* by) {
  const DisplayState& d = Display();
  *bx = d.borderX;
  *by = d.borderY;
  *width = 2 * d.borderX + static_cast<float>(d.virtualWidth);
  *height = 2 * d.borderY + static_cast<float>(d.virtualHeight);
}

// Clip-space x / w and y / w of a world point; false when there is no camera 1 or the point is
// in the camera's plane.
bool Project(float x, float y, float z, float* nx, float* ny) {
  const cCamera3D* camera = Cameras().GetItem(1);
  if (!camera) return false;
  const Vec3 local = camera->rotation.RotateInverse(Vec3{x, y, z} - camera->position);
  const Mat4 p = PerspectiveMatrix();
  const float cx = p.at(0, 0) * local.x + p.at(0, 1) * local.y + p.at(0, 2) * local.z + p.at(0, 3);
  const float cy = p.at(1, 0) * local.x + p.at(1, 1) * local.y + p.at(1, 2) * local.z + p.at(1, 3);
  const float cw = p.at(3, 0) * local.x + p.at(3, 1) * local.y + p.at(3, 2) * local.z + p.at(3, 3);
  if (cw == 0) return false;
  *nx = cx / cw;
  *ny = cy / cw;
  return true;
}

}  // namespace

float ScreenXFrom3D(float x, float y, float z) {
  float w, h, bx, by, nx = 0, ny = 0;
  ScreenSpan(&w, &h, &bx, &by);
  Project(x, y, z, &nx, &ny);
  return ((nx + 1) * 0.5f) * w - bx;
}

float ScreenYFrom3D(float x, float y, float z) {
  float w, h, bx, by, nx = 0, ny = 0;
  ScreenSpan(&w, &h, &bx, &by);
  Project(x, y, z, &nx, &ny);
  return (1 - (ny + 1) * 0.5f) * h - by;
}

Vec3 DirectionFromScreen(float px, float py) {
  float w, h, bx, by;
  ScreenSpan(&w, &h, &bx, &by);
  const float nx = (px + bx) / w * 2 - 1;
  const float ny = (1 - (py + by) / h) * 2 - 1;
  const Mat4 p = PerspectiveMatrix();
  const Vec3 local{nx / p.at(0, 0), ny / p.at(1, 1), 1 / p.at(3, 2)};
  const cCamera3D* camera = Cameras().GetItem(1);
  Vec3 d = camera ? camera->rotation.Rotate(local) : local;
  const float len = d.Length();
  return len > 0 ? d * (1 / len) : Vec3{0, 0, 1};
}

}  // namespace ZYR
