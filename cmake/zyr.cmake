# Helpers shared by every folder of the build.
# One library per source folder: every .cpp under the folder is compiled into it, so adding a
# file needs no edit here. A folder with no sources yet becomes an interface library.
# EXCLUDE names sub-folders that are libraries of their own.
function(zyr_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SYSTEM_DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(folder ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${folder}/")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_SYSTEM_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_SYSTEM_DEPS})
  endif()
endfunction()

# One GoogleTest executable per test folder: every test_*.cpp in the folder. Folders labelled
# "unit" (the default) are also listed in the global property ZYR_UNIT_TEST_TARGETS, from which
# the unit_tests target is made: the sanitizer build compiles only those.
if(ZYR_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
function(zyr_test_folder name)
  # LEAK_CHECK: under AddressSanitizer these tests fail on leaks, whatever ASAN_OPTIONS says.
  cmake_parse_arguments(ARG "LEAK_CHECK" "" "DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  if("unit" IN_LIST ARG_LABELS)
    set_property(GLOBAL APPEND PROPERTY ZYR_UNIT_TEST_TARGETS ${name})
  endif()
  # One value per property: the discovered tests keep only the first item of a list value.
  set(properties LABELS "${ARG_LABELS}" ENVIRONMENT ZYR_NO_DIALOGS=1)
  if(ARG_LEAK_CHECK)
    list(APPEND properties ENVIRONMENT_MODIFICATION ASAN_OPTIONS=set:detect_leaks=1)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
