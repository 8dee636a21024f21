// 3D object commands: the five primitives, loading, clones and instances, deletion, transform,
// appearance and render-state settings and their getters.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/3d/object_loader.h"
#include "engine/3d/object_manager.h"
#include "engine/3d/primitives.h"
#include "engine/3d/commands_3d.h"
#include "engine/commands/command_lists.h"
#include "engine/core/report.h"
#include "engine/image/image_registry.h"
#include "engine/render/shader_registry.h"

namespace ZYR {

namespace {

// The object, or null after reporting `failure` + ID + " - object does not exist".
cObject3D* Find(int id, const char* failure) {
  // Any ID the 3D object registry does not hold gives null.
  cObject3D* o = Objects3D().GetItem(id);
  // The failure leads end in a space: Find(7, "Failed to clone object ") reports "Failed to clone
  // object 7 - object does not exist".
  if (!o) Error(failure + std::to_string(id) + " - object does not exist");
  return o;
}

// The ID checks of every creation form with a chosen ID.
bool IdUsable(int id, const char* failure, const char* zeroLead = "Failed to create object ") {
  // Zero and negative IDs are refused before the registry is checked, with zeroLead as the message
  // lead. So a box with ID -3 reports "Failed to create object -3, ID must be greater than 0".
  if (id <= 0) {
    Error(zeroLead + std::to_string(id) + ", ID must be greater than 0");
    return false;
  }
  // An ID already in use is never replaced; the existing object must be deleted first.
  if (Objects3D().GetItem(id)) {
    Error(failure + std::to_string(id) + " - ID already exists");
    return false;
  }
  return true;
}

// Runs `create` with the next free ID; that ID when it made an object, else 0.
template <class Create>
int CreateWithFreeId(const char* noneMessage, Create create) {
  // A free ID of 0 is taken to mean that none is left.
  const int id = static_cast<int>(Objects3D().GetFreeID());
  if (id == 0) {
    Error(noneMessage);
    return 0;
  }
  // The chosen-ID form runs its own checks and reports its own errors. IdUsable therefore runs
  // again on the free ID.
  create(id);
  // The creation forms return nothing, so success is judged by whether an object now exists under
  // the ID. For example, a sphere whose builder reports a problem leaves nothing and yields 0.
  return Objects3D().GetItem(id) ? id : 0;
}

// Registers a new object holding `mesh` (when the mesh is refused the error is reported and the
// object is not made).
bool CreateWithMesh(int id, MeshSource mesh) {
  auto* o = new cObject3D;
  // SetMesh returns an empty string on success and the problem text otherwise.
  std::string problem = o->SetMesh(std::move(mesh));
  if (!problem.empty()) {
    // On refusal the object was never registered, so it is deleted here.
    delete o;
    Error(problem);
    return false;
  }
  // Registration comes only after the mesh is accepted, so a refused mesh never leaves an object
  // under the ID.
  AddObject3D(o, id);
  return true;
}

// `built` is the builder's message: non-empty means the build failed, the error is reported and
// the mesh is ignored.
bool CreatePrimitive(int id, const std::string& built, MeshSource& mesh) {
  if (!built.empty()) {
    Error(built);
    return false;
  }
  // The caller's mesh is moved from and must not be used afterwards.
  return CreateWithMesh(id, std::move(mesh));
}

// Each lead ends in a space so that the ID follows it directly in the message.
constexpr char kBox[] = "Failed to create box object ";
constexpr char kSphere[] = "Failed to create sphere object ";
constexpr char kCone[] = "Failed to create cone object ";
constexpr char kCylinder[] = "Failed to create cylinder object ";
constexpr char kPlane[] = "Failed to create plane object ";
// This lead serves every transform setter, including rotation, scale, moves and turns. All their
// errors read "Failed to set position for object N".
constexpr char kSetPosition[] = "Failed to set position for object ";
constexpr char kGetPosition[] = "Failed to get position for object ";
constexpr char kGetRotation[] = "Failed to get rotation for object ";
// This lead serves every render-state setter and the integer getters below, whatever they set or
// read.
constexpr char kLightMode[] = "Failed to set light mode for object ";

}  // namespace

// ---- Creation -------------------------------------------------------------------------------

void CreateObjectBox(int id, float w, float h, float d) {
  // The box and plane builders return no message, so SetMesh is the only check on their meshes.
  if (!IdUsable(id, kBox)) return;
  MeshSource m;
  BuildBox(w, h, d, &m);
  CreateWithMesh(id, std::move(m));
}
int CreateObjectBox(float w, float h, float d) {
  // The lambda captures by reference, which works because it runs inside this call while the
  // arguments are still alive.
  return CreateWithFreeId("Failed to create box object - No free IDs found", [&](int id) { CreateObjectBox(id, w, h, d); });
}

void CreateObjectSphere(int id, float diameter, int rows, int columns) {
  if (!IdUsable(id, kSphere)) return;
  MeshSource m;
  // The sphere, cone and cylinder builders return a problem text, which is empty on success.
  std::string built = BuildSphere(diameter, rows, columns, &m);
  CreatePrimitive(id, built, m);
}
int CreateObjectSphere(float diameter, int rows, int columns) {
  return CreateWithFreeId("Failed to create sphere object - No free IDs found", [&](int id) { CreateObjectSphere(id, diameter, rows, columns); });
}

void CreateObjectCone(int id, float height, float diameter, int segments) {
  if (!IdUsable(id, kCone)) return;
  MeshSource m;
  std::string built = BuildCone(height, diameter, segments, &m);
  CreatePrimitive(id, built, m);
}
int CreateObjectCone(float height, float diameter, int segments) {
  return CreateWithFreeId("Failed to create cone object - No free IDs found", [&](int id) { CreateObjectCone(id, height, diameter, segments); });
}

void CreateObjectCylinder(int id, float height, float diameter, int segments) {
  if (!IdUsable(id, kCylinder)) return;
  MeshSource m;
  std::string built = BuildCylinder(height, diameter, segments, &m);
  CreatePrimitive(id, built, m);
}
int CreateObjectCylinder(float height, float diameter, int segments) {
  return CreateWithFreeId("Failed to create cylinder object - No free IDs found", [&](int id) { CreateObjectCylinder(id, height, diameter, segments); });
}

void CreateObjectPlane(int id, float w, float h) {
  if (!IdUsable(id, kPlane)) return;
  MeshSource m;
  BuildPlane(w, h, &m);
  CreateWithMesh(id, std::move(m));
}
int CreateObjectPlane(float w, float h) {
  return CreateWithFreeId("Failed to create plane object - No free IDs found", [&](int id) { CreateObjectPlane(id, w, h); });
}

void LoadObject(int id, const char* file, float height) {
  // Both leads are the same, so an ID of 0 reads "Failed to load object 0, ID must be greater than
  // 0".
  if (!IdUsable(id, "Failed to load object ", "Failed to load object ")) return;
  auto* o = new cObject3D;
  // The object is registered before its mesh is loaded.
  AddObject3D(o, id);
  LoadObjectMesh(o, file, height);
}
// Height 0 is passed whenever none is given; the free-ID form does the same.
void LoadObject(int id, const char* file) { LoadObject(id, file, 0.0f); }
int LoadObject(const char* file, float height) {
  return CreateWithFreeId("Failed to load object - No free IDs found", [&](int id) { LoadObject(id, file, height); });
}
int LoadObject(const char* file) { return LoadObject(file, 0.0f); }

void CloneObject(int newId, int sourceId) {
  // The source is checked first. If it is missing, IdUsable never runs, so only one error is
  // reported.
  cObject3D* from = Find(sourceId, "Failed to clone object ");
  if (!from || !IdUsable(newId, "Failed to clone object ")) return;
  auto* o = new cObject3D;
  o->CopySettings(*from);
  // A missing or empty source mesh is not rebuilt.
  if (from->mesh && !from->mesh->Empty()) {
    // An own copy of the mesh, built again from the kept source (it passed the checks once).
    MeshSource copy = from->mesh->Source();
    o->mesh = std::make_shared<cMesh3D>();
    o->mesh->Build(std::move(copy));
  }
  // Registration comes only after the mesh copy is built.
  AddObject3D(o, newId);
}
int CloneObject(int sourceId) {
  // The source is checked before a free ID is taken. So a missing source is reported without a "No
  // free IDs" error and without creating anything.
  if (!Find(sourceId, "Failed to clone object ")) return 0;
  return CreateWithFreeId("Failed to clone object - No free IDs found", [&](int id) { CloneObject(id, sourceId); });
}

// The object an instance can be made of, or null after reporting why not.
cObject3D* InstanceSource(int sourceId) {
  cObject3D* from = Find(sourceId, "Failed to instance object ");
  // Only a non-instance can be a source, so an instance never has another instance as its source.
  if (from && from->isInstance) {
    // This message uses its own lead rather than the "Failed to instance object " lead used for a
    // missing source.
    Error("Failed to create an instance of object " + std::to_string(sourceId) + " - object is already an instance");
    return nullptr;
  }
  return from;
}

void InstanceObject(int newId, int sourceId) {
  cObject3D* from = InstanceSource(sourceId);
  if (!from || !IdUsable(newId, "Failed to instance object ")) return;
  auto* o = new cObject3D;
  o->CopySettings(*from);
  o->mesh = from->mesh;  // shared: it stays alive for the instance when the source goes
  // The flag makes InstanceSource refuse this object as a source.
  o->isInstance = true;
  AddObject3D(o, newId);
}
int InstanceObject(int sourceId) {
  // The source is checked up front, as in CloneObject, so that no free ID is requested for a
  // source that cannot be used.
  if (!InstanceSource(sourceId)) return 0;
  return CreateWithFreeId("Failed to instance object - No free IDs found", [&](int id) { InstanceObject(id, sourceId); });
}

void DeleteObject(int id) { DeleteObject3D(id); }
// No error is reported for an unknown ID, unlike the getters that go through Find.
int GetObjectExists(int id) { return Objects3D().GetItem(id) ? 1 : 0; }

// ---- Transform ------------------------------------------------------------------------------

void SetObjectPosition(int id, float x, float y, float z) {
  if (cObject3D* o = Find(id, kSetPosition)) {
    // Each setter that writes the position or rotation directly calls TransformChanged afterwards.
    o->position = {x, y, z};
    o->TransformChanged();
  }
}
void SetObjectRotation(int id, float x, float y, float z) {
  if (cObject3D* o = Find(id, kSetPosition)) {
    // Euler angles in (x, y, z) order become a quaternion; the angle getters read back through
    // EulerDegrees.
    o->rotation = Quat::FromEuler(x, y, z);
    o->TransformChanged();
  }
}
void SetObjectRotationQuat(int id, float w, float x, float y, float z) {
  if (cObject3D* o = Find(id, kSetPosition)) {
    // The quaternion is stored as given, in w, x, y, z order, with no normalising here.
    o->rotation = {w, x, y, z};
    o->TransformChanged();
  }
}
void SetObjectScale(int id, float x, float y, float z) {
  // Scale goes through SetScale instead of writing a field and calling TransformChanged here.
  if (cObject3D* o = Find(id, kSetPosition)) o->SetScale(x, y, z);
}

namespace {
void MoveLocal(int id, const Vec3& axis, float amount) {
  if (cObject3D* o = Find(id, kSetPosition)) {
    // The axis is turned by the current rotation first. So MoveObjectLocalZ(id, 5) moves 5 units
    // along the object's rotated z axis, not the world's.
    o->position = o->position + o->rotation.Rotate(axis) * amount;
    o->TransformChanged();
  }
}
void RotateLocal(int id, const Vec3& axis, float degrees) {
  if (cObject3D* o = Find(id, kSetPosition)) {
    // Multiplying on the right applies the turn about the object's own axis.
    o->rotation = o->rotation * Quat::AxisAngle(axis, degrees);
    o->TransformChanged();
  }
}
void RotateGlobal(int id, const Vec3& axis, float degrees) {
  if (cObject3D* o = Find(id, kSetPosition)) {
    // Multiplying on the left applies the turn about the world axis instead.
    o->rotation = Quat::AxisAngle(axis, degrees) * o->rotation;
    o->TransformChanged();
  }
}
// All the float getters share this: a missing object gives 0 after the error.
float Get(int id, const char* failure, float (*read)(const cObject3D&)) {
  const cObject3D* o = Find(id, failure);
  return o ? read(*o) : 0.0f;
}
}  // namespace

void MoveObjectLocalX(int id, float amount) { MoveLocal(id, {1, 0, 0}, amount); }
void MoveObjectLocalY(int id, float amount) { MoveLocal(id, {0, 1, 0}, amount); }
void MoveObjectLocalZ(int id, float amount) { MoveLocal(id, {0, 0, 1}, amount); }
void RotateObjectLocalX(int id, float degrees) { RotateLocal(id, {1, 0, 0}, degrees); }
void RotateObjectLocalY(int id, float degrees) { RotateLocal(id, {0, 1, 0}, degrees); }
void RotateObjectLocalZ(int id, float degrees) { RotateLocal(id, {0, 0, 1}, degrees); }
void RotateObjectGlobalX(int id, float degrees) { RotateGlobal(id, {1, 0, 0}, degrees); }
void RotateObjectGlobalY(int id, float degrees) { RotateGlobal(id, {0, 1, 0}, degrees); }
void RotateObjectGlobalZ(int id, float degrees) { RotateGlobal(id, {0, 0, 1}, degrees); }

// The capture-free lambdas convert to the plain function pointer that Get takes.
float GetObjectX(int id) { return Get(id, kGetPosition, [](const cObject3D& o) { return o.position.x; }); }
float GetObjectY(int id) { return Get(id, kGetPosition, [](const cObject3D& o) { return o.position.y; }); }
float GetObjectZ(int id) { return Get(id, kGetPosition, [](const cObject3D& o) { return o.position.z; }); }
// Each angle getter converts the whole quaternion to Euler degrees and keeps one component, so
// reading all three converts three times.
float GetObjectAngleX(int id) { return Get(id, kGetRotation, [](const cObject3D& o) { return EulerDegrees(o.rotation).x; }); }
float GetObjectAngleY(int id) { return Get(id, kGetRotation, [](const cObject3D& o) { return EulerDegrees(o.rotation).y; }); }
float GetObjectAngleZ(int id) { return Get(id, kGetRotation, [](const cObject3D& o) { return EulerDegrees(o.rotation).z; }); }
float GetObjectQuatW(int id) { return Get(id, kGetRotation, [](const cObject3D& o) { return o.rotation.w; }); }
float GetObjectQuatX(int id) { return Get(id, kGetRotation, [](const cObject3D& o) { return o.rotation.x; }); }
float GetObjectQuatY(int id) { return Get(id, kGetRotation, [](const cObject3D& o) { return o.rotation.y; }); }
float GetObjectQuatZ(int id) { return Get(id, kGetRotation, [](const cObject3D& o) { return o.rotation.z; }); }

void SetObjectLookAt(int id, float x, float y, float z, float roll) {
  // The look direction is the target minus the object's position. TransformChanged runs only when
  // LookAlong returns true.
  cObject3D* o = Find(id, "Failed to set look at for object ");
  // Looking at its own position gives no direction: the rotation stays as it was.
  if (o && Quat::LookAlong(Vec3{x, y, z} - o->position, roll, &o->rotation)) o->TransformChanged();
}

// ---- Appearance and render states -----------------------------------------------------------

void SetObjectImage(int id, int imageId, int stage) {
  cObject3D* o = Find(id, "Failed to set image for object ");
  // Stages outside 0..7 (negative ones included) are ignored; an unknown image clears the stage.
  if (!o || stage < 0 || stage >= cObject3D::kStages) return;
  // An image ID of 0, or one the image registry does not hold, stores 0.
  o->images[stage] = imageId != 0 && Images().GetItem(imageId) ? imageId : 0;
}

void SetObjectShader(int id, int shaderId) {
  cObject3D* o = Find(id, "Failed to set shader for object ");
  if (!o) return;
  // Shader ID 0, or one the shader registry does not hold, drops the custom-shader flag and clears
  // shaderId without any error.
  cShader* shader = shaderId != 0 ? Shaders().GetItem(shaderId) : nullptr;
  if (!shader) {
    o->flags &= ~cObject3D::kCustomShader;
    o->shaderId = 0;
    return;
  }
  o->flags |= cObject3D::kCustomShader;
  o->shaderId = shaderId;
  // Without a mesh the attribute check is skipped; the shader is still set.
  if (!o->mesh) return;
  // The shader's attributes are walked with its first/next iteration. At the first attribute the
  // mesh lacks, one warning is given and the loop stops, so a call gives at most one warning.
  for (cShaderAttribute* a = shader->GetFirstAttribute(); a; a = shader->GetNextAttribute())
    if (!o->mesh->FindAttrib(a->name.GetStr())) {
      char buf[512];
      // snprintf truncates the message to fit the 512-byte buffer when the vertex file name is
      // long.
      std::snprintf(buf, sizeof buf,
                    "Shader \"%s\" requires vertex attributes that object %d does not provide, this shader may fail to display the object",
                    shader->GetVertexFile(), id);
      Warning(buf);
      break;
    }
}

void SetObjectColor(int id, int r, int g, int b, int a) {
  cObject3D* o = Find(id, "Failed to set color for object ");
  if (!o) return;
  const int c[4] = {r, g, b, a};
  // Each component is clamped to 0..255 before narrowing: 300 becomes 255 and -5 becomes 0.
  for (int i = 0; i < 4; ++i) o->color[i] = static_cast<uint8_t>(std::clamp(c[i], 0, 255));
}

void SetObjectLightMode(int id, int on) {
  if (cObject3D* o = Find(id, kLightMode)) {
    // Any non-zero `on` sets the flag; only 0 clears it.
    if (on) o->flags |= cObject3D::kLightMode;
    else o->flags &= ~cObject3D::kLightMode;
  }
}
void SetObjectDepthReadMode(int id, int mode) {
  // The mode is clamped to 0..8, so 12 stores 8 and -1 stores 0.
  if (cObject3D* o = Find(id, kLightMode)) o->depthReadMode = static_cast<uint8_t>(std::clamp(mode, 0, 8));
}
void SetObjectDepthWrite(int id, int on) {
  if (cObject3D* o = Find(id, kLightMode)) {
    if (on) o->flags |= cObject3D::kDepthWrite;
    else o->flags &= ~cObject3D::kDepthWrite;
  }
}
void SetObjectTransparency(int id, int mode) {
  // The mode is passed unchecked to SetTransparency, unlike the clamped modes around it.
  if (cObject3D* o = Find(id, kLightMode)) o->SetTransparency(mode);
}
void SetObjectCullMode(int id, int mode) {
  // The mode is clamped to 0..2, so any value above 2 stores 2.
  if (cObject3D* o = Find(id, kLightMode)) o->cullMode = static_cast<uint8_t>(std::clamp(mode, 0, 2));
}
void SetObjectVisible(int id, int on) {
  if (cObject3D* o = Find(id, kLightMode)) {
    if (on) o->flags |= cObject3D::kVisible;
    else o->flags &= ~cObject3D::kVisible;
  }
}

namespace {
// Every integer getter reports a missing object with the light-mode lead and returns 0.
int GetInt(int id, int (*read)(const cObject3D&)) {
  const cObject3D* o = Find(id, kLightMode);
  return o ? read(*o) : 0;
}
}  // namespace

int GetObjectDepthReadMode(int id) { return GetInt(id, [](const cObject3D& o) { return int{o.depthReadMode}; }); }
int GetObjectDepthWrite(int id) { return GetInt(id, [](const cObject3D& o) { return (o.flags & cObject3D::kDepthWrite) ? 1 : 0; }); }
int GetObjectTransparency(int id) { return GetInt(id, [](const cObject3D& o) { return int{o.transparency}; }); }
// This reads Visible() rather than testing the kVisible flag directly.
int GetObjectVisible(int id) { return GetInt(id, [](const cObject3D& o) { return o.Visible() ? 1 : 0; }); }
// This returns 1 like GetObjectExists, but it reports an error when the object is missing.
int GetObjectValid(int id) { return GetInt(id, [](const cObject3D&) { return 1; }); }

void SetObjectCollisionMode(int id, int mode) {
  cObject3D* o = Find(id, "Failed to set collision mode for object ");
  // Modes other than 0 and 1 are ignored without an error.
  if (o && (mode == 0 || mode == 1)) o->collisionMode = mode;
}

namespace {

// Each overloaded command is bound by a cast to its exact signature. The int-returning forms take
// a free ID and return it, or 0 on failure. Opcode 1142 binds GetObjectDepthReadMode a second
// time, beside 1139.
const CommandInfo kObject3DCommands[] = {
    ZYR_COMMAND_AS(973, "CreateObjectBox", static_cast<void (*)(int, float, float, float)>(&CreateObjectBox)),
    ZYR_COMMAND_AS(974, "CreateObjectBox", static_cast<int (*)(float, float, float)>(&CreateObjectBox)),
    ZYR_COMMAND_AS(1086, "CreateObjectSphere", static_cast<void (*)(int, float, int, int)>(&CreateObjectSphere)),
    ZYR_COMMAND_AS(1087, "CreateObjectSphere", static_cast<int (*)(float, int, int)>(&CreateObjectSphere)),
    ZYR_COMMAND_AS(1088, "CreateObjectCone", static_cast<void (*)(int, float, float, int)>(&CreateObjectCone)),
    ZYR_COMMAND_AS(1089, "CreateObjectCone", static_cast<int (*)(float, float, int)>(&CreateObjectCone)),
    ZYR_COMMAND_AS(1090, "CreateObjectCylinder", static_cast<void (*)(int, float, float, int)>(&CreateObjectCylinder)),
    ZYR_COMMAND_AS(1091, "CreateObjectCylinder", static_cast<int (*)(float, float, int)>(&CreateObjectCylinder)),
    ZYR_COMMAND_AS(1092, "CreateObjectPlane", static_cast<void (*)(int, float, float)>(&CreateObjectPlane)),
    ZYR_COMMAND_AS(1093, "CreateObjectPlane", static_cast<int (*)(float, float)>(&CreateObjectPlane)),
    ZYR_COMMAND_AS(1095, "LoadObject", static_cast<int (*)(const char*)>(&LoadObject)),
    ZYR_COMMAND_AS(1096, "LoadObject", static_cast<int (*)(const char*, float)>(&LoadObject)),
    ZYR_COMMAND_AS(1098, "LoadObject", static_cast<void (*)(int, const char*)>(&LoadObject)),
    ZYR_COMMAND_AS(1099, "LoadObject", static_cast<void (*)(int, const char*, float)>(&LoadObject)),
    ZYR_COMMAND_AS(1100, "CloneObject", static_cast<int (*)(int)>(&CloneObject)),
    ZYR_COMMAND_AS(1101, "CloneObject", static_cast<void (*)(int, int)>(&CloneObject)),
    ZYR_COMMAND_AS(1102, "InstanceObject", static_cast<int (*)(int)>(&InstanceObject)),
    ZYR_COMMAND_AS(1103, "InstanceObject", static_cast<void (*)(int, int)>(&InstanceObject)),
    ZYR_COMMAND(1104, GetObjectExists),
    ZYR_COMMAND(1105, DeleteObject),
    ZYR_COMMAND(1106, SetObjectPosition),
    ZYR_COMMAND(1107, SetObjectRotation),
    ZYR_COMMAND(1108, SetObjectRotationQuat),
    ZYR_COMMAND(1109, SetObjectScale),
    ZYR_COMMAND(1110, MoveObjectLocalX),
    ZYR_COMMAND(1111, MoveObjectLocalY),
    ZYR_COMMAND(1112, MoveObjectLocalZ),
    ZYR_COMMAND(1113, RotateObjectLocalX),
    ZYR_COMMAND(1114, RotateObjectLocalY),
    ZYR_COMMAND(1115, RotateObjectLocalZ),
    ZYR_COMMAND(1116, RotateObjectGlobalX),
    ZYR_COMMAND(1117, RotateObjectGlobalY),
    ZYR_COMMAND(1118, RotateObjectGlobalZ),
    ZYR_COMMAND(1119, GetObjectX),
    ZYR_COMMAND(1120, GetObjectY),
    ZYR_COMMAND(1121, GetObjectZ),
    ZYR_COMMAND(1122, GetObjectAngleX),
    ZYR_COMMAND(1123, GetObjectAngleY),
    ZYR_COMMAND(1124, GetObjectAngleZ),
    ZYR_COMMAND(1125, GetObjectQuatW),
    ZYR_COMMAND(1126, GetObjectQuatX),
    ZYR_COMMAND(1127, GetObjectQuatY),
    ZYR_COMMAND(1128, GetObjectQuatZ),
    ZYR_COMMAND(1129, SetObjectLookAt),
    ZYR_COMMAND(1130, SetObjectImage),
    ZYR_COMMAND(1131, SetObjectShader),
    ZYR_COMMAND(1132, SetObjectColor),
    ZYR_COMMAND(1133, SetObjectLightMode),
    ZYR_COMMAND(1134, SetObjectDepthReadMode),
    ZYR_COMMAND(1135, SetObjectDepthWrite),
    ZYR_COMMAND(1136, SetObjectTransparency),
    ZYR_COMMAND(1137, SetObjectCullMode),
    ZYR_COMMAND(1138, SetObjectVisible),
    ZYR_COMMAND(1139, GetObjectDepthReadMode),
    ZYR_COMMAND(1140, GetObjectDepthWrite),
    ZYR_COMMAND(1141, GetObjectTransparency),
    ZYR_COMMAND_AS(1142, "GetObjectDepthReadMode", &GetObjectDepthReadMode),
    ZYR_COMMAND(1143, GetObjectVisible),
    ZYR_COMMAND(1144, GetObjectValid),
    ZYR_COMMAND(1150, SetObjectCollisionMode),
};

}  // namespace

// The span views the static array, so it stays valid for the whole run.
std::span<const CommandInfo> Object3DCommands() { return kObject3DCommands; }

}  // namespace ZYR
