# The layering check run over a small tree that breaks its layering: it must
# fail, name each fault, and name nothing that is allowed.
#   cmake -DCHECK=<CheckLayering.cmake> -DFIXTURE=<fixture folder> -P CheckLayeringSelfTest.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} -DLAYERS=${FIXTURE}/layers.cmake -DSRC=${FIXTURE}/src -DWINDOW_FOLDERS=shell -P ${CHECK}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a tree that breaks its layering:\n${out}")
endif()
set(expected
  "base/Twice.cpp is in both quarvix_base and quarvix_side"
  "shell/Core.cpp (quarvix_shell) includes <wx/string.h>, but quarvix_shell does not link the toolkit"
  "shell/Core.cpp (quarvix_shell) includes shell/Window.h (quarvix_shell_gui), but quarvix_shell does not link quarvix_shell_gui"
  "shell/Core.cpp (quarvix_shell) includes side/Side.h (quarvix_side), but quarvix_shell does not link quarvix_side"
  "shell/Stray.cpp is in no library or program: name it in shell/CMakeLists.txt"
  "shell/WindowOtherPlatform.cpp is named in quarvix_shell_gui, but there is no such file"
  "quarvix_side links quarvix_base, but none of its files includes a header of quarvix_base"
  "quarvix_side (side/) links the toolkit, which only the windows' folders (shell) may")
foreach(fault ${expected})
  string(FIND "${out}" "${fault}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check missed: ${fault}\nIt said:\n${out}")
  endif()
endforeach()
# Every fault is one line of its own; anything more is a false alarm.
string(REGEX MATCHALL "\n    [^\n]+" lines "${out}")
list(LENGTH lines found)
list(LENGTH expected wanted)
if(NOT found EQUAL wanted)
  message(FATAL_ERROR "the check named ${found} faults, not ${wanted}:\n${out}")
endif()
