#!/bin/sh
# Builds the Windows package: a zip named with the version holding
# Quarvix.exe, the log analyser and the log converter (quarvix-export.exe)
# when the build has them, the message catalogs, the manual and the log format's description when
# the tree has them, a short README, and the empty Quarvix.com that makes
# the unpacked folder a portable copy. The simulator is not in it: it needs a
# pseudo-terminal, which Windows does not offer.
# Then the installer beside it, Quarvix-<version>-windows-x64-setup.exe
# (packaging/windows/quarvix.nsi, made with makensis).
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
for program in Quarvix Quarvix_Data_Analizer quarvix-export quarvix-cli; do
    if [ -f "$dir/$program.exe" ]; then
        x86_64-w64-mingw32-strip -o "$stage/$program.exe" "$dir/$program.exe"
    fi
done
# The manual as the build lays it out, and the log format it links to
# beside its folder.
[ -d "$dir/manual" ] && cp -R "$dir/manual" "$stage/manual"
# The message catalogs, where the windows' toolkit and the command-line
# programs look for them: locale/<language>/LC_MESSAGES/quarvix.mo.
[ -d "$dir/locale" ] && cp -R "$dir/locale" "$stage/locale"
[ -f "$here/docs/log-format.md" ] && cp "$here/docs/log-format.md" "$stage/log-format.md"
# The unpacked folder is a portable copy: an empty last-port file beside
# Quarvix.exe (read as no port remembered) keeps the program's files there
# instead of in the user's profile.
: >"$stage/Quarvix.com"
# Windows line ends, so that Notepad shows the README as written.
sed "s/@VERSION@/$version/; s/\$/\r/" "$here/tools/windows/package-readme.txt" >"$stage/README.txt"
(cd "$dir/package" && rm -f "$name.zip" && zip -q -r -X "$name.zip" "$name")

# The installer: the same programs, manual and log format, without the
# zip's README and its portable marker (an installed copy keeps its files in
# the user's profile). The uninstaller removes exactly the files listed
# here, so a user's own files in the folder stay.
inst="$dir/package/installer"
mkdir -p "$inst"
(cd "$stage" && tar -cf - --exclude=./README.txt --exclude=./Quarvix.com .) | (cd "$inst" && tar -xf -)
list="$dir/package/installer-files.nsh"
# printf, not echo: the shell's echo would read the backslashes of Windows
# paths as escapes.
(
    cd "$inst"
    win() { printf '%s' "${1#./}" | tr '/' '\\'; }
    printf '%s\n' '!macro InstallFiles'
    find . -type d | sort | while read -r d; do
        if [ "$d" = "." ]; then out='$INSTDIR'; else out="\$INSTDIR\\$(win "$d")"; fi
        printf '  SetOutPath "%s"\n' "$out"
        find "$d" -maxdepth 1 -type f | sort | while read -r f; do printf '  File "%s"\n' "$inst/${f#./}"; done
    done
    printf '%s\n' '!macroend' '!macro RemoveFiles'
    find . -type f | sort | while read -r f; do printf '  Delete "$INSTDIR\\%s"\n' "$(win "$f")"; done
    printf '%s\n' '!macroend' '!macro RemoveFolders'
    find . -mindepth 1 -type d | sort -r | while read -r d; do printf '  RMDir "$INSTDIR\\%s"\n' "$(win "$d")"; done
    printf '%s\n' '!macroend'
) >"$list"
setup="$dir/package/$name-setup.exe"
makensis -V2 -DVERSION="$version" -DFILES="$list" -DICON="$dir/generated/sysicon.ico" -DOUTFILE="$setup" \
    "$here/packaging/windows/quarvix.nsi" >&2
echo "$dir/package/$name.zip"
