#!/usr/bin/env bash
# Configures and builds the tree in build/ (or the folder given as first argument).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true
# A build folder copied or moved with its checkout still names the old place
# in its cache, which CMake refuses: such a folder is configured afresh.
cache=$build_dir/CMakeCache.txt
if [ -f "$cache" ]; then
    cache_dir=$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' "$cache")
    source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")
    here=$(cd "$build_dir" && pwd -P)
    if [ "$(cd "$cache_dir" 2>/dev/null && pwd -P)" != "$here" ] ||
        [ "$(cd "$source_dir" 2>/dev/null && pwd -P)" != "$(pwd -P)" ]; then
        echo "build.sh: $build_dir was configured in $cache_dir (sources $source_dir);" \
            "configuring it afresh for $here"
        rm -rf "$cache" "$build_dir/CMakeFiles"
    fi
fi
cmake -S . -B "$build_dir" -G Ninja "$@" >/dev/null
cmake --build "$build_dir"
