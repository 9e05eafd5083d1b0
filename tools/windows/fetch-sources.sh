#!/bin/sh
# Downloads the Debian source packages the Windows SDK is built from into the
# folder given, unless they are there already.
#   tools/windows/fetch-sources.sh <folder>
# When the system's apt sources have no deb-src entry, one is added for the
# same mirror and release in a file of its own, and taken away again with the
# source indexes it brought, so apt's sources and lists end as they were.
set -e
dest="$1"
PACKAGES="wxwidgets3.2 zlib libpng1.6 libjpeg-turbo libzip libmatio"

have_all() {
    for p in $PACKAGES; do
        ls "$dest/${p}_"*.dsc >/dev/null 2>&1 || return 1
    done
}
mkdir -p "$dest"
have_all && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
. /etc/os-release
suite="$VERSION_CODENAME"

# The mirror and key of the release's own deb entry, in either apt format.
uri="" key=""
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    found=$(awk -v suite="$suite" '
        BEGIN { RS = ""; FS = "\n" }
        {
            types = uris = suites = key = ""
            for (i = 1; i <= NF; i++) {
                if ($i ~ /^Types:/) types = $i
                if ($i ~ /^URIs:/) { uris = $i; sub(/^URIs:[ \t]*/, "", uris) }
                if ($i ~ /^Suites:/) suites = " " $i " "
                if ($i ~ /^Signed-By:/) { key = $i; sub(/^Signed-By:[ \t]*/, "", key) }
            }
            if (types ~ /deb( |$)/ && suites ~ " " suite " ") { print uris "|" key; exit }
        }' "$f")
    if [ -n "$found" ]; then
        uri=${found%%|*}
        key=${found#*|}
        break
    fi
done
if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri=$(awk -v suite="$suite" '$1 == "deb" {
              for (i = 2; i <= NF; i++) if ($i == suite) { print $(i - 1); exit } }' /etc/apt/sources.list)
fi
if [ -z "$uri" ]; then
    echo "no deb entry for $suite in the apt sources" >&2
    exit 1
fi
uri=${uri%% *}

entry=/etc/apt/sources.list.d/quarvix-winsdk-src.sources
added=""
if ! apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -q '^Sources$'; then
    added=yes
    {
        echo "Types: deb-src"
        echo "URIs: $uri"
        echo "Suites: $suite"
        echo "Components: main"
        [ -n "$key" ] && echo "Signed-By: $key"
    } | $SUDO tee "$entry" >/dev/null
    # The entry and the source indexes it brought go again whatever happens
    # (the indexes are named while the entry still makes apt know them).
    cleanup() {
        apt-get indextargets --format '$(FILENAME)' 'Created-By: Sources' 2>/dev/null |
            while read -r l; do $SUDO rm -f "$l" "$l".*; done
        $SUDO rm -f "$entry"
    }
    trap cleanup EXIT
    # A whole refresh keeps the binary indexes in step with the release file
    # they now share with the source indexes.
    $SUDO apt-get update
fi
(cd "$dest" && apt-get source --download-only $PACKAGES)
