// The 3D objects by ID and their draw lists: opaque objects in creation order, then transparent
// ones sorted far to near from camera 1 every frame.
//
// Invariants: every registered object is in exactly one list (`inDrawList`); an object whose
// transparency changed is moved before the next draw (opaque ones to the end of the opaque
// list, transparent ones to the front of the transparent list).
#pragma once
#include <vector>

#include "engine/3d/object3d.h"
#include "engine/core/id_registry.h"

namespace ZYR {

class cObjectMgr {
 public:
  virtual ~cObjectMgr() = default;
  void Add(cObject3D* object);
  void Remove(cObject3D* object);
  void Clear();

  // Each object's per-frame update (nothing moves on its own yet).
  virtual void UpdateAll(float seconds);
  // Draws every list; returns how many objects were drawn.
  virtual int DrawAll();

  const std::vector<cObject3D*>& Opaque() const { return opaque; }
  const std::vector<cObject3D*>& Transparent() const { return transparent; }
  // The transparent objects in the order the last DrawAll drew them.
  const std::vector<cObject3D*>& SortedTransparent() const { return sorted; }

 private:
  void MoveChangedObjects();
  std::vector<cObject3D*> opaque, transparent, sorted;
};

cIDRegistry<cObject3D>& Objects3D();
cObjectMgr& ObjectMgr();

// Registers `object` under `id` and adds it to the draw list.
void AddObject3D(cObject3D* object, int id);
// Removes and frees the object; an unknown ID does nothing.
void DeleteObject3D(int id);

// Subsystem steps: start (connects the collision commands to the objects: each object's mesh
// tree, which an instance shares with its source, with the object's own transform; camera 1 is
// made by the frame's CreateDefaultCamera step), reset (every object, camera and light gone,
// camera 1 made again) and release (the same while the context still exists, GPU buffers freed).
void Start3D();
void Reset3D();
void Release3D();
// The frame's 3D steps: the scene's update, and the pass between the 2D layers (the view from
// camera 1, then every object); returns how many objects were drawn.
void Update3DObjects(float seconds);
int Draw3DScene();

// "Tried to draw an object that has no vertices" is warned once per run; a reset re-arms it.
void ResetObjectDrawWarnings();

}  // namespace ZYR
