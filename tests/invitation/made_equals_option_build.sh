#!/usr/bin/env bash
# The programs `invitation make` writes against those of a build configured
# with -DINVITATION=FILE, which compiles the message in:
#   made_equals_option_build.sh INVITATION_TOOL FILE SOURCE_DIR WORKDIR TARGET... -- NAME...
# Each NAME is a file of the option build's tree (dos/SCRLOOP.COM, ...) that
# must equal the made file of the same base name.
set -uo pipefail
tool=$1 invitation=$2 source=$3 work=$4
shift 4
targets=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do targets+=("$1"); shift; done
shift
names=("$@")

rm -rf "$work"
mkdir -p "$work"
"$tool" make "$invitation" "$work/made" > "$work/make.log" 2>&1 || { cat "$work/make.log"; exit 1; }
cmake -S "$source" -B "$work/build" -DINVITATION="$invitation" > "$work/configure.log" 2>&1 &&
    cmake --build "$work/build" -j"$(nproc)" --target "${targets[@]}" > "$work/build.log" 2>&1 ||
    { tail -30 "$work/configure.log" "$work/build.log"; exit 1; }
status=0
for name in "${names[@]}"; do
    if cmp "$work/build/$name" "$work/made/${name##*/}"; then
        echo "same: $name"
    else
        status=1
    fi
done
exit $status
