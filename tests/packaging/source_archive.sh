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

# make_archive DIR UMASK: the source archive into DIR, made under UMASK.
make_archive() {
    (umask "$2" && cpack --config "$build/CPackSourceConfig.cmake" -B "$1") >"$1.log" 2>&1 ||
        { cat "$1.log"; exit 1; }
}
make_archive "$work" 022
archive=$work/byteloom-intro-1.01.tar.xz
[ -f "$archive" ] || { echo "FAIL: no ${archive##*/}: $(ls "$work")"; exit 1; }
make_archive "$work/strict" 077
cmp -s "$archive" "$work/strict/${archive##*/}" || fail "the archive made under umask 077 differs"
odd_modes=$(tar -tvJf "$archive" | awk '$1 !~ /^(drwxr-xr-x|-rwxr-xr-x|-rw-r--r--)$/')
[ -z "$odd_modes" ] || fail "members with other modes: $odd_modes"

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
# In another folder and under a strict umask, it still gives the same bytes.
# The package's maintainer is the repository build's, which its cache may hold.
maintainer=$(sed -n 's/^PACKAGE_MAINTAINER:[A-Z]*=//p' "$build/CMakeCache.txt")
{ umask 077 && cmake -S . -B build -DBUILD_TESTING=OFF ${maintainer:+"-DPACKAGE_MAINTAINER=$maintainer"} &&
  cmake --build build -j"$(nproc)"; } \
    >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; exit 1; }
for made in dos/SCRLOOP.COM dos/SCRONCE.COM dos/BYTELOOM.EXE web/scrloop.html \
            web/scronce.html BLINTRO.ZIP; do
    if [ -f "$build/$made" ]; then
        cmp -s "build/$made" "$build/$made" || fail "$made built from the archive differs"
    fi
done
# The package too, where this build is configured as the README's is.
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
build_type=$(cached CMAKE_BUILD_TYPE)  # empty: the build's default, RelWithDebInfo
if [ "${build_type:-RelWithDebInfo}" = RelWithDebInfo ] && [ "$(cached HARDENING)" = ON ] &&
   [ "$(cached SANITIZE)" = OFF ] && [ "$(cached THREAD_SANITIZE)" = OFF ]; then
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/deb" >"$work/deb.log" 2>&1 ||
        { cat "$work/deb.log"; exit 1; }
    (umask 077 && cpack --config build/CPackConfig.cmake -G DEB -B "$work/unpacked-deb") \
        >"$work/unpacked-deb.log" 2>&1 || { cat "$work/unpacked-deb.log"; exit 1; }
    deb=byteloom-intro_1.01_amd64.deb
    cmp -s "$work/deb/$deb" "$work/unpacked-deb/$deb" || fail "$deb built from the archive differs"
else
    echo "this build is configured unlike the README's: its package is not compared"
fi
[ "$failed" -eq 0 ] && echo "built from the unpacked archive: the same programs, pages, zip and package"
exit "$failed"
