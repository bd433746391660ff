# The converter corpus that the DOS build must convert exactly as the host
# build does. Sourced. set_up_case NAME DIR puts the case's files into DIR and
# sets DOS_TAIL (the command tail as typed at the DOS prompt), HOST_ARGS (the
# same names as host arguments, for a run in DIR when DIR is .../files),
# EXPECTED_STATUS and, where a case has one, DEST_SHA256: the stored hash of
# the text it must write, worked out once from the format's rules by a
# separate formatter rather than by either build, and FILE_SIZE_LIMIT_KIB:
# the limit (ulimit -f) both runs are held to, so that a write fails, and
# DOS_DISK_FREE: the bytes the DOS disk still takes, so that a write there
# comes short with no error, as on a full disk.

# Bytes that are the same on every run, from a fixed seed.
seeded_bytes() {
    python3 -c 'import random, sys
sys.stdout.buffer.write(random.Random(1993).randbytes(int(sys.argv[1])))' "$1"
}

set_up_case() {
    local name=$1 dir=$2
    EXPECTED_STATUS=0
    DEST_SHA256=""
    FILE_SIZE_LIMIT_KIB=""
    DOS_DISK_FREE=""
    DOS_TAIL="A.BIN B.INC"
    HOST_ARGS=(A.BIN B.INC)
    case $name in
        empty-source) : > "$dir/A.BIN" ;;
        256-bytes) seeded_bytes 256 > "$dir/A.BIN" ;;
        257-bytes) seeded_bytes 257 > "$dir/A.BIN" ;;
        random-1MiB)
            seeded_bytes 1048576 > "$dir/A.BIN"
            DEST_SHA256=dbdaba87076a6e5cb9457ee021e5cb9912932424baa1685b13b2ad69251f9831 ;;
        16MiB-and-1-byte)
            # 65,536 whole blocks, one more than 16 bits count, and an
            # eight-digit size.
            truncate -s 16777216 "$dir/A.BIN"
            printf '\x07' >> "$dir/A.BIN" ;;
        missing-source)
            EXPECTED_STATUS=1 ;;
        uncreatable-destination)
            seeded_bytes 300 > "$dir/A.BIN"
            DOS_TAIL='A.BIN NODIR\B.INC'
            HOST_ARGS=(A.BIN NODIR/B.INC)
            EXPECTED_STATUS=1 ;;
        destination-is-source)
            seeded_bytes 300 > "$dir/A.BIN"
            DOS_TAIL="A.BIN A.BIN"
            HOST_ARGS=(A.BIN A.BIN)
            EXPECTED_STATUS=1 ;;
        destination-is-source-by-drive)
            seeded_bytes 300 > "$dir/A.BIN"
            DOS_TAIL='A.BIN C:A.BIN'
            HOST_ARGS=(A.BIN ../files/A.BIN)
            EXPECTED_STATUS=1 ;;
        destination-is-source-through-directory)
            seeded_bytes 300 > "$dir/A.BIN"
            mkdir "$dir/SUB"
            DOS_TAIL='A.BIN SUB\..\A.BIN'
            HOST_ARGS=(A.BIN SUB/../A.BIN)
            EXPECTED_STATUS=1 ;;
        destination-is-source-in-lower-case)
            # DOS names have no case; on the host the same file is A.BIN.
            seeded_bytes 300 > "$dir/A.BIN"
            DOS_TAIL="a.bin A.BIN"
            HOST_ARGS=(A.BIN A.BIN)
            EXPECTED_STATUS=1 ;;
        destination-differs-in-first-byte)
            # Compared from byte 0: only the first byte tells it apart.
            seeded_bytes 300 > "$dir/A.BIN"
            { printf '\x5a'; tail -c 299 "$dir/A.BIN"; } > "$dir/B.INC"
            if cmp -s "$dir/A.BIN" "$dir/B.INC"; then echo "first bytes alike" >&2; return 1; fi ;;
        destination-differs-in-last-byte)
            # Compared to the end: only the last byte tells it apart.
            seeded_bytes 300 > "$dir/A.BIN"
            { head -c 299 "$dir/A.BIN"; printf '\x5a'; } > "$dir/B.INC"
            if cmp -s "$dir/A.BIN" "$dir/B.INC"; then echo "last bytes alike" >&2; return 1; fi ;;
        write-short-on-a-full-disk)
            # DOS fills the disk to its last byte and reports the short
            # count with no error: the destination goes all the same. The
            # host meets its limit in a failed write.
            seeded_bytes 100000 > "$dir/A.BIN"
            DOS_DISK_FREE=10000
            FILE_SIZE_LIMIT_KIB=10
            EXPECTED_STATUS=1 ;;
        write-fails-at-size-limit)
            # The text passes 8 KiB: the write there fails, and the
            # destination the run was writing goes.
            seeded_bytes 100000 > "$dir/A.BIN"
            FILE_SIZE_LIMIT_KIB=8
            EXPECTED_STATUS=1 ;;
        one-name)
            seeded_bytes 10 > "$dir/A.BIN"
            DOS_TAIL="A.BIN"
            HOST_ARGS=(A.BIN)
            EXPECTED_STATUS=1 ;;
        *) echo "unknown converter case $name" >&2; return 1 ;;
    esac
}

# Fails, saying why, unless DIR holds what it held when the case was set up
# (in PRISTINE) apart from new files, and B.INC, which a whole run replaces.
sources_untouched() {
    local pristine=$1 dir=$2 file
    for file in "$pristine"/*; do
        [ -f "$file" ] || continue
        [ "${file##*/}" = B.INC ] && [ "$EXPECTED_STATUS" = 0 ] && continue
        cmp -s "$file" "$dir/${file##*/}" || {
            echo "FAIL: ${file##*/} changed in $dir" >&2
            return 1
        }
    done
}

# Fails, saying why, unless DIR/B.INC has the case's stored hash, if any.
matches_stored_text() {
    local dir=$1 got
    [ -z "$DEST_SHA256" ] && return 0
    got=$(sha256sum < "$dir/B.INC" | cut -d' ' -f1)
    [ "$got" = "$DEST_SHA256" ] || {
        echo "FAIL: B.INC in $dir has SHA-256 $got, the stored reference is $DEST_SHA256" >&2
        return 1
    }
}

# Fails, saying why, unless the DOS run left what the host run left: the
# same console bytes, status and files.
same_results() {
    local host=$1 dos=$2
    local ok=0
    cmp "$host/console" "$dos/console" || {
        echo "FAIL: console text differs (host, then DOS):" >&2
        od -c "$host/console" | head -20 >&2
        od -c "$dos/console" | head -20 >&2
        ok=1
    }
    [ "$(cat "$host/status")" = "$EXPECTED_STATUS" ] || {
        echo "FAIL: host status $(cat "$host/status"), expected $EXPECTED_STATUS" >&2
        ok=1
    }
    [ "$(cat "$dos/status")" = "$EXPECTED_STATUS" ] || {
        echo "FAIL: DOS status $(cat "$dos/status"), expected $EXPECTED_STATUS" >&2
        ok=1
    }
    diff -r "$host/files" "$dos/files" >&2 || {
        echo "FAIL: the files left behind differ" >&2
        ok=1
    }
    return $ok
}
