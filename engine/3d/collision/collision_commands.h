// The object collision commands (engine/commands/object3d_collision.cpp).
#pragma once

namespace ZYR {

// Each cast takes an object id and the segment's start and end as six separate coordinates.
int ObjectRayCast(int id, float x1, float y1, float z1, float x2, float y2, float z2);
// The sphere forms add a radius after the six coordinates.
int ObjectSphereCast(int id, float x1, float y1, float z1, float x2, float y2, float z2, float radius);
int ObjectSphereSlide(int id, float x1, float y1, float z1, float x2, float y2, float z2, float radius);
int GetObjectRayCastNumHits();
// Each getter takes a hit index. Each vector result is read through three float getters, one per
// axis.
int GetObjectRayCastHitID(int index);
float GetObjectRayCastX(int index);
float GetObjectRayCastY(int index);
float GetObjectRayCastZ(int index);
float GetObjectRayCastSlideX(int index);
float GetObjectRayCastSlideY(int index);
float GetObjectRayCastSlideZ(int index);
float GetObjectRayCastNormalX(int index);
float GetObjectRayCastNormalY(int index);
float GetObjectRayCastNormalZ(int index);
float GetObjectRayCastBounceX(int index);
float GetObjectRayCastBounceY(int index);
float GetObjectRayCastBounceZ(int index);
float GetObjectRayCastDistance(int index);

}  // namespace ZYR
