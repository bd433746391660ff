#!/usr/bin/env bash
# One converter case as dosbox_converter.sh left it, against the host
# byteloom on the same files: console bytes, files and status.
#   dosbox_converter_compare.sh HOST_BYTELOOM WORKDIR CASE
set -uo pipefail
host_byteloom=$1 work=$2 name=$3
source "$(dirname "$0")/converter_cases.sh"

dir=$(cat "$work/pristine/$name.dir") || { echo "FAIL: $name was not run in DOSBox" >&2; exit 1; }
host="$work/host-$name"
dos="$work/dos-$name"
rm -rf "$host" "$dos"
mkdir -p "$host/files" "$dos"
set_up_case "$name" "$host/files"
(cd "$host/files" && "$host_byteloom" "${HOST_ARGS[@]}") > "$host/console"
echo $? > "$host/status"

# The DOS run's results in the same shape; DOSBox keeps the files' case.
cp "$work/c/$dir.OUT" "$dos/console" 2> /dev/null || : > "$dos/console"
level=$(head -n 1 "$work/c/$dir.LVL" 2> /dev/null | tr -d '\r' | sed 's/ *$//')
echo "${level:-none}" > "$dos/status"
ln -s "$work/c/$dir" "$dos/files"

ok=0
same_results "$host" "$dos" || ok=1
sources_untouched "$work/pristine/$name" "$work/c/$dir" || ok=1
[ $ok = 0 ] && echo "PASS: $name: DOSBox and host agree (status $EXPECTED_STATUS)"
exit $ok
