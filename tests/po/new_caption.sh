#!/usr/bin/env bash
# A new caption that nobody extracted fails scripts/update-po.sh --check, naming the text and
# saying how to fix it; after the script's update it still fails until po/en.po translates it.
set -u
repo=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp -r "$repo/scripts" "$repo/src" "$repo/tools" "$repo/assets" "$repo/po" "$tmp/"
bad=0

check() {  # WHAT: the check must fail, name the text and say how to fix it
    out=$("$tmp/scripts/update-po.sh" --check 2>&1); rc=$?
    [ $rc -ne 0 ] || { echo "$1: the check passed"; bad=1; }
    grep -q "$2" <<<"$out" || { echo "$1: the failure does not name \"$2\":"; echo "$out"; bad=1; }
    grep -q "run scripts/update-po.sh" <<<"$out" || { echo "$1: no fix given:"; echo "$out"; bad=1; }
}

"$tmp/scripts/update-po.sh" --check >/dev/null 2>&1 || { echo "the copy fails before any change"; exit 1; }

# A caption in a template.
sed -i 's/"text": "返回"/"text": "新的返回"/' "$tmp/assets/UI/选关/选择关卡.json"
check "a template caption" "新的返回"
# A text in code.
printf '#include "services/语言.h"\nstd::string 新文本() { return tr("新的提示"); }\n' >"$tmp/src/services/新文本.cpp"
check "a code text" "新的提示"

# Extracted but not translated: still failing, now for po/en.po.
"$tmp/scripts/update-po.sh" >/dev/null || { echo "the update failed"; exit 1; }
check "an untranslated text" "新的提示"
grep -q "po/en.po" <<<"$out" || { echo "the failure does not name po/en.po:"; echo "$out"; bad=1; }
exit $bad
