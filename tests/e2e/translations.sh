#!/bin/sh
# Every program's help in the user's language, as the catalogs of the build
# have it, and in English where the locale asks for none or for one without
# a catalog; the command line's numbers and files stay in the C locale's
# form whatever the language (a CSV written under German is the same bytes).
#   translations.sh <quarvix> <build dir>
set -u
prog="$1"
build="$2"
here=$(cd "$(dirname "$0")" && pwd)
data="$here/../data/export"
work=$(mktemp -d /tmp/quarvix-translations-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail=0
# The locale's programs: each with the line its help starts with in English
# and in each language.
help_of() {
    case "$1" in
        quarvix) env -u DISPLAY LANG="$2" LANGUAGE= LC_ALL= LC_MESSAGES= "$prog" --help ;;
        analyser) env -u DISPLAY LANG="$2" LANGUAGE= LC_ALL= LC_MESSAGES= "$build/Quarvix_Data_Analizer" --help ;;
        *) env LANG="$2" LANGUAGE= LC_ALL= LC_MESSAGES= "$build/$1" --help ;;
    esac
}
expect() {  # program, locale, text the help holds
    out=$(help_of "$1" "$2" 2>&1)
    status=$?
    [ $status -eq 0 ] || { echo "FAIL $1 --help under $2: status $status"; fail=1; return; }
    printf '%s\n' "$out" | grep -qF -- "$3" || { echo "FAIL $1 --help under $2 lacks \"$3\""; printf '%s\n' "$out" | head -5; fail=1; }
}
for locale in C C.UTF-8 en_US.UTF-8 it_IT.UTF-8 ""; do
    expect quarvix "$locale" "show this help and exit"
    expect quarvix-export "$locale" "Converts a Quarvix log into files other programs read."
    expect quarvix-cli "$locale" "The Quarvix oscilloscope from a shell or a script, without a window."
    expect analyser "$locale" "Shows a Quarvix log: zoom and pan"
done
expect quarvix de_DE.UTF-8 "diese Hilfe zeigen und beenden"
expect quarvix-export de_DE.UTF-8 "Wandelt ein Quarvix-Log in Dateien, die andere Programme lesen."
expect quarvix-cli de_DE.UTF-8 "Das Quarvix-Oszilloskop aus einer Shell oder einem Skript, ohne Fenster."
expect analyser de_DE.UTF-8 "Zeigt ein Quarvix-Log"
expect quarvix fr_FR.UTF-8 "afficher cette aide et quitter"
expect quarvix-export fr_FR.UTF-8 "Convertit un journal Quarvix en fichiers que d'autres programmes lisent."
expect quarvix-cli fr_FR.UTF-8 "sans fenêtre."
expect analyser fr_FR.UTF-8 "Affiche un journal Quarvix"
expect quarvix es_ES.UTF-8 "mostrar esta ayuda y salir"
expect quarvix-export es_ES.UTF-8 "Convierte un registro de Quarvix en archivos que leen otros programas."
expect quarvix-cli es_ES.UTF-8 "sin ventana."
expect analyser es_ES.UTF-8 "Muestra un registro de Quarvix"
# The label tables stay as the instrument names them, in any language.
expect quarvix-cli de_DE.UTF-8 '"500 mV/div"'

# A mistake on the command line is told in the language too, with status 2.
err=$(env -u DISPLAY LANG=de_DE.UTF-8 LANGUAGE= LC_ALL= LC_MESSAGES= "$prog" --demo --port /dev/ttyUSB0 2>&1 >/dev/null)
status=$?
[ $status -eq 2 ] || { echo "FAIL quarvix --demo --port under German: status $status"; fail=1; }
printf '%s\n' "$err" | grep -qF "lässt sich nicht mit --port verbinden" ||
    { echo "FAIL quarvix --demo --port under German said: $err"; fail=1; }

# The converter's CSV under German: the bytes of the C locale's.
for locale in C de_DE.UTF-8 fr_FR.UTF-8; do
    env LANG="$locale" LC_ALL="$locale" "$build/quarvix-export" "$data/fixture.log" --csv "$work/$locale.csv" \
        >/dev/null 2>&1 || { echo "FAIL quarvix-export under $locale"; fail=1; }
done
cmp -s "$work/C.csv" "$data/fixture.csv" || { echo "FAIL the CSV under C differs from the fixture"; fail=1; }
cmp -s "$work/C.csv" "$work/de_DE.UTF-8.csv" || { echo "FAIL the CSV under German differs"; fail=1; }
cmp -s "$work/C.csv" "$work/fr_FR.UTF-8.csv" || { echo "FAIL the CSV under French differs"; fail=1; }
[ $fail -eq 0 ] && echo "translations: every help in its language"
exit $fail
