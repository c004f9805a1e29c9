# Sourced by the install checks: starts an installed tingli headless in a scratch data folder and
# checks that it drew the home screen (its six buttons in the dump, a full-size screenshot).
check_home_screen() {
    local program=$1 work=$2
    mkdir -p "$work/data"
    printf 'dump %s\nscreenshot %s\n' "$work/home.json" "$work/home.png" >"$work/home.txt"
    if ! (cd / && env -u TINGLI_DATA_DIR "$program" --headless --data-dir "$work/data" \
        --script "$work/home.txt" >"$work/run.log" 2>&1); then
        echo "$program did not run cleanly:"; cat "$work/run.log"; return 1
    fi
    local b
    for b in 闯关模式 自由体验 历史成绩 开发人员 支持一下作者 一键加群; do
        grep -q "\"text\": \"$b\"" "$work/home.json" || { echo "no $b button on the home screen"; return 1; }
    done
    file "$work/home.png" | grep -q 'PNG image data, 1920 x 1080' ||
        { echo "no home screen screenshot: $(file "$work/home.png")"; return 1; }
}

# Both programs print "NAME VERSION".
check_versions() {
    local bin=$1 version=$2 p out
    for p in tingli tingli-save; do
        out=$("$bin/$p" --version) || { echo "$p --version failed"; return 1; }
        [ "$out" = "$p $version" ] || { echo "$p --version printed \"$out\", not \"$p $version\""; return 1; }
    done
}
