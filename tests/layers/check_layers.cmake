# Holds every library folder to its layer: run as
#   cmake -D ROOT=<source folder> -P check_layers.cmake
# It reads each source and header under the library folders and fails, naming
# file, line and include, when a quoted include points at a folder the
# including folder may not use, or when a folder without Qt includes a Qt header.
#
#   platform (interfaces) <- core <- settings <- capture <- stores <- app, watch, cli
#
# bridge/ uses only core and the platform interfaces, and stores/ and the
# programs use it. The adapters platform/posix and platform/qt use core and are
# used only by the programs. At the top, app/ is the composition root that
# markstow-cli shares and its window hosts the watch's tray, so cli/ may use
# app/ and app/ may use watch/. app/qt and watch/qt belong to app/ and watch/.

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -D ROOT=<source folder> -P check_layers.cmake")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# Each folder and the folders it may include from (itself included).
set(layers platform/posix platform/qt platform core settings capture bridge stores app watch cli)
set(may_use_platform platform)
set(may_use_core platform core)
set(may_use_settings ${may_use_core} settings)
set(may_use_capture ${may_use_settings} capture)
set(may_use_bridge platform core bridge)
set(may_use_stores ${may_use_capture} bridge stores)
set(may_use_watch ${may_use_stores} platform/posix platform/qt watch)
set(may_use_app ${may_use_watch} app)
set(may_use_cli ${may_use_stores} platform/posix app cli)
set(may_use_platform/posix platform core platform/posix)
set(may_use_platform/qt platform core platform/qt)

# The top folders of the tree: an include "x/..." whose x is one of them names our own code.
file(GLOB entries RELATIVE ${ROOT} ${ROOT}/*)
set(top_folders)
foreach(entry ${entries})
  if(IS_DIRECTORY ${ROOT}/${entry} AND NOT entry MATCHES "^(\\.|build)")
    list(APPEND top_folders ${entry})
  endif()
endforeach()

# The layer of a path below ROOT or named by an include: the adapters by their
# subfolder, everything else by its top folder.
function(layer_of path out)
  set(layer "")
  if(path MATCHES "^platform/(posix|qt)/")
    set(layer platform/${CMAKE_MATCH_1})
  elseif(path MATCHES "^([^/]+)/")
    set(layer ${CMAKE_MATCH_1})
  endif()
  set(${out} ${layer} PARENT_SCOPE)
endfunction()

set(violations 0)
foreach(top platform core settings capture bridge stores app watch cli)
  file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${top}/*.h ${ROOT}/${top}/*.hpp ${ROOT}/${top}/*.cpp
       ${ROOT}/${top}/*.cc)
  foreach(file ${files})
    layer_of(${file} layer)
    if(layer STREQUAL "platform" AND NOT file MATCHES "\\.(h|hpp)$")
      message("${file}: the platform interfaces are headers only")
      math(EXPR violations "${violations} + 1")
    endif()
    # Qt lives in the qt/ folders of app/, watch/ and platform/ only.
    set(qt_allowed -1)
    if(file MATCHES "^(app|watch|platform)/qt/")
      set(qt_allowed 0)
    endif()
    file(READ ${ROOT}/${file} text)
    # One list item per line: semicolons, brackets and backslashes would split or join items.
    string(REPLACE "\\" "/" text "${text}")
    string(REPLACE ";" "," text "${text}")
    string(REPLACE "[" "(" text "${text}")
    string(REPLACE "]" ")" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
        continue()
      endif()
      set(quote "${CMAKE_MATCH_1}")
      set(included "${CMAKE_MATCH_2}")
      if(quote STREQUAL "<")
        if(qt_allowed EQUAL -1 AND included MATCHES "^Q")
          message("${file}:${number}: includes <${included}>, a Qt header, outside app/qt/, watch/qt/ and platform/qt/")
          math(EXPR violations "${violations} + 1")
        endif()
        continue()
      endif()
      if(qt_allowed EQUAL -1 AND included MATCHES "^(app|watch|platform)/qt/")
        message("${file}:${number}: includes \"${included}\", which needs Qt, outside the qt/ folders")
        math(EXPR violations "${violations} + 1")
        continue()
      endif()
      layer_of(${included} used)
      if(used STREQUAL "")
        continue()
      endif()
      string(REGEX REPLACE "/.*" "" used_top "${used}")
      list(FIND top_folders ${used_top} ours)
      if(ours EQUAL -1)
        continue()
      endif()
      list(FIND may_use_${layer} ${used} allowed)
      if(allowed EQUAL -1)
        message("${file}:${number}: includes \"${included}\": ${layer}/ may not use ${used}/")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) break the layers")
endif()
message(STATUS "Every include keeps to its layer")
