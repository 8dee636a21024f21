# Writes the build's identity for the player's --version: the short commit of the checkout and
# the build date (UTC, or SOURCE_DATE_EPOCH when set). Run at every build by player/CMakeLists.txt;
# OUT is rewritten only when its text changes, so an unchanged identity rebuilds nothing.
#   cmake -DSOURCE_DIR=... -DOUT=... -P write_build_info.cmake
set(commit "unknown")
find_program(GIT_PROGRAM git)
if(GIT_PROGRAM)
  execute_process(COMMAND ${GIT_PROGRAM} -C ${SOURCE_DIR} rev-parse --short HEAD
    OUTPUT_VARIABLE head RESULT_VARIABLE head_result OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(head_result EQUAL 0 AND head)
    set(commit "${head}")
    # Tracked files that differ from the commit: the binary is not that commit alone.
    execute_process(COMMAND ${GIT_PROGRAM} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
      OUTPUT_VARIABLE changes RESULT_VARIABLE status_result ERROR_QUIET)
    if(status_result EQUAL 0 AND changes)
      set(commit "${commit}-modified")
    endif()
  endif()
endif()
string(TIMESTAMP date "%b %d %Y" UTC)
set(text "// Written at build time by cmake/write_build_info.cmake.
#include \"player/build_info.h\"

namespace ZYR {
const char* BuildCommit() { return \"${commit}\"; }
const char* BuildDate() { return \"${date}\"; }
}  // namespace ZYR
")
set(old "")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
