#!/bin/sh
# Checks what the Debian package ships, then builds it and looks inside.
#   tools/package/check.sh <build-dir>
# The desktop entries, the AppStream metainfo and the man pages pass their
# validators; the manual's links and pictures resolve; `cpack -G DEB` makes
# the package, which holds every program with its man page, the icons, the
# metainfo and the manual, and whose programs run from an unpacked copy.
set -e
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
fail() { echo "package check: $*" >&2; exit 1; }

echo "--- desktop entries"
for f in "$here"/src/resources/*.desktop "$here"/src/analyser/*.desktop; do
    desktop-file-validate "$f" || fail "$f"
    echo "$(basename "$f"): valid"
done

echo "--- AppStream metainfo"
for f in "$here"/packaging/*.metainfo.xml; do
    appstreamcli validate --no-net --pedantic "$f" || fail "$f"
    # Each screenshot is one of the manual's pictures, at the size it states.
    sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">[^<]*/pictures/\([^<]*\)</image>.*|\1x\2 \3|p' "$f" |
    while read -r size picture; do
        png="$here/docs/manual/pictures/$picture"
        [ -f "$png" ] || fail "$(basename "$f"): the screenshot $picture is not among the manual's pictures"
        actual=$(identify -format '%wx%h' "$png")
        [ "$actual" = "$size" ] || fail "$(basename "$f"): $picture is $actual, the metainfo says $size"
        echo "$(basename "$f"): screenshot $picture ($size)"
    done
done

echo "--- man pages"
for f in "$here"/packaging/man/*.1; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$f" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$f: $warnings"
    echo "$(basename "$f"): no warnings"
done

echo "--- manual"
python3 "$here/tools/manual/help_project.py" --check "$here/docs/manual" || fail "manual"

echo "--- package"
rm -f "$build"/quarvix_*.deb
(cd "$build" && cpack -G DEB >/dev/null) || fail "cpack"
deb=$(ls "$build"/quarvix_*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
expect() { echo "$contents" | grep -qx "$1" || fail "$(basename "$deb") lacks $1"; }
for size in 16 22 24 32 48 64 128 256; do
    expect "/usr/share/icons/hicolor/${size}x${size}/apps/quarvix.png"
done
expect /usr/share/icons/hicolor/scalable/apps/quarvix.svg
expect /usr/share/applications/org.quarvix.quarvix.desktop
expect /usr/share/metainfo/org.quarvix.quarvix.metainfo.xml
expect /usr/share/doc/quarvix/manual/index.html
expect /usr/share/doc/quarvix/manual/quarvix.hhp
expect /usr/bin/quarvix
expect /usr/bin/quarvix-sim
expect /usr/bin/quarvix-export
expect /usr/bin/quarvix-cli
expect /usr/bin/Quarvix_Data_Analizer
expect /usr/share/applications/quarvix-analyser.desktop
expect /usr/share/doc/quarvix/log-format.md
for program in $(echo "$contents" | sed -n 's|^/usr/bin/\(..*\)$|\1|p'); do
    expect "/usr/share/man/man1/$program.1.gz"
done
dpkg-deb -f "$deb" Depends | grep -q libwxgtk3.2 || fail "no dependency on the toolkit's runtime"

# The programs run from an unpacked copy (no display needed for these).
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for program in quarvix-sim quarvix-export quarvix-cli Quarvix_Data_Analizer; do
    [ -x "$root/usr/bin/$program" ] || continue
    "$root/usr/bin/$program" --version >/dev/null || fail "$program --version from the package"
done
echo "$(basename "$deb"): $(echo "$contents" | grep -vc '/$') files, all expected ones present"
