#!/bin/sh
# The package as a user gets it: unpacked into an empty folder, it holds the
# programs, README, manual and message catalogs; the window programs carry the DPI-aware
# manifest; quarvix-export.exe and quarvix-cli.exe answer --version; and
# Quarvix.exe starts there under Wine (no instrument attached: its window
# appears and the indicator stays without a connection), keeps its settings
# beside itself (a portable copy: nothing goes to the profile's
# %APPDATA%\Quarvix), and ends with status 0 when closed.
#   package-starts.sh <package.zip>
# Needs WINEPREFIX and DISPLAY.
set -u
zip="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
export WINEDEBUG=-all
work=$(mktemp -d /tmp/quarvix-package-XXXXXX)
pid=""
trap '[ -n "$pid" ] && kill -KILL $pid 2>/dev/null; rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work" || { echo "FAILED: cannot unpack $zip"; exit 1; }
exe=$(find "$work" -name Quarvix.exe | head -n 1)
[ -n "$exe" ] || { echo "FAILED: no Quarvix.exe in the package"; exit 1; }
cd "$(dirname "$exe")" || exit 1
for entry in Quarvix.exe Quarvix_Data_Analizer.exe quarvix-export.exe quarvix-cli.exe README.txt manual/index.html \
    log-format.md Quarvix.com locale/de/LC_MESSAGES/quarvix.mo locale/fr/LC_MESSAGES/quarvix.mo \
    locale/es/LC_MESSAGES/quarvix.mo; do
    [ -f "$entry" ] || { echo "FAILED: the package lacks $entry"; exit 1; }
done
# The window programs carry their own manifest: per-monitor DPI aware, so
# Windows does not stretch their windows into a blur; the themed controls;
# no elevation.
for program in Quarvix Quarvix_Data_Analizer; do
    for declared in '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</dpiAware>' \
        '>PerMonitorV2, PerMonitor</dpiAwareness>' 'Microsoft.Windows.Common-Controls' \
        'requestedExecutionLevel level="asInvoker"'; do
        strings "$program.exe" | grep -qF "$declared" ||
            { echo "FAILED: $program.exe's manifest lacks $declared"; exit 1; }
    done
done
# The command-line programs run from the unpacked copy too.
for program in quarvix-export quarvix-cli; do
    version=$(wine ./$program.exe --version 2>/dev/null | tr -d '\r')
    case "$version" in
    *[0-9].[0-9]*) ;;
    *) echo "FAILED: $program.exe --version said \"$version\""; exit 1 ;;
    esac
done
appdata=$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
profile=$(winepath -u "$appdata" 2>/dev/null)/Quarvix
case "$profile" in /*/Quarvix) ;; *) echo "FAILED: no profile folder (APPDATA is \"$appdata\")"; exit 1 ;; esac
rm -rf "$profile"
# Started from another folder, as a shortcut may: the copy is portable
# because of what lies beside Quarvix.exe, not because of the working folder.
here=$(pwd)
(cd "$work" && exec wine "$here/Quarvix.exe") >"$work/wine.log" 2>&1 &
pid=$!
i=0
win=""
while [ $i -lt 600 ] && [ -z "$win" ]; do
    win=$(xdotool search --name "^Quarvix - Digital Storage Oscilloscope" 2>/dev/null | head -n 1)
    kill -0 $pid 2>/dev/null || { echo "FAILED: Quarvix.exe ended at start"; exit 1; }
    sleep 0.1
    i=$((i + 1))
done
[ -n "$win" ] || { echo "FAILED: no window within 60 s"; exit 1; }
# Past start-up (the connection attempt on the remembered port) before closing.
i=0
while [ ! -f Quarvix.cfg ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -f Quarvix.cfg ] || { echo "FAILED: no settings file written beside Quarvix.exe"; exit 1; }
[ -e "$profile" ] && { echo "FAILED: the portable copy wrote to $profile"; exit 1; }
wine taskkill /IM Quarvix.exe >/dev/null 2>&1
i=0
while kill -0 $pid 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
kill -0 $pid 2>/dev/null && { echo "FAILED: still running 10 s after its window was closed"; exit 1; }
wait $pid
status=$?
pid=""
[ $status -eq 0 ] || { echo "FAILED: exit status $status"; exit 1; }
echo "ok: $(unzip -Z1 "$zip" | tr '\n' ' ')"
