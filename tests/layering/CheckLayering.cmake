# Checks that the libraries' layering holds, file by file:
#   cmake -DLAYERS=<build>/layers.cmake -DSRC=<tree>/src -P CheckLayering.cmake
#
# LAYERS (written by src/CMakeLists.txt at configure time) names every
# library and program of src/ with its sources, on either platform, and what
# it links. A file belongs to the target that lists it; a header no target
# lists belongs to its folder's library (quarvix_<folder>, or the folder's
# only target). The check fails when
#   - a .cpp file under src/ is in no target, a file is in two, or a target
#     names a file that is not there (another platform's, say);
#   - a file includes "folder/header" of a target its own target does not
#     link (a toolkit-free file including a header of a window library is one
#     such case);
#   - a file of a target that does not link the toolkit includes <wx/...>;
#   - a target links a library of src/ whose headers none of its files include;
#   - a target outside the windows' folders (WINDOW_FOLDERS: the main
#     window's, the analyser's window's, the program's) links the toolkit.
cmake_minimum_required(VERSION 3.16)
set(toolkit quarvix_toolkit)
if(NOT DEFINED WINDOW_FOLDERS)
  set(WINDOW_FOLDERS mainwindow analyserwindow app)
endif()
if(NOT LAYERS OR NOT SRC)
  message(FATAL_ERROR "usage: cmake -DLAYERS=<layers.cmake> -DSRC=<src> -P CheckLayering.cmake")
endif()
include(${LAYERS})
get_filename_component(SRC ${SRC} ABSOLUTE)

set(faults "")
macro(fault text)
  string(APPEND faults "  ${text}\n")
endmacro()

# Which target each listed file belongs to.
foreach(t ${QV_TARGETS})
  foreach(f ${QV_SOURCES_${t}})
    string(MAKE_C_IDENTIFIER "${f}" key)
    if(DEFINED owner_${key} AND NOT owner_${key} STREQUAL t)
      fault("${f} is in both ${owner_${key}} and ${t}")
    endif()
    set(owner_${key} ${t})
    if(NOT EXISTS ${SRC}/${f})
      fault("${f} is named in ${t}, but there is no such file")
    endif()
  endforeach()
  set(used_${t} "")
endforeach()

# The folder's library: quarvix_<folder>, else the folder's only target.
function(folder_library folder out)
  set(found "")
  set(in_folder "")
  foreach(t ${QV_TARGETS})
    if(QV_FOLDER_${t} STREQUAL folder)
      list(APPEND in_folder ${t})
      if(t STREQUAL "quarvix_${folder}")
        set(found ${t})
      endif()
    endif()
  endforeach()
  list(LENGTH in_folder n)
  if(NOT found AND n EQUAL 1)
    set(found ${in_folder})
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# owner_of(<file relative to src> <out>): the file's target, or empty.
macro(owner_of file out)
  string(MAKE_C_IDENTIFIER "${file}" okey)
  if(DEFINED owner_${okey})
    set(${out} ${owner_${okey}})
  else()
    string(REGEX REPLACE "/.*" "" ofolder "${file}")
    folder_library(${ofolder} ${out})
  endif()
endmacro()

file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*.cpp ${SRC}/*.h)
list(SORT files)
foreach(f ${files})
  if(NOT f MATCHES "/")
    continue()
  endif()
  string(MAKE_C_IDENTIFIER "${f}" key)
  if(f MATCHES "\\.cpp$" AND NOT DEFINED owner_${key})
    string(REGEX REPLACE "/.*" "" folder "${f}")
    fault("${f} is in no library or program: name it in ${folder}/CMakeLists.txt")
    continue()
  endif()
  owner_of(${f} t)
  if(NOT t)
    fault("${f} belongs to no library: its folder has none named after it")
    continue()
  endif()
  set(links ${QV_LINKS_${t}})
  file(STRINGS ${SRC}/${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" header "${line}")
    if(header MATCHES "^wx/")
      if(NOT toolkit IN_LIST links)
        fault("${f} (${t}) includes <${header}>, but ${t} does not link the toolkit")
      endif()
      continue()
    endif()
    string(REGEX REPLACE "/.*" "" folder "${header}")
    if(NOT header MATCHES "/" OR NOT IS_DIRECTORY ${SRC}/${folder})
      continue()
    endif()
    owner_of(${header} ht)
    if(NOT ht OR ht STREQUAL t)
      continue()
    endif()
    if(ht IN_LIST links)
      list(APPEND used_${t} ${ht})
    else()
      fault("${f} (${t}) includes ${header} (${ht}), but ${t} does not link ${ht}")
    endif()
  endforeach()
endforeach()

foreach(t ${QV_TARGETS})
  foreach(l ${QV_LINKS_${t}})
    if(l IN_LIST QV_TARGETS AND NOT l IN_LIST used_${t})
      fault("${t} links ${l}, but none of its files includes a header of ${l}")
    endif()
  endforeach()
endforeach()

foreach(t ${QV_TARGETS})
  if(toolkit IN_LIST QV_LINKS_${t} AND NOT QV_FOLDER_${t} IN_LIST WINDOW_FOLDERS)
    fault("${t} (${QV_FOLDER_${t}}/) links the toolkit, which only the windows' folders (${WINDOW_FOLDERS}) may")
  endif()
endforeach()

if(faults)
  message(FATAL_ERROR "The layering does not hold:\n${faults}")
endif()
list(LENGTH QV_TARGETS n)
message(STATUS "layering holds: ${n} libraries and programs")
