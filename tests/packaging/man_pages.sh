#!/usr/bin/env bash
# Every man page renders without a warning from man and groff, and gives
# what its reader looks for: the synopsis, what the program does, its exit
# status, its files and an example.
# Usage: man_pages.sh MAN_SOURCE_DIR
set -euo pipefail
dir=$1
pages=(byteloom.1 introshot.1 invitation.1 scrloop.6 scronce.6)
sections=(NAME SYNOPSIS DESCRIPTION '"EXIT STATUS"' FILES EXAMPLES)
failed=0
for page in "${pages[@]}"; do
    path=$dir/$page
    [ -f "$path" ] || { echo "FAIL: no $page"; failed=1; continue; }
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -E UTF-8 -l -Tutf8 "$path" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "FAIL: $page: $warnings"
        failed=1
    fi
    name=${page%.*}
    grep -qx "\\.TH ${name^^} ${page##*.} .*" "$path" || { echo "FAIL: $page: no .TH ${name^^} ${page##*.}"; failed=1; }
    for section in "${sections[@]}"; do
        grep -qx "\\.SH $section" "$path" || { echo "FAIL: $page: no section $section"; failed=1; }
    done
done
[ "$failed" -eq 0 ] && echo "${#pages[@]} man pages render cleanly"
exit "$failed"
