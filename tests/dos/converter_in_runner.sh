#!/usr/bin/env bash
# One converter case: BYTELOOM.EXE in the Unicorn runner against the host
# byteloom, each in a directory of its own holding the case's files.
#   converter_in_runner.sh DOSRUN HOST_BYTELOOM BYTELOOM.EXE CASE WORKDIR
set -uo pipefail
dosrun=$1 host_byteloom=$2 exe=$3 name=$4 work=$5
source "$(dirname "$0")/converter_cases.sh"

rm -rf "$work"
mkdir -p "$work/pristine" "$work/dos/files" "$work/host/files"
set_up_case "$name" "$work/pristine" || exit 1
set_up_case "$name" "$work/dos/files"
set_up_case "$name" "$work/host/files"

# Runs its arguments under the case's file-size limit, if any; a write
# that would pass it fails instead of ending the runner.
limited() {
    if [ -z "$FILE_SIZE_LIMIT_KIB" ]; then "$@"; return; fi
    (trap '' XFSZ; ulimit -f "$FILE_SIZE_LIMIT_KIB"; "$@")
}

# COMMAND.COM puts the space after the program's name into the tail.
disk=()
[ -n "$DOS_DISK_FREE" ] && disk=(--disk-free "$DOS_DISK_FREE")
limited "$dosrun" --timeout 250 --dir "$work/dos/files" "${disk[@]}" --tail " $DOS_TAIL" "$exe" \
    > "$work/dos/console" 2> "$work/dos/runner.log"
echo $? > "$work/dos/status"
(cd "$work/host/files" && limited "$host_byteloom" "${HOST_ARGS[@]}") > "$work/host/console"
echo $? > "$work/host/status"

ok=0
grep -q "return code" "$work/dos/runner.log" || {
    echo "FAIL: the program did not end through DOS:" >&2
    cat "$work/dos/runner.log" >&2
    ok=1
}
same_results "$work/host" "$work/dos" || ok=1
matches_stored_text "$work/dos/files" || ok=1
sources_untouched "$work/pristine" "$work/host/files" || ok=1
sources_untouched "$work/pristine" "$work/dos/files" || ok=1
if [ $ok = 0 ]; then
    echo "PASS: $name: DOS and host agree (status $EXPECTED_STATUS)"
    rm -rf "$work"  # up to 100 MB; a failure's files stay for a look
fi
exit $ok
