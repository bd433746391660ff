#!/usr/bin/env bash
# The source archive as `package_source` makes it: the tracked files of the
# last commit and nothing else, under one folder, byteloom-intro-1.01/. With
# --build, it is also unpacked far from the repository and built there with
# the README's commands: the DOS programs, the web pages and BLINTRO.ZIP come
# out the same bytes as this build's, dated at the commit without git.
# Usage: source_archive.sh [--build] BUILD_DIR SOURCE_DIR
set -euo pipefail
unpack_and_build=no
if [ "$1" = --build ]; then unpack_and_build=yes; shift; fi
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

cpack --config "$build/CPackSourceConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
archive=$work/byteloom-intro-1.01.tar.xz
[ -f "$archive" ] || { echo "FAIL: no ${archive##*/}: $(ls "$work")"; exit 1; }

tar -tJf "$archive" | grep -v '/$' | sort >"$work/archived"
git -C "$source" ls-tree -r --name-only HEAD | sed 's|^|byteloom-intro-1.01/|' | sort >"$work/tracked"
diff "$work/tracked" "$work/archived" >"$work/difference" ||
    fail "the archive is not the tracked files under byteloom-intro-1.01/ (< tracked, > archived):
$(head -n 20 "$work/difference")"
[ "$failed" -eq 0 ] && echo "${archive##*/}: the $(wc -l <"$work/tracked") tracked files under one folder"
[ "$unpack_and_build" = yes ] || exit "$failed"

mkdir "$work/unpacked"
tar -xJf "$archive" -C "$work/unpacked"
cd "$work/unpacked/byteloom-intro-1.01"
# The README's build, the tests left out: those are run from the repository.
{ cmake -S . -B build -DBUILD_TESTING=OFF && cmake --build build -j"$(nproc)"; } \
    >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; exit 1; }
for made in dos/SCRLOOP.COM dos/SCRONCE.COM dos/BYTELOOM.EXE web/scrloop.html \
            web/scronce.html BLINTRO.ZIP; do
    if [ -f "$build/$made" ]; then
        cmp -s "build/$made" "$build/$made" || fail "$made built from the archive differs"
    fi
done
[ "$failed" -eq 0 ] && echo "built from the unpacked archive: the same programs, pages and zip"
exit "$failed"
