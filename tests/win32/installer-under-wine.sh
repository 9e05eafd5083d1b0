#!/bin/sh
# The installer as a user meets it, under Wine: installed silently for the
# user (no administrator rights asked), it puts every file of the package's
# installer folder into %LOCALAPPDATA%\Programs\Quarvix, Start-menu entries
# for Quarvix, its demo and the analyser, the version in Add/Remove Programs
# and the .log type for the analyser. Quarvix.exe started from its Start-menu
# entry keeps its settings in the profile (%APPDATA%\Quarvix), none in the
# install folder; the Demo entry connects to the demo's instrument with no
# COM port mapped; a .log file opened through its type opens in the analyser. The
# uninstaller, run silently, removes every installed file, the entries and
# the type, and keeps the user's settings; run with /PURGE, it takes them too.
#   installer-under-wine.sh <setup.exe> <installer-folder> <version> <log>
# installer-folder is what package.sh put into the installer; log is a
# recording the analyser can open. Needs WINEPREFIX and DISPLAY.
set -u
abspath() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
setup=$(abspath "$1")
files=$(abspath "$2")
version="$3"
log=$(abspath "$4")
export WINEDEBUG=-all
# Wine would copy the Start-menu entries into the desktop's menus of this
# machine; the test wants them inside the prefix only.
export WINEDLLOVERRIDES="winemenubuilder.exe=d"
work=$(mktemp -d /tmp/quarvix-installer-XXXXXX)
cleanup() {
    wine taskkill /IM Quarvix.exe >/dev/null 2>&1
    wine taskkill /IM Quarvix_Data_Analizer.exe >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*"
    exit 1
}
unix() { winepath -u "$(wine cmd /c echo "$1" 2>/dev/null | tr -d '\r')" 2>/dev/null | sed 's|/$||'; }
reg_value() {  # key value: the data of a REG_SZ value, empty when there is none
    wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_SZ *//p"
}
reg_default() {
    wine reg query "$1" /ve 2>/dev/null | tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p'
}
window() { xdotool search --name "$1" 2>/dev/null | head -n 1; }
wait_window() {  # title pattern, seconds: the window's id
    i=0
    while [ $i -lt $(($2 * 10)) ]; do
        w=$(window "$1")
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.1
        i=$((i + 1))
    done
    return 1
}
wait_gone() {  # title pattern, seconds
    # A search can miss a window that is being torn down or redrawn: gone
    # is three searches in a row that find none.
    i=0
    absent=0
    while [ $absent -lt 3 ] && [ $i -lt $(($2 * 10)) ]; do
        if [ -n "$(window "$1")" ]; then absent=0; else absent=$((absent + 1)); fi
        sleep 0.1
        i=$((i + 1))
    done
    [ $absent -ge 3 ]
}

appdata=$(unix %APPDATA%)
localdata=$(unix %LOCALAPPDATA%)
[ -d "$appdata" ] && [ -d "$localdata" ] || fail "no profile folders ($appdata, $localdata)"
profile="$appdata/Quarvix"
instdir="$localdata/Programs/Quarvix"
menu="$appdata/Microsoft/Windows/Start Menu/Programs/Quarvix"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quarvix'
rm -rf "$profile" "$instdir" "$menu"

wine "$setup" /S || fail "the installer ended with status $?"
[ -d "$instdir" ] || fail "nothing installed in $instdir"
(cd "$files" && find . -type f) | sort >"$work/expected"
[ -s "$work/expected" ] || fail "no files listed in $files"
while read -r f; do
    cmp -s "$files/$f" "$instdir/$f" || fail "$f is not installed as packaged"
done <"$work/expected"
[ -f "$instdir/Uninstall.exe" ] || fail "no uninstaller"
for f in README.txt Quarvix.com Quarvix.cfg; do
    [ -e "$instdir/$f" ] && fail "the install folder holds $f"
done
for entry in Quarvix.lnk "Quarvix Demo.lnk" "Quarvix Data Analyser.lnk"; do
    [ -f "$menu/$entry" ] || fail "no Start-menu entry $entry"
done
shown=$(reg_value "$key" DisplayVersion)
[ "$shown" = "$version" ] || fail "Add/Remove Programs shows version \"$shown\", not $version"
[ -n "$(reg_value "$key" UninstallString)" ] || fail "no UninstallString"
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quarvix' >/dev/null 2>&1 &&
    fail "a per-user install wrote the machine's Uninstall key"
