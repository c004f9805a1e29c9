#!/usr/bin/env bash
# Brings the message catalogues up to date: extracts every player-visible text (tr, trf, trn,
# trnf and N_ in src/ and tools/, the texts of the templates and scenes in assets/) into
# po/tingli.pot and merges it into every po/LANG.po (new texts come in untranslated).
#   scripts/update-po.sh           update po/tingli.pot and the .po files
#   scripts/update-po.sh --check   change nothing; exit 1 when a text is missing from
#                                  po/tingli.pot or has no translation in a .po file
set -euo pipefail
shopt -s nullglob
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8

check=0
[ "${1:-}" = "--check" ] && check=1

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

find src tools -name '*.cpp' -o -name '*.h' | LC_ALL=C sort >"$tmp/files"
xgettext --from-code=UTF-8 --language=C++ --add-comments=TRANSLATORS: \
    --keyword= --keyword=tr --keyword=trf --keyword=trn:1,2 --keyword=trnf:1,2 --keyword=N_ \
    --package-name=tingli --msgid-bugs-address=https://tingli.example.org --files-from="$tmp/files" -o "$tmp/code.pot"
python3 scripts/extract_template_texts.py assets >"$tmp/assets.pot"
msgcat --use-first --to-code=UTF-8 "$tmp/code.pot" "$tmp/assets.pot" -o "$tmp/tingli.pot"

# The msgids of a catalogue, one a line (line feeds as \n), the header left out.
msgids() { msgcat --no-wrap --no-location "$1" | sed -n 's/^msgid "\(..*\)"$/\1/p' | LC_ALL=C sort -u; }

if [ $check -eq 1 ]; then
    bad=0
    msgids "$tmp/tingli.pot" >"$tmp/wanted"
    msgids po/tingli.pot >"$tmp/have"
    missing=$(LC_ALL=C comm -23 "$tmp/wanted" "$tmp/have")
    if [ -n "$missing" ]; then
        echo "Texts a player sees that po/tingli.pot lacks:"
        sed 's/^/    /' <<<"$missing"
        bad=1
    fi
    for po in po/*.po; do
        # Those it lacks, plus those it holds untranslated or fuzzy.
        msgids "$po" >"$tmp/held"
        {
            LC_ALL=C comm -23 "$tmp/wanted" "$tmp/held"
            msgattrib --untranslated --no-obsolete "$po" 2>/dev/null >"$tmp/untranslated.po" &&
                msgids "$tmp/untranslated.po"
            msgattrib --only-fuzzy --no-obsolete "$po" 2>/dev/null >"$tmp/fuzzy.po" &&
                msgids "$tmp/fuzzy.po"
        } | LC_ALL=C sort -u | LC_ALL=C comm -12 - "$tmp/wanted" >"$tmp/lacking"
        if [ -s "$tmp/lacking" ]; then
            echo "Texts without a translation in $po:"
            sed 's/^/    /' "$tmp/lacking"
            bad=1
        fi
    done
    if [ $bad -eq 1 ]; then
        echo
        echo "To fix: run scripts/update-po.sh (it adds the new texts to po/tingli.pot and every"
        echo "po/LANG.po), then write each new text's translation as its msgstr in every po/LANG.po"
        echo "(in po/en.po the English a player reads; plurals need msgstr[0] and msgstr[1]), build"
        echo "and look at the screen in that language, and commit po/."
    fi
    exit $bad
fi

cp "$tmp/tingli.pot" po/tingli.pot
for po in po/*.po; do
    msgmerge --quiet --update --backup=none --no-fuzzy-matching "$po" po/tingli.pot
done
echo "po/tingli.pot: $(grep -c '^msgid ' po/tingli.pot) texts (the header included)"
