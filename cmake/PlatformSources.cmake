# A platform service has one implementation per platform; each folder's
# CMakeLists.txt names them, file by file, through
#
#   qv_platform_sources(<target> WINDOWS <files...> POSIX <files...>)
#
# which builds the Windows files into <target> on Windows and the POSIX ones
# everywhere else. The other platform's files are kept on the target
# (QV_OTHER_PLATFORM_SOURCES), so the layering check knows every source of
# the tree on either platform.
function(qv_platform_sources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "WINDOWS;POSIX")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qv_platform_sources(${target}): unexpected ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(WIN32)
    set(mine ${arg_WINDOWS})
    set(other ${arg_POSIX})
  else()
    set(mine ${arg_POSIX})
    set(other ${arg_WINDOWS})
  endif()
  if(mine)
    target_sources(${target} PRIVATE ${mine})
  endif()
  set(absolute)
  foreach(f ${other})
    get_filename_component(f ${f} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND absolute ${f})
  endforeach()
  set_property(TARGET ${target} APPEND PROPERTY QV_OTHER_PLATFORM_SOURCES ${absolute})
endfunction()
