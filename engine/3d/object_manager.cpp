/*
 * Keeps 3D objects in an ID registry and in draw lists of raw pointers. Opaque objects are drawn
 * in list order. Transparent ones are copied into `sorted` each frame and ordered far to near from
 * camera 1. Objects enter through AddObject3D and leave through DeleteObject3D, which frees them
 * after taking them out of every list. The file also connects the collision lookup to the
 * registry, giving each object's mesh tree and transform, and puts the depth and cull state back
 * after a 3D pass that drew anything.
 */
#include "engine/3d/object_manager.h"

#include <algorithm>

#include "engine/3d/collision/object_collision.h"
#include "engine/3d/scene.h"
#include "engine/render/render_state.h"

namespace ZYR {

namespace {

// Erase-remove drops every occurrence of the pointer; a pointer not in the list leaves it
// unchanged.
void Erase(std::vector<cObject3D*>& list, cObject3D* o) { list.erase(std::remove(list.begin(), list.end(), o), list.end()); }

}  // namespace

void cObjectMgr::Add(cObject3D* o) {
  // The flag keeps an object from being listed twice.
  if (o->inDrawList) return;
  // Any non-zero transparency counts as transparent.
  if (o->transparency) transparent.insert(transparent.begin(), o);
  else opaque.push_back(o);
  // The object now sits in the list that matches its transparency, so nothing is pending.
  o->flags &= ~cObject3D::kTransparencyChanged;
  o->inDrawList = true;
}

void cObjectMgr::Remove(cObject3D* o) {
  Erase(opaque, o);
  Erase(transparent, o);
  // `sorted` is also cleared of the object, so it holds no freed pointer before the next DrawAll
  // rebuilds it.
  Erase(sorted, o);
  o->inDrawList = false;
}

void cObjectMgr::Clear() {
  opaque.clear();
  transparent.clear();
  sorted.clear();
}

void cObjectMgr::MoveChangedObjects() {
  // Changed objects are collected first because Remove and Add edit the lists being walked.
  std::vector<cObject3D*> changed;
  for (cObject3D* o : opaque)
    if (o->flags & cObject3D::kTransparencyChanged) changed.push_back(o);
  for (cObject3D* o : transparent)
    if (o->flags & cObject3D::kTransparencyChanged) changed.push_back(o);
  for (cObject3D* o : changed) {
    // Remove clears inDrawList, so Add does not skip the object and files it by its current
    // transparency.
    Remove(o);
    Add(o);
  }
}

void cObjectMgr::UpdateAll(float) {}

int cObjectMgr::DrawAll() {
  MoveChangedObjects();
  // Rebuilt every frame. Without camera 1 the transparent objects keep their list order.
  sorted = transparent;
  if (const cCamera3D* camera = Cameras().GetItem(1)) {
    auto distance = [camera](const cObject3D* o) {
      const Vec3 d = o->position - camera->position;
      // The squared distance orders the objects the same way as the distance, without a square
      // root.
      return d.Dot(d);
    };
    // Greater distance first gives far to near. The stable sort keeps list order among equal
    // distances.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const cObject3D* a, const cObject3D* b) { return distance(a) > distance(b); });
  }
  int drawn = 0;
  // Opaque objects are drawn before every transparent one.
  for (cObject3D* o : opaque) drawn += o->Draw() ? 1 : 0;
  for (cObject3D* o : sorted) drawn += o->Draw() ? 1 : 0;
  return drawn;
}

cIDRegistry<cObject3D>& Objects3D() {
  static cIDRegistry<cObject3D> registry(1024);
  return registry;
}

cObjectMgr& ObjectMgr() {
  static cObjectMgr manager;
  return manager;
}

void AddObject3D(cObject3D* o, int id) {
  // The ID is stored on the object before it is registered and listed.
  o->id = id;
  Objects3D().AddItem(o, id);
  ObjectMgr().Add(o);
}

void DeleteObject3D(int id) {
  cObject3D* o = Objects3D().RemoveItem(id);
  if (!o) return;
  ObjectMgr().Remove(o);
  // The object leaves the draw lists before it is freed, so no list keeps a pointer to freed
  // memory.
  delete o;
}

namespace {

void DeleteAllObjects() {
  // The lists are emptied first, so they hold no pointers once the registry frees the objects.
  ObjectMgr().Clear();
  Objects3D().DeleteAll();
}

}  // namespace

namespace {

collision::CollisionTarget TargetOf(const cObject3D& o) {
  collision::CollisionTarget t;
  // An object without a mesh has no tree and is never hit.
  t.tree = o.mesh ? &o.mesh->CollisionTree() : nullptr;
  // Position, then rotation as w, x, y, z exactly as stored (not normalised), then scale.
  t.transform = {o.position.x, o.position.y, o.position.z, o.rotation.w, o.rotation.x,
                 o.rotation.y, o.rotation.z, o.scale.x,    o.scale.y,    o.scale.z};
  t.objectId = static_cast<uint32_t>(o.id);
  // Collision mode 0 disables the target; any other value enables it.
  t.enabled = o.collisionMode != 0;
  return t;
}

bool FindCollisionTarget(uint32_t id, collision::CollisionTarget& out) {
  const cObject3D* o = Objects3D().GetItem(static_cast<int>(id));
  if (!o) return false;
  out = TargetOf(*o);
  return true;
}

void ListCollisionTargets(std::vector<collision::CollisionTarget>& out) {
  // Walks the registry with its first/next cursor and appends one target per object.
  for (cObject3D* o = Objects3D().GetFirst(); o; o = Objects3D().GetNext()) out.push_back(TargetOf(*o));
}

}  // namespace

void Start3D() { collision::SetObjectCollisionLookup({&FindCollisionTarget, &ListCollisionTargets}); }

void Reset3D() {
  DeleteAllObjects();
  ResetCamerasAndLights();
  ResetObjectDrawWarnings();
}

void Release3D() {
  DeleteAllObjects();
  DeleteCamerasAndLights();
}

void Update3DObjects(float seconds) { ObjectMgr().UpdateAll(seconds); }

int Draw3DScene() {
  // Without camera 1 the view matrix is left as it was.
  if (const cCamera3D* camera = Cameras().GetItem(1)) Renderer::SetViewMatrix(CameraViewMatrix(*camera));
  const int drawn = ObjectMgr().DrawAll();
  // The 2D passes set blending, depth writes and culling themselves but expect the depth test
  // on with "less", as the frame starts.
  if (drawn > 0) {
    Renderer::SetDepthTest(true);
    Renderer::SetDepthFunc(1);
    Renderer::SetDepthWrite(true);
    Renderer::SetCullMode(1);
  }
  return drawn;
}

}  // namespace ZYR
