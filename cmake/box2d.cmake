# The physics library: Box2D 2.4.1 from Debian's source package, which scripts/fetch_box2d.sh
# keeps in a cache outside the repository. Built here as a static library, optimised and without
# assertions whatever the build type (an assertion would end the player), with floating-point
# contraction off so results do not depend on the machine's FMA, and with our settings header
# (engine/physics/box2d_settings). Never linked against the system's libbox2d: its headers hold
# 8-vertex polygons, a different layout.
set(ZYR_BOX2D_SHA256 d6b4650ff897ee1ead27cf77a5933ea197cbeef6705638dd181adc2e816b23c2)
if(DEFINED ENV{ZYR_CACHE_DIR})
  set(box2d_cache "$ENV{ZYR_CACHE_DIR}")
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(box2d_cache "$ENV{XDG_CACHE_HOME}/zyr")
else()
  set(box2d_cache "$ENV{HOME}/.cache/zyr")
endif()
set(ZYR_BOX2D_TARBALL "${box2d_cache}/box2d_2.4.1.orig.tar.gz" CACHE FILEPATH
    "Debian's box2d_2.4.1.orig.tar.gz (scripts/fetch_box2d.sh fetches it)")

if(NOT EXISTS "${ZYR_BOX2D_TARBALL}")
  message(FATAL_ERROR "${ZYR_BOX2D_TARBALL} is missing: run bash scripts/fetch_box2d.sh (scripts/setup.sh does)")
endif()
file(SHA256 "${ZYR_BOX2D_TARBALL}" box2d_sha)
if(NOT box2d_sha STREQUAL ZYR_BOX2D_SHA256)
  message(FATAL_ERROR "${ZYR_BOX2D_TARBALL} has sha256 ${box2d_sha}, expected ${ZYR_BOX2D_SHA256}")
endif()

set(box2d_root "${CMAKE_BINARY_DIR}/_deps/box2d-2.4.1")
if(NOT EXISTS "${box2d_root}/src/dynamics/b2_world.cpp")
  file(ARCHIVE_EXTRACT INPUT "${ZYR_BOX2D_TARBALL}" DESTINATION "${CMAKE_BINARY_DIR}/_deps")
endif()

file(GLOB_RECURSE box2d_sources "${box2d_root}/src/*.cpp")
add_library(zyr_box2d STATIC ${box2d_sources})
set(box2d_settings "${PROJECT_SOURCE_DIR}/engine/physics/box2d_settings")
# The settings folder comes before the library's headers; the library's src/ folder is public
# too, for the island and contact-solver headers that the engine's own step uses.
target_include_directories(zyr_box2d BEFORE PUBLIC "${box2d_settings}")
target_include_directories(zyr_box2d SYSTEM PUBLIC "${box2d_root}/include" "${box2d_root}/src")
target_compile_definitions(zyr_box2d PUBLIC B2_USER_SETTINGS PRIVATE NDEBUG)
target_compile_options(zyr_box2d PRIVATE -O2 -ffp-contract=off -w)
# Every file using the library gets the same contraction rule, so inline maths agrees bit for bit.
target_compile_options(zyr_box2d INTERFACE -ffp-contract=off)
set_target_properties(zyr_box2d PROPERTIES POSITION_INDEPENDENT_CODE ON)
# The library reads a joint's type after running its destructor (b2Joint::Destroy, while the
# memory is still its own, about to go back to its block allocator); the sanitizer's dynamic
# type check stops on that, so it is off for the library's own files.
if(ZYR_SANITIZE MATCHES "undefined")
  target_compile_options(zyr_box2d PRIVATE -fno-sanitize=vptr)
endif()
