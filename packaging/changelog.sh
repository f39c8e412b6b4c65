#!/usr/bin/env bash
# Writes the package's Debian changelog and the time of its sources (the last
# commit's, as SOURCE_DATE_EPOCH) from the commit log; each file is replaced
# only when its text changes, so an unchanged history rebuilds nothing.
#   changelog.sh SOURCE_DIR VERSION MAINTAINER CHANGELOG EPOCH_FILE
set -euo pipefail
source_dir=$1 version=$2 maintainer=$3 changelog=$4 epoch_file=$5
export LC_ALL=C TZ=UTC

replace_if_changed() {
    if ! cmp -s "$1" "$2"; then
        mv "$1" "$2"
    else
        rm -f "$1"
    fi
}

if git -C "$source_dir" rev-parse --verify -q HEAD >/dev/null 2>&1; then
    epoch=$(git -C "$source_dir" log -1 --format=%ct)
    # Newest first, merges left out: their subjects only name branches.
    changes=$(git -C "$source_dir" log --no-merges --format=%s)
else
    # A source tree without its history: the caller's time, else the
    # top CMakeLists.txt's.
    epoch=${SOURCE_DATE_EPOCH:-$(stat -c %Y "$source_dir/CMakeLists.txt")}
    changes="Built from a source tree without its commit history."
fi

{
    echo "pavrix ($version) unstable; urgency=medium"
    echo
    # Each change a bullet, wrapped at 78 columns with its continuation indented.
    awk '{
        line = "  * "; width = 4
        n = split($0, words, " ")
        for (i = 1; i <= n; i++) {
            if (width > 4 && width + 1 + length(words[i]) > 78) {
                print line; line = "    "; width = 4
            }
            if (width > 4) { line = line " "; width++ }
            line = line words[i]; width += length(words[i])
        }
        print line
    }' <<<"$changes"
    echo
    echo " -- $maintainer  $(date -R -d "@$epoch")"
} >"$changelog.new"
replace_if_changed "$changelog.new" "$changelog"
echo "$epoch" >"$epoch_file.new"
replace_if_changed "$epoch_file.new" "$epoch_file"