[ "$(reg_default 'HKCU\Software\Classes\.log')" = "Quarvix.Log" ] || fail ".log is not the analyser's type"
command=$(reg_default 'HKCU\Software\Classes\Quarvix.Log\shell\open\command')
case "$command" in *Quarvix_Data_Analizer.exe*%1*) ;; *) fail ".log opens with \"$command\"" ;; esac
echo "installed $(wc -l <"$work/expected") files, version $shown, Start-menu entries: $(ls "$menu" | tr '\n' ' ')"

# Quarvix.exe from its Start-menu entry, as a user starts it.
lnk=$(winepath -w "$menu/Quarvix.lnk")
wine start "$lnk" >/dev/null 2>&1
wait_window "^Quarvix - Digital Storage Oscilloscope" 60 >/dev/null || fail "no window from the Start-menu entry"
i=0
while [ ! -s "$profile/Quarvix.cfg" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -s "$profile/Quarvix.cfg" ] || fail "no settings file in $profile"
wine taskkill /IM Quarvix.exe >/dev/null 2>&1
wait_gone "^Quarvix - Digital Storage Oscilloscope" 10 || fail "still running 10 s after its window was closed"
for f in Quarvix.cfg Quarvix.com; do
    [ -e "$instdir/$f" ] && fail "$f was written in the install folder"
done
echo "started from the Start menu; settings in the profile: $(ls "$profile" | tr '\n' ' ')"

# The Demo entry: with no COM port mapped to any terminal, only the
# built-in instrument can answer, and the title names it once it has.
wine reg delete 'HKLM\Software\Wine\Ports' /f >/dev/null 2>&1
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
lnk=$(winepath -w "$menu/Quarvix Demo.lnk")
wine start "$lnk" >/dev/null 2>&1
wait_window "^Quarvix - Digital Storage Oscilloscope \(QV20417-98D3-31-F5A2B4\)" 60 >/dev/null ||
    fail "the Demo entry did not connect to the demo's instrument"
wine taskkill /IM Quarvix.exe >/dev/null 2>&1
wait_gone "^Quarvix - Digital Storage Oscilloscope" 10 || fail "the demo still runs 10 s after its window was closed"
echo "the Demo entry connected to the demo's instrument"

# A recording opened through its type opens in the analyser. Wine's view of
# the classes (HKCR) leaves out the user's own, which Windows merges in, so
# the type's command is run as Explorer would run it.
cp "$log" "$work/opened.log"
program=$(printf '%s' "$command" | sed -n 's/^"\([^"]*\)".*/\1/p')
[ -f "$(winepath -u "$program" 2>/dev/null)" ] || fail "the log type's program \"$program\" is not there"
wine "$program" "$(winepath -w "$work/opened.log")" >/dev/null 2>&1 &
wait_window "^opened.log - Quarvix Data Analizer" 60 >/dev/null || fail "the .log file did not open in the analyser"
wine taskkill /IM Quarvix_Data_Analizer.exe >/dev/null 2>&1
wait_gone "Quarvix Data Analizer" 10 || fail "the analyser still runs 10 s after its window was closed"
echo "a .log file opens in the analyser"

# The uninstaller runs from a copy of itself in the temporary folder, so
# its end is seen in what it leaves, not in its exit: its last steps are the
# Add/Remove Programs entry and then, when asked, the settings.
uninstall() {
    wine "$instdir/Uninstall.exe" /S "$@" || fail "the uninstaller ended with status $?"
    i=0
    while { [ -e "$instdir" ] || wine reg query "$key" >/dev/null 2>&1; } && [ $i -lt 120 ]; do
        sleep 0.5
        i=$((i + 1))
    done
    [ -e "$instdir" ] && fail "the install folder is still there 60 s after uninstalling: $(ls -R "$instdir" | head)"
    [ -e "$menu" ] && fail "the Start-menu entries are still there"
    wine reg query "$key" >/dev/null 2>&1 && fail "the Uninstall key is still there"
    [ -n "$(reg_default 'HKCU\Software\Classes\.log')" ] && fail ".log still has a type"
    wine reg query 'HKCU\Software\Classes\Quarvix.Log' >/dev/null 2>&1 && fail "the log type is still there"
    true
}
uninstall
[ -s "$profile/Quarvix.cfg" ] || fail "uninstalling took the user's settings"
echo "uninstalled every file; the settings stayed"

# Once more, asking for the settings to go too.
wine "$setup" /S || fail "the second install ended with status $?"
[ -f "$instdir/Quarvix.exe" ] || fail "the second install put nothing in $instdir"
uninstall /PURGE
i=0
while [ -e "$profile" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -e "$profile" ] && fail "/PURGE left $profile: $(ls "$profile")"
echo "ok"
