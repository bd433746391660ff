#!/usr/bin/env bash
# The Debian package as CPack makes it from the build tree: lintian finds no
# error in it, its fields and man pages are as Debian wants them, and, when
# run as root in CI (CI set), it installs with apt-get, its programs run
# from the PATH, and it removes cleanly.
# Usage: debian_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
debs=("$work"/*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: cpack made no one .deb"; exit 1; }
deb=${debs[0]}
echo "built ${deb##*/}"

# Errors only fail; lintian's warnings and notes are shown.
if ! lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1; then
    fail "lintian reports errors"
fi
grep -v 'running with root privileges' "$work/lintian.txt" || true
! grep -q '^E:' "$work/lintian.txt" || fail "lintian: $(grep '^E:' "$work/lintian.txt")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = byteloom-intro ] || fail "package is named $(field Package)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "maintainer: $(field Maintainer)"
[[ $(field Depends) == *libsdl2-2.0-0* && $(field Depends) == *libc6* ]] ||
    fail "dependencies not from the linked libraries: $(field Depends)"
[ -n "$(field Description | sed -n 2p)" ] || fail "no long description"
contents=$(dpkg-deb --contents "$deb" | awk '{ print $6 }')
for path in ./usr/bin/byteloom ./usr/bin/scrloop ./usr/share/man/man1/byteloom.1.gz \
            ./usr/share/man/man6/scrloop.6.gz ./usr/share/doc/byteloom-intro/copyright; do
    grep -qx -- "$path" <<<"$contents" || fail "the package holds no $path"
done
! grep -q '^\./usr/share/man/.*[^z]$' <<<"$(grep -v '/$' <<<"$contents")" ||
    fail "man pages not compressed: $(grep '^\./usr/share/man/.*[^z]$' <<<"$contents" | grep -v '/$')"

if [ "$(id -u)" -ne 0 ] || [ -z "${CI:-}" ]; then
    echo "not root in CI: the package is checked but not installed"
    exit "$failed"
fi

apt_get() {
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 -y -q "$@" \
        >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; return 1; }
}
apt_get install "$deb" || { echo "FAIL: apt-get install $deb"; exit 1; }
for program in byteloom scrloop scronce introshot invitation; do
    [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program is not on the PATH"
done
cd "$work"
status=0
byteloom --version >byteloom.txt 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "byteloom --version exited with $status"
grep -q 'byteloom v1\.01' byteloom.txt || fail "byteloom --version printed: $(cat byteloom.txt)"
! grep -q 'Please use' byteloom.txt || fail "byteloom --version printed its usage text"
source "$here/terminal_run.sh"
run_in_terminal scrloop scrloop || failed=1

apt_get purge byteloom-intro || fail "apt-get purge byteloom-intro"
! dpkg-query -W byteloom-intro >/dev/null 2>&1 || fail "the package is still installed"
for path in /usr/bin/byteloom /usr/bin/scrloop /usr/share/byteloom-intro /usr/share/doc/byteloom-intro; do
    [ ! -e "$path" ] || fail "$path is left after removal"
done
[ "$failed" -eq 0 ] && echo "installed, ran from the PATH and removed cleanly"
exit "$failed"
