#!/usr/bin/env bash
# The copyright years in every notice, shipped or in the repository, are
# the years of the commits: from the first commit's year (where the history
# holds it) to the last one's, so a commit in a new year shows here until
# the notices are made to name it.
# Usage: copyright_years.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd)
failed=0
fail() { echo "FAIL: $*"; failed=1; }

years=$(git -C "$source" log --format=%cd --date=format-local:%Y | TZ=UTC sort -u)
last=$(tail -n 1 <<<"$years")
if [ "$(git -C "$source" rev-parse --is-shallow-repository)" = true ]; then
    # A shallow clone has no first commit: only the last year is known.
    first=$(sed -n 's/^set(PROJECT_FIRST_YEAR \([0-9]*\))$/\1/p' "$source/cmake/copyright_years.cmake")
    echo "a shallow clone: its first year is taken as the build's, $first"
else
    first=$(head -n 1 <<<"$years")
fi
expected=$first
[ "$first" = "$last" ] || expected=$first-$last

texts=$build/shipped-texts
for notice in "$texts/copyright|Copyright: $expected the byteloom-intro developers" \
              "$texts/FILE_ID.DIZ|by the byteloom-intro developers, $expected" \
              "$texts/README.TXT|Copyright (c) $expected the byteloom-intro developers" \
              "$texts/README|Copyright $expected the byteloom-intro developers" \
              "$source/LICENSE|Copyright (c) $expected the byteloom-intro developers" \
              "$source/README.md|Copyright $expected the byteloom-intro developers"; do
    file=${notice%%|*} words=${notice#*|}
    grep -qF "$words" "$file" || fail "${file#"$build/"} does not say \"$words\""
done
[ "$failed" -eq 0 ] && echo "every notice names the commits' years, $expected"
exit "$failed"
