# The toolkit as one target, quarvix_toolkit: its headers, definitions,
# flags and libraries reach only what links it (the windows and the
# programs), never the toolkit-free libraries.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base adv html)
add_library(quarvix_toolkit INTERFACE)
target_include_directories(quarvix_toolkit SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(quarvix_toolkit INTERFACE ${wxWidgets_DEFINITIONS}
                           $<$<CONFIG:Debug>:${wxWidgets_DEFINITIONS_DEBUG}>)
target_compile_options(quarvix_toolkit INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_directories(quarvix_toolkit INTERFACE ${wxWidgets_LIBRARY_DIRS})
target_link_libraries(quarvix_toolkit INTERFACE ${wxWidgets_LIBRARIES})

# The toolkit's headers dominate the compile time of every window file: the
# window libraries and the GUI tests precompile these.
set(QV_WX_PCH <wx/wx.h> <wx/tglbtn.h> <wx/bmpbuttn.h> <wx/dcmemory.h> <wx/thread.h>
    <atomic> <functional> <memory> <mutex> <string> <vector>)
