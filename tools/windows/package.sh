#!/bin/sh
# Builds the Windows package: a zip named with the version holding
# Quarvix.exe, the log analyser and the log converter (quarvix-export.exe)
# when the build has them, the manual and the log format's description when
# the tree has them, a short README, and the empty Quarvix.com that makes
# the unpacked folder a portable copy. The simulator is not in it: it needs a
# pseudo-terminal, which Windows does not offer.
#   tools/windows/package.sh [build-dir]     prints the zip's path
set -e
here=$(cd "$(dirname "$0")/../.." && pwd)
dir="${1:-$here/build-win}"
"$here/tools/windows/build.sh" "$dir" >&2
version=$(sed -n 's/^project(Quarvix VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
name="Quarvix-$version-windows-x64"
stage="$dir/package/$name"
rm -rf "$dir/package"
mkdir -p "$stage"
for program in Quarvix Quarvix_Data_Analizer quarvix-export; do
    if [ -f "$dir/$program.exe" ]; then
        x86_64-w64-mingw32-strip -o "$stage/$program.exe" "$dir/$program.exe"
    fi
done
# The manual as the build lays it out, and the log format it links to
# beside its folder.
[ -d "$dir/manual" ] && cp -R "$dir/manual" "$stage/manual"
[ -f "$here/docs/log-format.md" ] && cp "$here/docs/log-format.md" "$stage/log-format.md"
# The unpacked folder is a portable copy: an empty last-port file beside
# Quarvix.exe (read as no port remembered) keeps the program's files there
# instead of in the user's profile.
: >"$stage/Quarvix.com"
# Windows line ends, so that Notepad shows the README as written.
sed "s/@VERSION@/$version/; s/\$/\r/" "$here/tools/windows/package-readme.txt" >"$stage/README.txt"
(cd "$dir/package" && rm -f "$name.zip" && zip -q -r -X "$name.zip" "$name")
echo "$dir/package/$name.zip"
