# The libraries of the export's container formats: libzip for sigrok's
# sessions, matio for MATLAB's level 5 files. Debian's packages on Linux
# (tools/install-deps.sh), the static builds of the Windows SDK
# (tools/windows/sdk.sh) in the cross build. Either may be missing on a
# system that lacks it: its format is then left out of the table.
# Targets qv_libzip and qv_matio; QV_LIBZIP_FOUND, QV_MATIO_FOUND.
find_path(QV_LIBZIP_INCLUDE_DIR zip.h)
find_library(QV_LIBZIP_LIBRARY zip)
find_path(QV_MATIO_INCLUDE_DIR matio.h)
find_library(QV_MATIO_LIBRARY matio)
find_library(QV_ZLIB_LIBRARY z)

set(QV_LIBZIP_FOUND OFF)
if(QV_LIBZIP_INCLUDE_DIR AND QV_LIBZIP_LIBRARY)
  set(QV_LIBZIP_FOUND ON)
  add_library(qv_libzip INTERFACE)
  target_include_directories(qv_libzip SYSTEM INTERFACE ${QV_LIBZIP_INCLUDE_DIR})
  target_link_libraries(qv_libzip INTERFACE ${QV_LIBZIP_LIBRARY})
  if(WIN32)
    # The static library's own needs: zlib, and the system's random numbers.
    target_compile_definitions(qv_libzip INTERFACE ZIP_STATIC)
    target_link_libraries(qv_libzip INTERFACE ${QV_ZLIB_LIBRARY} bcrypt advapi32)
  endif()
else()
  message(WARNING "libzip not found: no sigrok sessions among the export formats")
endif()

set(QV_MATIO_FOUND OFF)
if(QV_MATIO_INCLUDE_DIR AND QV_MATIO_LIBRARY)
  set(QV_MATIO_FOUND ON)
  add_library(qv_matio INTERFACE)
  target_include_directories(qv_matio SYSTEM INTERFACE ${QV_MATIO_INCLUDE_DIR})
  target_link_libraries(qv_matio INTERFACE ${QV_MATIO_LIBRARY})
  if(WIN32)
    target_link_libraries(qv_matio INTERFACE ${QV_ZLIB_LIBRARY})
  endif()
else()
  message(WARNING "matio not found: no MATLAB files among the export formats")
endif()
