#!/bin/sh
# Every text of po/quarvix.pot has a translation in every catalog of po/,
# none of them fuzzy, each taking the same arguments as its English text
# (msgfmt --check). Texts the sources have and the template not yet are
# named but do not fail: they show in English until tools/i18n/update-po.sh
# takes them in and they are translated, and a text added in one change
# must not stop everyone else's.
#   catalogs_complete.sh <source dir>
set -u
src="$1"
work=$(mktemp -d /tmp/quarvix-catalogs-XXXXXX)
trap 'rm -rf "$work"' EXIT
"$src/tools/i18n/update-po.sh" "$work/now.pot" || { echo "FAIL xgettext"; exit 1; }
fail=0
ids() { msgcat --no-location --sort-output "$1" | grep -v '^#' | sed '/^msgstr/,/^$/d'; }
if [ "$(ids "$work/now.pot")" != "$(ids "$src/po/quarvix.pot")" ]; then
    echo "note: the sources have texts po/quarvix.pot has not (or no longer); run tools/i18n/update-po.sh:"
    msgcomm --unique --no-location "$work/now.pot" "$src/po/quarvix.pot" | grep '^msgid' | grep -v '^msgid ""$' | head -20
fi
count=0
for po in "$src"/po/*.po; do
    language=$(basename "$po" .po)
    count=$((count + 1))
    msgmerge --quiet --no-fuzzy-matching "$po" "$src/po/quarvix.pot" -o "$work/$language.po" || { fail=1; continue; }
    for kind in untranslated only-fuzzy; do
        missing=$(msgattrib --$kind --no-obsolete --no-location "$work/$language.po")
        if printf '%s\n' "$missing" | grep -q '^msgid'; then
            echo "FAIL $language: $kind:"
            printf '%s\n' "$missing"
            fail=1
        fi
    done
    msgfmt --check -o /dev/null "$work/$language.po" || { echo "FAIL $language: msgfmt --check"; fail=1; }
done
[ $count -ge 3 ] || { echo "FAIL only $count catalogs in po/"; fail=1; }
[ $fail -eq 0 ] && echo "catalogs: $count languages, every text translated"
exit $fail
