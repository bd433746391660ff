# Sourced. run_in_terminal NAME COMMAND...: runs COMMAND without a display
# in a detached tmux session of its own (-L, a socket name no one else
# uses), waits until its picture shows lit braille cells, presses a key and
# fails unless it then leaves with status 0. Needs $work, a scratch directory.
run_in_terminal() {
    local name=$1
    shift
    local socket status=$work/$name.status
    socket=packaging-$name-$$-$RANDOM
    tmux_run() { tmux -L "$socket" -f /dev/null "$@"; }
    # tmux starts the command through its shell: every word quoted for it.
    local command
    printf -v command '%q ' env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C.UTF-8 \
        COLORTERM=truecolor "$@"
    tmux_run new-session -d -x 170 -y 55 \
        "$command; echo \$? > $(printf %q "$status"); sleep 600"
    local tries lit=no
    for ((tries = 0; tries < 100; ++tries)); do
        if tmux_run capture-pane -p -t 0 | LC_ALL=C.UTF-8 grep -qP '[\x{2801}-\x{28FF}]'; then
            lit=yes
            break
        fi
        sleep 0.1
    done
    if [ "$lit" = no ]; then
        echo "FAIL: $name shows no picture in the terminal:"
        tmux_run capture-pane -p -t 0 | head -n 5
        tmux_run kill-server
        return 1
    fi
    tmux_run send-keys -t 0 x
    for ((tries = 0; tries < 100; ++tries)); do
        [ -s "$status" ] && break
        sleep 0.1
    done
    tmux_run kill-server
    [ -s "$status" ] || { echo "FAIL: $name did not leave on a key"; return 1; }
    [ "$(cat "$status")" = 0 ] || { echo "FAIL: $name left with status $(cat "$status")"; return 1; }
    echo "$name ran in the terminal and left on a key"
}
