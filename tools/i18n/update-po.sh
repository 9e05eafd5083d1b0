#!/bin/sh
# Extracts the translatable texts of the sources into po/quarvix.pot and
# merges it into each language's catalog (po/<language>.po), whose new
# entries are then translated by hand. A text is translatable where it is
# written inside _(), wxTRANSLATE(), wxPLURAL() or QV_TEXT(), or handed to
# qv::Translate() or qv::Translated().
#   tools/i18n/update-po.sh            rewrites po/
#   tools/i18n/update-po.sh OUT.pot    only extracts, into OUT.pot
set -e
here=$(cd "$(dirname "$0")/../.." && pwd)
out="${1:-$here/po/quarvix.pot}"
version=$(sed -n 's/^project(Quarvix VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
cd "$here"
find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort >"$out.files"
xgettext --language=C++ --from-code=UTF-8 --add-comments=TRANSLATORS: --add-location=file \
    --keyword=_ --keyword=wxTRANSLATE --keyword=wxPLURAL:1,2 --keyword=QV_TEXT --keyword=Translate --keyword=Translated:1 --flag=Translated:1:c-format \
    --package-name=Quarvix --package-version="$version" --msgid-bugs-address=maintainers@quarvix.invalid \
    --files-from="$out.files" -o "$out"
rm -f "$out.files"
# No date of extraction: it would change every catalog at every run.
sed -i '/^"POT-Creation-Date: /d' "$out"
[ $# -gt 0 ] && exit 0
for po in po/*.po; do
    [ -f "$po" ] || continue
    msgmerge --quiet --update --backup=none --no-fuzzy-matching --add-location=file "$po" "$out"
    sed -i '/^"POT-Creation-Date: /d' "$po"
done
