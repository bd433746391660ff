#!/usr/bin/env bash
# The Debian package as CPack makes it from the build tree: lintian at its
# most pedantic finds nothing but the tags the README explains, the
# programs are hardened, the files lie where Debian wants them, two builds
# of it are the same bytes, and, when run as root in CI (CI set), it
# installs with apt-get, its programs run from the PATH, and it removes
# cleanly.
# Usage: debian_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# make_package DIR [ENV...]: one .deb from the build tree into DIR.
make_package() {
    local dir=$1
    shift
    mkdir -p "$dir"
    env "$@" cpack --config "$build/CPackConfig.cmake" -G DEB -B "$dir" >"$dir.log" 2>&1 ||
        { cat "$dir.log"; exit 1; }
    local debs=("$dir"/*.deb)
    [ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: cpack made no one .deb"; exit 1; }
}
make_package "$work/first"
debs=("$work/first"/*.deb)
deb=${debs[0]}
echo "built ${deb##*/}"

# A second package, its files' dates moved, under another time zone and a
# strict umask, is the same bytes.
touch "$build"/bin/* "$build"/man/*.gz
(umask 077 && make_package "$work/second" TZ=Asia/Tokyo)
cmp -s "$deb" "$work/second/${deb##*/}" || fail "two builds of the package differ"

# Tags the README explains: the web pages and the editor are HTML, but programs,
# not documentation.
explained='^I: byteloom-intro: package-contains-documentation-outside-usr-share-doc '
explained+='\[usr/share/byteloom-intro/(scrloop|scronce|editor)\.html\]$'
lintian -EvIL +pedantic "$deb" >"$work/lintian.txt" 2>&1 || fail "lintian failed"
unexplained=$(grep -E '^[EWIPXO]: ' "$work/lintian.txt" | grep -Ev "$explained" || true)
[ -z "$unexplained" ] || fail "lintian -EvIL +pedantic: $unexplained"

dpkg-deb -x "$deb" "$work/root"
# Modes as Debian has them: whoever installs it, every user can run and read it.
odd_modes=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^(drwxr-xr-x|-rwxr-xr-x|-rw-r--r--)$/')
[ -z "$odd_modes" ] || fail "members with other modes: $odd_modes"
for program in usr/games/scrloop usr/games/scronce usr/bin/byteloom usr/bin/introshot \
               usr/bin/invitation; do
    # Debian 12's C library has no control-flow marks, so no program can have them.
    hardening-check --nocfprotection "$work/root/$program" >"$work/hardening.txt" 2>&1 ||
        fail "$program is not hardened: $(grep -v ': yes' "$work/hardening.txt" | tr '\n' ' ')"
done

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = byteloom-intro ] || fail "package is named $(field Package)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "maintainer: $(field Maintainer)"
[[ $(field Depends) == *libsdl2-2.0-0* && $(field Depends) == *libc6* ]] ||
    fail "dependencies not from the linked libraries: $(field Depends)"
[ -n "$(field Description | sed -n 2p)" ] || fail "no long description"
[ "$(field Section)" = games ] || fail "section $(field Section), not games, for a package of games"
contents=$(dpkg-deb --contents "$deb" | awk '{ print $6 }')
for path in ./usr/bin/byteloom ./usr/bin/invitation ./usr/bin/introshot ./usr/games/scrloop \
            ./usr/games/scronce ./usr/share/man/man1/byteloom.1.gz \
            ./usr/share/man/man6/scrloop.6.gz ./usr/share/doc/byteloom-intro/copyright \
            ./usr/share/doc/byteloom-intro/README ./usr/share/doc/byteloom-intro/changelog.gz; do
    grep -qx -- "$path" <<<"$contents" || fail "the package holds no $path"
done
! grep -q '^\./usr/bin/scr' <<<"$contents" || fail "a scroller is in /usr/bin, not /usr/games"

# The licence, in Debian's machine-readable form, and every installed program
# named in the copyright and the changelog; a users' README, not the build's.
docs=$work/root/usr/share/doc/byteloom-intro
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$docs/copyright" || fail "copyright is not in the machine-readable format"
grep -qx 'License: Expat' "$docs/copyright" || fail "copyright has no License: Expat"
grep -qxF "Upstream-Contact: $(field Maintainer)" "$docs/copyright" ||
    fail "the copyright's Upstream-Contact is not the package's Maintainer, $(field Maintainer)"
# The editor holds others' code compiled in: each named with its licence.
if [ -f "$work/root/usr/share/byteloom-intro/editor.html" ]; then
    for code in stb_image_write wasi-libc musl libc++ libc++abi compiler-rt; do
        grep -qF "$code" "$docs/copyright" || fail "copyright does not name $code, in editor.html"
    done
    for licence in public-domain BSD-2-clause CC0-1.0 Apache-2.0-with-LLVM-exception; do
        grep -qx "License: $licence" "$docs/copyright" || fail "copyright has no $licence text"
    done
fi
gzip -dc "$docs/changelog.gz" >"$work/changelog"
for program in scrloop scronce byteloom invitation introshot; do
    grep -qw "$program" "$docs/copyright" || fail "copyright does not name $program"
    grep -qw "$program" "$work/changelog" || fail "changelog does not name $program"
done
! grep -q 'build/' "$docs/README" || fail "the installed README speaks of the build tree"
long=$(awk 'length > 72 { print FNR ": " length }' "$docs/README")
[ -z "$long" ] || fail "the installed README has lines over 72 columns: $long"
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
# A user's PATH holds /usr/games; root's does not.
export PATH=$PATH:/usr/games
for path in /usr/bin/byteloom /usr/bin/introshot /usr/bin/invitation /usr/games/scrloop \
            /usr/games/scronce; do
    [ "$(command -v "${path##*/}")" = "$path" ] || fail "${path##*/} is not on the PATH as $path"
done
cd "$work"
status=0
byteloom --version >byteloom.txt 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "byteloom --version exited with $status"
grep -qx 'byteloom 1\.01' byteloom.txt || fail "byteloom --version printed: $(cat byteloom.txt)"
! grep -q 'Please use' byteloom.txt || fail "byteloom --version printed its usage text"
source "$here/terminal_run.sh"
run_in_terminal scrloop scrloop || failed=1

apt_get purge byteloom-intro || fail "apt-get purge byteloom-intro"
! dpkg-query -W byteloom-intro >/dev/null 2>&1 || fail "the package is still installed"
for path in /usr/bin/byteloom /usr/games/scrloop /usr/share/byteloom-intro /usr/share/doc/byteloom-intro; do
    [ ! -e "$path" ] || fail "$path is left after removal"
done
[ "$failed" -eq 0 ] && echo "installed, ran from the PATH and removed cleanly"
exit "$failed"
