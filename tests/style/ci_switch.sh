#!/usr/bin/env bash
# ./test with CI set, then unset, then set again, on a tiny tree of its own: the test
# configuration is made once and its object is compiled once (switching CI rebuilds nothing).
set -u
source=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/tree/scripts"
cp "$source/test" "$root/tree/"
cp "$source/scripts/deps.sh" "$source/scripts/build_dir.sh" "$root/tree/scripts/"
cat >"$root/tree/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(t CXX)
option(TINGLI_WERROR "" OFF)
option(TINGLI_SANITIZE "" OFF)
option(TINGLI_TESTS "" OFF)
add_executable(t t.cpp)
target_compile_options(t PRIVATE $<$<BOOL:${TINGLI_WERROR}>:-Werror>)
CMAKE
echo 'int main() { return 0; }' >"$root/tree/t.cpp"
cd "$root/tree" || exit 1
for ci in 1 "" 1; do
    if [ -n "$ci" ]; then
        CI=1 TINGLI_JOBS=1 ./test >>"$root/log" 2>&1 || { cat "$root/log"; echo "./test failed (CI set)"; exit 1; }
    else
        env -u CI TINGLI_JOBS=1 ./test >>"$root/log" 2>&1 || { cat "$root/log"; echo "./test failed (CI unset)"; exit 1; }
    fi
done
configured=$(grep -c "^-- Configuring done" "$root/log")
compiled=$(grep -c "Building CXX object" "$root/log")
grep -q "^TINGLI_WERROR:BOOL=ON$" build-test/CMakeCache.txt || { echo "warnings are not errors"; exit 1; }
if [ "$configured" -ne 1 ] || [ "$compiled" -ne 1 ]; then
    cat "$root/log"
    echo "configured $configured times and compiled $compiled times over three runs (1 and 1 expected)"
    exit 1
fi
exit 0
