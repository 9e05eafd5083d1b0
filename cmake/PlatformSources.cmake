# Which sources belong to which platform, in one place. A platform service
# has one implementation per platform, told apart by its path:
#   Windows only:            a file under a "windows/" folder, or whose name holds "Win32";
#   everywhere else (POSIX): a file under a "linux/" folder, or whose name
#                            holds "Posix", "Linux" or "Gtk".
# Every other source is the same on every platform.
if(WIN32)
  set(QV_OTHER_PLATFORM_REGEX "(/linux/[^/]*|(Posix|Linux|Gtk)[^/]*)$")
else()
  set(QV_OTHER_PLATFORM_REGEX "(/windows/[^/]*|Win32[^/]*)$")
endif()

# qv_keep_platform_sources(<list-variable>): drops the other platform's files.
function(qv_keep_platform_sources var)
  set(kept ${${var}})
  list(FILTER kept EXCLUDE REGEX "${QV_OTHER_PLATFORM_REGEX}")
  set(${var} ${kept} PARENT_SCOPE)
endfunction()
