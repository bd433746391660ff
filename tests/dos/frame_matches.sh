#!/usr/bin/env bash
# One frame of a DOS program against the host build's, and against its
# stored SHA-256 where there is one:
#   frame_matches.sh DOS_FRAME HOST_FRAME [SHA256]
set -uo pipefail
dos=$1 host=$2 reference=${3:-}
cmp "$dos" "$host" || exit 1
if [ -n "$reference" ]; then
    got=$(sha256sum < "$dos" | cut -d' ' -f1)
    [ "$got" = "$reference" ] || {
        echo "FAIL: ${dos##*/} has SHA-256 $got, the stored reference is $reference" >&2
        exit 1
    }
fi
