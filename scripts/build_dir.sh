#!/usr/bin/env bash
# Sourced by ./run, ./test and scripts/package.sh: whether a build folder must be configured.

# True (0) when DIR has no CMake cache, or one written for another source tree or another folder
# (a checkout that was copied or moved takes its old build folder along; building there would
# run make in the original tree). Such a cache is removed so that the next cmake starts afresh.
needs_configure() {
    local dir=$1 cache=$1/CMakeCache.txt
    [ -f "$cache" ] || return 0
    local home cachedir
    home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")
    cachedir=$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' "$cache")
    if [ "$home" -ef "$PWD" ] && [ "$cachedir" -ef "$dir" ]; then
        return 1
    fi
    echo "$dir was configured for ${home:-another tree}; configuring afresh"
    rm -rf "$cache" "$dir/CMakeFiles"
    return 0
}
