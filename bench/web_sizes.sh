#!/usr/bin/env bash
# Sizes of the scroller's web pages against their goal, named (the title and
# words of the build's invitation) and unnamed, with the WebAssembly inside
# each and the DOS program it stands beside; then the invitation editor's
# against its own goal, with the invitation rules' WebAssembly.
#   bench/web_sizes.sh [BUILD_DIR]    (default: build)
set -euo pipefail
build=${1:-build}
goal=12288
for program in scrloop scronce; do
    page=$build/web/$program.html
    unnamed=$build/web/$program.unnamed.html
    [ -f "$page" ] && [ -f "$unnamed" ] || { echo "no $page: build first (cmake --build $build)" >&2; exit 1; }
    upper=$(echo "$program" | tr a-z A-Z)
    awk -v name="$program.html" -v bytes="$(stat -c %s "$page")" -v goal=$goal \
        -v unnamed="$(stat -c %s "$unnamed")" \
        -v wasm="$(stat -c %s "$build/web/$program.wasm")" \
        -v com="$( [ -f "$build/dos/$upper.COM" ] && stat -c %s "$build/dos/$upper.COM" || echo 0)" 'BEGIN {
        printf "%-13s %6d bytes   goal <= %5d   %.2f of the goal   %s   (without names %d: %s; wasm %d, %s.COM %d)\n",
               name, bytes, goal, bytes / goal, bytes <= goal ? "met" : "NOT MET", unnamed,
               unnamed < bytes ? "smaller" : "NOT SMALLER", wasm, toupper(substr(name, 1, 7)), com
    }'
done
editor=$build/web/editor.html
if [ -f "$editor" ]; then
    awk -v bytes="$(stat -c %s "$editor")" -v goal=65536 \
        -v wasm="$(stat -c %s "$build/web/editor/invitation_rules.wasm")" 'BEGIN {
        printf "%-13s %6d bytes   goal <= %5d   %.2f of the goal   %s   (invitation rules wasm %d, packed inside)\n",
               "editor.html", bytes, goal, bytes / goal, bytes <= goal ? "met" : "NOT MET", wasm
    }'
else
    echo "editor.html    not built (it needs the wasm32 C++ library packages)"
fi
