// The one way into the physics library: every engine file includes Box2D through this header.
// The library is built by cmake/box2d.cmake from Debian's source with our settings (12-vertex
// polygons, counted allocations); a file that reached the system's headers instead would see a
// different polygon layout and user-data types, so the settings are checked here.
#pragma once

#ifndef B2_USER_SETTINGS
#error "Box2D must be compiled with our settings: link the target zyr_box2d"
#endif

#include <box2d/box2d.h>
#include <box2d/b2_distance.h>  // the shape distance routine of the sprite queries

static_assert(b2_maxPolygonVertices == 12, "physics polygons hold up to 12 vertices");
static_assert(sizeof(b2BodyUserData) == sizeof(uintptr_t), "user data is one pointer-sized value");
