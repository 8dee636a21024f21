// Camera, light and 3D projection commands.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/3d/scene.h"
#include "engine/3d/commands_3d.h"
#include "engine/commands/command_lists.h"
#include "engine/core/report.h"
#include "engine/render/display_state.h"

namespace ZYR {

namespace {

// The ID checks of creating a light of `kind` ("point light", "directional light").
template <class T>
bool LightIdUsable(cIDRegistry<T>& registry, int id, const char* kind) {
  // The prefix is built once so both failures name the same kind and ID; for example, id 5 and
  // kind "point light" give "Failed to create point light 5".
  const std::string lead = std::string("Failed to create ") + kind + " " + std::to_string(id);
  // Zero and negative IDs are both refused here.
  if (id <= 0) {
    Error(lead + ", ID must be greater than 0");
    return false;
  }
  // A light already stored under the ID is left untouched rather than replaced.
  if (registry.GetItem(id)) {
    Error(lead + " - ID already exists");
    return false;
  }
  return true;
}

// Returns the camera, or null after reporting. The message is failure, then the ID, then missing,
// so each failure text ends in a space; for example, id 3 gives "Failed to set position for camera
// 3 - camera does not exist".
cCamera3D* FindCamera(int id, const char* failure, const char* missing = " - camera does not exist") {
  cCamera3D* c = Cameras().GetItem(id);
  if (!c) Error(failure + std::to_string(id) + missing);
  return c;
}

// The same lookup-or-report pattern as FindCamera, shared by the point and directional light
// registries through the template.
template <class T>
T* FindLight(cIDRegistry<T>& registry, int id, const char* failure) {
  T* l = registry.GetItem(id);
  if (!l) Error(failure + std::to_string(id) + " - light does not exist");
  return l;
}

// Maps an integer channel to 0..1 after clamping it to 0..255, so 300 gives 1.0, -5 gives 0.0 and
// 128 gives about 0.502.
float Channel(int c) { return static_cast<float>(std::clamp(c, 0, 255)) / 255.0f; }

// A unit copy of (x, y, z); false for a direction without length (the caller keeps the old one).
bool UnitDirection(float x, float y, float z, Vec3* out) {
  const Vec3 d{x, y, z};
  const float len = d.Length();
  // The negated comparison also rejects a NaN length, and isfinite rejects an infinite one. This
  // way out is written only when 1/len is a usable scale; for example, (3, 0, 4) has length 5 and
  // becomes (0.6, 0, 0.8).
  if (!(len > 0.0f) || !std::isfinite(len)) return false;
  *out = d * (1 / len);
  return true;
}

}  // namespace

// ---- Projection settings --------------------------------------------------------------------

void SetCameraRange(int, float nearRange, float farRange) {
  // The camera ID is ignored because the range lives in display state. Both bounds are checked
  // before either is stored, so a rejected call leaves the old range intact.
  if (nearRange <= 0) {
    Error("Failed to set cmaera range, near value must be greater than 0.");
    return;
  }
  if (nearRange >= farRange) {
    Error("Failed to set cmaera range, near value must be less than far value.");
    return;
  }
  Display().nearRange = nearRange;
  Display().farRange = farRange;
  // Called once, after both values are stored, so it never sees only half of the new pair.
  ProjectionSettingsChanged();
}

// Like the range, the field of view is display state and the camera ID is ignored. Only values
// strictly between 0 and 180 degrees are kept.
void SetCameraFOV(int, float degrees) {
  if (degrees <= 0) {
    Error("Failed to set cmaera field of view, value must be greater than 0.");
    return;
  }
  // A field of view of 180 degrees or more has no perspective matrix (tan of 90 degrees).
  if (degrees >= 180) {
    Error("Failed to set cmaera field of view, value must be less than 180.");
    return;
  }
  Display().fieldOfView = degrees;
  ProjectionSettingsChanged();
}

// ---- Camera ---------------------------------------------------------------------------------

void SetCameraPosition(int id, float x, float y, float z) {
  if (cCamera3D* c = FindCamera(id, "Failed to set position for camera ")) c->position = {x, y, z};
}
void SetCameraRotationQuat(int id, float w, float x, float y, float z) {
  // The four numbers are stored as given, w first, with no normalising here.
  if (cCamera3D* c = FindCamera(id, "Failed to set rotation quat for camera ")) c->rotation = {w, x, y, z};
}
void SetCameraRotation(int id, float x, float y, float z) {
  // Quat::FromEuler builds a fresh rotation, which replaces the current one instead of adding to
  // it.
  if (cCamera3D* c = FindCamera(id, "Failed to set rotation for camera ")) c->rotation = Quat::FromEuler(x, y, z);
}

namespace {
void MoveCamera(int id, const char* failure, const char* missing, const Vec3& axis, float amount) {
  // The axis is first turned by the camera's current rotation, so a move goes along the camera's
  // own axis and not the world's. The amount scales that turned axis directly.
  if (cCamera3D* c = FindCamera(id, failure, missing)) c->position = c->position + c->rotation.Rotate(axis) * amount;
}
void RotateCamera(int id, const char* failure, const Vec3& axis, float degrees, bool local) {
  cCamera3D* c = FindCamera(id, failure);
  if (!c) return;
  const Quat turn = Quat::AxisAngle(axis, degrees);
  // Local turns are multiplied on the right of the current rotation and global turns on the left.
  // The order matters because quaternion products do not commute.
  c->rotation = local ? c->rotation * turn : turn * c->rotation;
}
// Reads one value through the supplied function. A missing camera yields 0 after the error, so 0
// can't by itself signal that the camera is absent.
float CameraValue(int id, const char* failure, float (*read)(const cCamera3D&)) {
  const cCamera3D* c = FindCamera(id, failure);
  return c ? read(*c) : 0.0f;
}
// The same suffix as FindCamera's default. The local X and Y moves pass it, while the local Z move
// passes its own capitalised wording.
constexpr char kCamera[] = " - camera does not exist";
}  // namespace

void MoveCameraLocalX(int id, float a) { MoveCamera(id, "Failed to set move local x for camera ", kCamera, {1, 0, 0}, a); }
void MoveCameraLocalY(int id, float a) { MoveCamera(id, "Failed to set move local y for camera ", kCamera, {0, 1, 0}, a); }
void MoveCameraLocalZ(int id, float a) {
  MoveCamera(id, "Failed to set move local z for camera ", " - Camera does not exist", {0, 0, 1}, a);
}
void RotateCameraLocalX(int id, float d) { RotateCamera(id, "Failed to set rotate local x for camera ", {1, 0, 0}, d, true); }
void RotateCameraLocalY(int id, float d) { RotateCamera(id, "Failed to set rotate local y for camera ", {0, 1, 0}, d, true); }
void RotateCameraLocalZ(int id, float d) { RotateCamera(id, "Failed to set rotate local z for camera ", {0, 0, 1}, d, true); }
void RotateCameraGlobalX(int id, float d) { RotateCamera(id, "Failed to set rotate global x for camera ", {1, 0, 0}, d, false); }
void RotateCameraGlobalY(int id, float d) { RotateCamera(id, "Failed to set rotate global y for camera ", {0, 1, 0}, d, false); }
void RotateCameraGlobalZ(int id, float d) { RotateCamera(id, "Failed to set rotate global z for camera ", {0, 0, 1}, d, false); }

float GetCameraX(int id) { return CameraValue(id, "Failed to get x for camera ", [](const cCamera3D& c) { return c.position.x; }); }
float GetCameraY(int id) { return CameraValue(id, "Failed to get y for camera ", [](const cCamera3D& c) { return c.position.y; }); }
float GetCameraZ(int id) { return CameraValue(id, "Failed to get z for camera ", [](const cCamera3D& c) { return c.position.z; }); }
float GetCameraAngleX(int id) {
  // The angles are derived from the stored quaternion on each call. One orientation has several
  // Euler forms, so these can differ from the values that were passed to SetCameraRotation.
  return CameraValue(id, "Failed to get angle x for camera ", [](const cCamera3D& c) { return EulerDegrees(c.rotation).x; });
}
float GetCameraAngleY(int id) {
  return CameraValue(id, "Failed to get angle y for camera ", [](const cCamera3D& c) { return EulerDegrees(c.rotation).y; });
}
float GetCameraAngleZ(int id) {
  return CameraValue(id, "Failed to get angle z for camera ", [](const cCamera3D& c) { return EulerDegrees(c.rotation).z; });
}
float GetCameraQuatW(int id) { return CameraValue(id, "Failed to get quat w for camera ", [](const cCamera3D& c) { return c.rotation.w; }); }
float GetCameraQuatX(int id) { return CameraValue(id, "Failed to get quat x for camera ", [](const cCamera3D& c) { return c.rotation.x; }); }
float GetCameraQuatY(int id) { return CameraValue(id, "Failed to get quat y for camera ", [](const cCamera3D& c) { return c.rotation.y; }); }
float GetCameraQuatZ(int id) { return CameraValue(id, "Failed to get quat z for camera ", [](const cCamera3D& c) { return c.rotation.z; }); }

// The first three arguments are a world point, not a direction: the direction used is that point
// minus the camera position.
void SetCameraLookAt(int id, float x, float y, float z, float roll) {
  // A target at the camera's own position gives no direction: the rotation stays as it was.
  if (cCamera3D* c = FindCamera(id, "Failed to set look at for camera ")) Quat::LookAlong(Vec3{x, y, z} - c->position, roll, &c->rotation);
}

// ---- Lights ---------------------------------------------------------------------------------

void CreatePointLight(int id, float x, float y, float z, float radius, int r, int g, int b) {
  // Light creation takes a caller-chosen ID only; no form here picks a free ID.
  if (!LightIdUsable(PointLights(), id, "point light")) return;
  auto* l = new cPointLight;
  l->position = {x, y, z};
  l->radius = radius;
  l->r = Channel(r), l->g = Channel(g), l->b = Channel(b);
  // The light is added only after all its fields are set.
  PointLights().AddItem(l, id);
}
// Returns 1 or 0 and reports nothing for a missing ID, unlike the setters.
int GetPointLightExists(int id) { return PointLights().GetItem(id) ? 1 : 0; }
// The registry hands back the removed light, and this command frees it.
void DeletePointLight(int id) { delete PointLights().RemoveItem(id); }
void ClearPointLights() { PointLights().DeleteAll(); }
void SetPointLightPosition(int id, float x, float y, float z) {
  if (cPointLight* l = FindLight(PointLights(), id, "Failed to set position for point light ")) l->position = {x, y, z};
}
void SetPointLightColor(int id, int r, int g, int b) {
  if (cPointLight* l = FindLight(PointLights(), id, "Failed to set color for point light "))
    l->r = Channel(r), l->g = Channel(g), l->b = Channel(b);
}
void SetPointLightRadius(int id, float radius) {
  // The radius is stored without a range check.
  if (cPointLight* l = FindLight(PointLights(), id, "Failed to set radius for point light ")) l->radius = radius;
}

void CreateDirectionalLight(int id, float x, float y, float z, int r, int g, int b) {
  if (!LightIdUsable(DirectionalLights(), id, "directional light")) return;
  auto* l = new cDirectionalLight;
  // A zero direction has no unit copy: the light keeps shining straight down.
  UnitDirection(x, y, z, &l->direction);
  // The colour is set whether or not the direction above was accepted.
  l->r = Channel(r), l->g = Channel(g), l->b = Channel(b);
  DirectionalLights().AddItem(l, id);
}
int GetDirectionalLightExists(int id) { return DirectionalLights().GetItem(id) ? 1 : 0; }
void DeleteDirectionalLight(int id) { delete DirectionalLights().RemoveItem(id); }
void ClearDirectionalLights() { DirectionalLights().DeleteAll(); }
void SetDirectionalLightDirection(int id, float x, float y, float z) {
  // A zero or non-finite direction is dropped silently: no error is reported and the previous
  // direction stays.
  if (cDirectionalLight* l = FindLight(DirectionalLights(), id, "Failed to set direction for directional light "))
    UnitDirection(x, y, z, &l->direction);
}
void SetDirectionalLightColor(int id, int r, int g, int b) {
  if (cDirectionalLight* l = FindLight(DirectionalLights(), id, "Failed to set color for directional light "))
    l->r = Channel(r), l->g = Channel(g), l->b = Channel(b);
}

// ---- Projection -----------------------------------------------------------------------------

float GetScreenXFrom3D(float x, float y, float z) { return ScreenXFrom3D(x, y, z); }
float GetScreenYFrom3D(float x, float y, float z) { return ScreenYFrom3D(x, y, z); }
// Each call recomputes the whole direction and returns one component, so reading x, y and z costs
// three computations.
float Get3DVectorXFromScreen(float x, float y) { return DirectionFromScreen(x, y).x; }
float Get3DVectorYFromScreen(float x, float y) { return DirectionFromScreen(x, y).y; }
float Get3DVectorZFromScreen(float x, float y) { return DirectionFromScreen(x, y).z; }

namespace {

// Fixed command numbers pair with these functions; the numbers are the key by which a command is
// dispatched.
const CommandInfo kScene3DCommands[] = {
    ZYR_COMMAND(1145, GetScreenXFrom3D),
    ZYR_COMMAND(1146, GetScreenYFrom3D),
    ZYR_COMMAND(1147, Get3DVectorXFromScreen),
    ZYR_COMMAND(1148, Get3DVectorYFromScreen),
    ZYR_COMMAND(1149, Get3DVectorZFromScreen),
    ZYR_COMMAND(1172, SetCameraPosition),
    ZYR_COMMAND(1173, SetCameraRotationQuat),
    ZYR_COMMAND(1174, SetCameraRotation),
    ZYR_COMMAND(1175, MoveCameraLocalX),
    ZYR_COMMAND(1176, MoveCameraLocalY),
    ZYR_COMMAND(1177, MoveCameraLocalZ),
    ZYR_COMMAND(1178, RotateCameraLocalX),
    ZYR_COMMAND(1179, RotateCameraLocalY),
    ZYR_COMMAND(1180, RotateCameraLocalZ),
    ZYR_COMMAND(1181, RotateCameraGlobalX),
    ZYR_COMMAND(1182, RotateCameraGlobalY),
    ZYR_COMMAND(1183, RotateCameraGlobalZ),
    ZYR_COMMAND(1184, GetCameraX),
    ZYR_COMMAND(1185, GetCameraY),
    ZYR_COMMAND(1186, GetCameraZ),
    ZYR_COMMAND(1187, GetCameraAngleX),
    ZYR_COMMAND(1188, GetCameraAngleY),
    ZYR_COMMAND(1189, GetCameraAngleZ),
    ZYR_COMMAND(1190, GetCameraQuatW),
    ZYR_COMMAND(1191, GetCameraQuatX),
    ZYR_COMMAND(1192, GetCameraQuatY),
    ZYR_COMMAND(1193, GetCameraQuatZ),
    ZYR_COMMAND(1194, SetCameraLookAt),
    ZYR_COMMAND(1195, SetCameraRange),
    ZYR_COMMAND(1196, SetCameraFOV),
    ZYR_COMMAND(1197, CreatePointLight),
    ZYR_COMMAND(1198, GetPointLightExists),
    ZYR_COMMAND(1199, DeletePointLight),
    ZYR_COMMAND(1200, ClearPointLights),
    ZYR_COMMAND(1201, SetPointLightPosition),
    ZYR_COMMAND(1202, SetPointLightColor),
    ZYR_COMMAND(1203, SetPointLightRadius),
    ZYR_COMMAND(1204, CreateDirectionalLight),
    ZYR_COMMAND(1205, GetDirectionalLightExists),
    ZYR_COMMAND(1206, DeleteDirectionalLight),
    ZYR_COMMAND(1207, ClearDirectionalLights),
    ZYR_COMMAND(1208, SetDirectionalLightDirection),
    ZYR_COMMAND(1209, SetDirectionalLightColor),
};

}  // namespace

std::span<const CommandInfo> Scene3DCommands() { return kScene3DCommands; }

}  // namespace ZYR
