# Real DOSBox without a display or sound, for the tests. Sourced.

# Writes the DOSBox configuration and an empty home into WORKDIR.
prepare_dosbox() {
    local work=$1
    mkdir -p "$work/home"
    cat > "$work/dosbox.conf" <<'CONF'
[sdl]
output=surface
[cpu]
cycles=max
[mixer]
nosound=true
[dos]
keyboardlayout=none
CONF
}

# Runs C:\T.BAT with DRIVE_C as drive C: and the current directory there,
# then leaves DOSBox; killed after SECONDS. DRIVE_D, when given, is mounted
# as D:. DOSBox's own status says nothing about the programs, so the batch
# file records what matters in files.
run_dosbox_batch() {
    local work=$1 drive_c=$2 seconds=$3 drive_d=${4:-}
    local mounts=(-c "mount c \"$drive_c\"")
    [ -n "$drive_d" ] && mounts+=(-c "mount d \"$drive_d\"")
    HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        timeout -k 5 "$seconds" dosbox -conf "$work/dosbox.conf" \
        "${mounts[@]}" -c "c:" -c "call T.BAT" -c exit \
        > "$work/dosbox.log" 2>&1
}

# Batch lines (CR LF) that write the ERRORLEVEL of the program just run to
# FILE as 0, 1 or "2 or more"; LABEL keeps their jump targets apart.
record_errorlevel() {
    local label=$1 file=$2
    printf 'if errorlevel 2 goto %s_many\r\n' "$label"
    printf 'if errorlevel 1 goto %s_one\r\n' "$label"
    printf 'echo 0> %s\r\ngoto %s_end\r\n' "$file" "$label"
    printf ':%s_one\r\necho 1> %s\r\ngoto %s_end\r\n' "$label" "$file" "$label"
    printf ':%s_many\r\necho 2 or more> %s\r\n' "$label" "$file"
    printf ':%s_end\r\n' "$label"
}

# The first line of a file DOS wrote, without its line end and spaces at the
# end; empty if there is none.
dos_line() {
    [ -f "$1" ] && head -n 1 "$1" | tr -d '\r' | sed 's/ *$//'
}
