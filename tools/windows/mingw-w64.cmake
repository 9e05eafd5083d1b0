# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads, for
# std::thread) against the SDK that tools/windows/sdk.sh builds. The SDK's
# folder comes in as QUARVIX_WINSDK (cache variable or environment).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QV_HOST x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QV_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QV_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${QV_HOST}-windres)

if(NOT QUARVIX_WINSDK)
  set(QUARVIX_WINSDK "$ENV{QUARVIX_WINSDK}")
endif()
if(NOT QUARVIX_WINSDK OR NOT EXISTS "${QUARVIX_WINSDK}/.complete")
  message(FATAL_ERROR "QUARVIX_WINSDK must name a folder made by tools/windows/sdk.sh")
endif()
set(QUARVIX_WINSDK "${QUARVIX_WINSDK}" CACHE PATH "Windows SDK folder" FORCE)
# try_compile projects see the same SDK.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUARVIX_WINSDK)

set(CMAKE_FIND_ROOT_PATH /usr/${QV_HOST} ${QUARVIX_WINSDK})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(wxWidgets_CONFIG_EXECUTABLE ${QUARVIX_WINSDK}/bin/wx-config)

# Programs that run on their own: no compiler run-time DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Tests run under Wine; tools/windows/wine-run.sh starts them in the
# prefix the test run prepared.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
