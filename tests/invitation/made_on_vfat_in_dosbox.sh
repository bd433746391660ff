#!/usr/bin/env bash
# invitation make onto a floppy image of the kernel's own FAT (vfat, a loop
# mount), then DOSBox on that image: the stick holds proper 8.3 names (DOS
# lists SCRLOOP COM, no ~1), and SCRLOOP.COM starts from it and ends on a
# key with ERRORLEVEL 0. Exit 77 (skipped) where the kernel mounts no vfat.
#   made_on_vfat_in_dosbox.sh INVITATION PARTY.TXT STUFFKEY.COM WORKDIR
set -uo pipefail
invitation=$1 party=$2 stuff_key=$3 work=$4
source "$(dirname "$0")/../dos/dosbox.sh"

for tool in mkfs.vfat dosbox; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (tools/install-test-packages.sh)"; exit 77; }
done
rm -rf "$work"
mkdir -p "$work/c" "$work/stick"
prepare_dosbox "$work"
mkfs.vfat -C "$work/stick.img" 1440 >/dev/null || { echo "FAIL: mkfs.vfat"; exit 1; }
if ! mount -o loop "$work/stick.img" "$work/stick" 2>/dev/null; then
    echo "SKIP: this kernel mounts no vfat through a loop device here; through fusefat," \
         "which writes long names only, DOS would see ~1 names, so the stick's 8.3 names" \
         "cannot be shown"
    exit 77
fi
"$invitation" make "$party" "$work/stick" >"$work/make.log" 2>&1
made=$?
umount "$work/stick"
[ $made = 0 ] || { echo "FAIL: invitation make ended with $made:"; cat "$work/make.log"; exit 1; }

cp "$stuff_key" "$work/c/STUFFKEY.COM"
{
    printf '@echo off\r\n'
    printf 'dir a:\\ > DIR.TXT\r\n'
    printf 'STUFFKEY.COM\r\na:\\SCRLOOP.COM\r\n'
    record_errorlevel program LEVEL.TXT
} > "$work/c/T.BAT"
HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout -k 5 60 dosbox -conf "$work/dosbox.conf" -c "mount c \"$work/c\"" \
    -c "imgmount a \"$work/stick.img\" -t floppy" -c "c:" -c "call T.BAT" -c exit \
    > "$work/dosbox.log" 2>&1
dosbox_status=$?

ok=0
[ $dosbox_status = 0 ] || { echo "FAIL: DOSBox ended with status $dosbox_status (124: timed out)"; ok=1; }
listing=$(tr -d '\r' < "$work/c/DIR.TXT" 2>/dev/null)
for name in "SCRLOOP  *COM" "SCRONCE  *COM"; do
    grep -q "^$name " <<<"$listing" || { echo "FAIL: DOS lists no ${name/  \*/.}:"; echo "$listing"; ok=1; }
done
if grep -q '^~' <<<"$listing"; then echo "FAIL: DOS sees generated names:"; echo "$listing"; ok=1; fi
level=$(dos_line "$work/c/LEVEL.TXT")
[ "$level" = 0 ] || { echo "FAIL: SCRLOOP.COM from the stick: ERRORLEVEL '${level}', expected 0"; ok=1; }
[ $ok = 0 ] && echo "PASS: DOS lists the 8.3 names and runs SCRLOOP.COM from the stick"
exit $ok
