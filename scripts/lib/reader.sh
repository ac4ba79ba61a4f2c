# shellcheck shell=sh
# Sourced by scripts/test-reader: a desktop of its own for one screen-reader
# run (Xvfb, a session bus, at-spi, a speech-dispatcher whose only voice
# appends each phrase to a file, Orca), the keys sent as real X key presses,
# and waits that poll the spoken log rather than sleep a fixed time.
#
#   reader_start DIR DISPLAY   the desktop, speech and the bus; no Orca yet
#   reader_orca                Orca, once the window to read has the focus
#   reader_spawn NAME CMD...   a process of the run, ended by reader_stop
#   reader_focus CLASS         the focus to that window once it shows
#   reader_stop                ends every process of the run by its pid
#   reader_type TEXT           TEXT typed, a key press a character
#   reader_key KEY...          xdotool's key names (Return, ctrl+l)
#   reader_wait_for TEXT SECS  until the log, past the mark, holds TEXT
#   reader_says PHRASE         whether a phrase past the mark is PHRASE
#   reader_settle SECS         until the log stops growing (at most SECS)
#   reader_mark                the log's length now: where a step begins
#   reader_marked              where the last mark was
#   reader_now                 the time as Orca's debug log writes it
#   reader_braille_at TIME     what the braille display showed at TIME, past
#       a message flashed, from Orca's debug log (whole once Orca has ended)
#
# Every key sent is also written to $reader_dir/keys, for the failure report.

reader_pids=""

reader_spawn() {
    reader_name=$1
    shift
    "$@" >"$reader_dir/$reader_name.out" 2>&1 &
    reader_pids="$! $reader_pids"
}

reader_stop() {
    for reader_pid in $reader_pids; do
        kill "$reader_pid" 2>/dev/null || true
    done
    for reader_pid in $reader_pids; do
        wait "$reader_pid" 2>/dev/null || true
    done
    reader_pids=""
    if [ -n "${reader_bus_pid:-}" ]; then
        kill "$reader_bus_pid" 2>/dev/null || true
        reader_bus_pid=""
    fi
}

# reader_poll SECS COMMAND...: COMMAND tried every 0.2 s until it holds.
reader_poll() {
    reader_tries=$(($1 * 5))
    shift
    while ! "$@"; do
        reader_tries=$((reader_tries - 1))
        [ "$reader_tries" -gt 0 ] || return 1
        sleep 0.2
    done
}

reader_size() {
    if [ -f "$reader_log" ]; then
        wc -c <"$reader_log" | tr -d ' '
    else
        echo 0
    fi
}

reader_mark() {
    reader_since=$(reader_size)
}

reader_marked() {
    echo "$reader_since"
}

# What was spoken since the mark, a phrase a line.
reader_spoken() {
    [ -f "$reader_log" ] || return 0
    tail -c +"$((reader_since + 1))" "$reader_log"
}

reader_now() {
    date +%H:%M:%S.%6N
}

reader_braille_at() {
    # A message Orca flashes (a live region's text) has no text object and
    # stays a moment: the display then goes back to the line under it.
    awk -v at="$1" '
        $1 ~ /^[0-9][0-9]:/ && $1 > at { exit }
        $2 == "-" && $3 == "BRAILLE:" && $4 == "Current" && $5 == "text" { flashed = $7 == "None" }
        $2 == "-" && $3 == "BRAILLE" && $4 == "LINE:" && !flashed {
            line = $0
            sub(/^[^\047]*\047/, "", line)
            sub(/\047$/, "", line)
        }
        END { print line }' "$reader_dir/orca-debug"
}

reader_holds() {
    reader_spoken | grep -qiF -- "$1"
}

reader_says() {
    reader_spoken | sed 's/  */ /g; s/^ //; s/ $//' | grep -qixF -- "$1"
}

reader_wait_for() {
    reader_poll "$2" reader_holds "$1"
}

reader_still() {
    reader_now=$(reader_size)
    if [ "$reader_now" = "$reader_last" ]; then
        reader_still_for=$((reader_still_for + 1))
    else
        reader_still_for=0
        reader_last=$reader_now
    fi
    # Five polls, a second, without a new phrase.
    [ "$reader_still_for" -ge 5 ]
}

reader_settle() {
    reader_last=$(reader_size)
    reader_still_for=0
    reader_poll "$1" reader_still || true
}

reader_type() {
    printf 'type %s\n' "$1" >>"$reader_dir/keys"
    xdotool type --delay 250 -- "$1"
}

reader_key() {
    printf 'key %s\n' "$*" >>"$reader_dir/keys"
    xdotool key --delay 250 -- "$@"
}

reader_display_up() {
    xdpyinfo >/dev/null 2>&1
}

reader_window_up() {
    reader_window=$(xdotool search --onlyvisible --class "$1" 2>/dev/null | head -n 1)
    [ -n "$reader_window" ]
}

# reader_focus CLASS: the window of that class, once shown, has the focus.
reader_focus() {
    reader_poll 30 reader_window_up "$1" || {
        echo "no window of $1 appeared" >&2
        return 1
    }
    xdotool windowfocus --sync "$reader_window"
}

reader_socket_up() {
    [ -S "$1" ]
}

reader_start() {
    reader_dir=$1
    reader_log="$reader_dir/spoken"
    mkdir -p "$reader_dir/run" "$reader_dir/config" "$reader_dir/home" \
        "$reader_dir/speech/modules" "$reader_dir/orca"
    chmod 700 "$reader_dir/run"
    : >"$reader_log"
    : >"$reader_dir/keys"
    export DISPLAY="$2" HOME="$reader_dir/home" XDG_RUNTIME_DIR="$reader_dir/run" \
        XDG_CONFIG_HOME="$reader_dir/config" GTK_MODULES=gail:atk-bridge \
        GNOME_ACCESSIBILITY=1 NO_AT_BRIDGE=0 LANG=C.UTF-8
    unset SESSION_MANAGER

    if reader_display_up; then
        echo "$DISPLAY is taken: another X server answers there" >&2
        return 1
    fi
    reader_spawn xvfb Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp
    reader_poll 20 reader_display_up || {
        echo "Xvfb did not start on $DISPLAY" >&2
        return 1
    }

    dbus-daemon --session --fork --print-address=1 --print-pid=1 \
        --address="unix:path=$reader_dir/bus" >"$reader_dir/bus.out"
    DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$reader_dir/bus.out")
    reader_bus_pid=$(sed -n 2p "$reader_dir/bus.out")
    export DBUS_SESSION_BUS_ADDRESS
    reader_spawn at-spi /usr/libexec/at-spi-bus-launcher --launch-immediately

    # The voice: each phrase, newlines and all, one line of the log. The
    # generic module at times runs it on a long phrase with " ." added and
    # then again on the phrase's tail, where Orca's own log has it said
    # once: the " ." is left out, and that tail within a second too.
    cat >"$reader_dir/speech/say" <<'EOF'
#!/bin/sh
speech=$(dirname "$0")
phrase=$(printf '%s\n' "$*" | tr '\n' ' ' | sed 's/ *$//')
now=$(date +%s%N)
if [ -f "$speech/last" ]; then
    before=$(cat "$speech/last")
    said_at=$(cat "$speech/last-time")
    whole=${before% .}
    tail=${phrase# }
    if [ "$whole" != "$before" ] && [ -n "$tail" ] && [ "${whole%"$tail"}" != "$whole" ] &&
        [ $((now - said_at)) -lt 1000000000 ]; then
        exit 0
    fi
fi
printf '%s' "$phrase" >"$speech/last"
echo "$now" >"$speech/last-time"
printf '%s\n' "${phrase% .}" >>"$speech/../spoken"
EOF
    chmod +x "$reader_dir/speech/say"
    cat >"$reader_dir/speech/speechd.conf" <<EOF
AddModule "log" "sd_generic" "log.conf"
DefaultModule log
AudioOutputMethod "alsa"
AudioALSADevice "null"
EOF
    # A phrase to the voice whole: the module's own cutting at punctuation
    # and at 300 characters, racing on a busy machine, logged pieces of an
    # earlier phrase and of its markup beside the phrase Orca said once.
    cat >"$reader_dir/speech/modules/log.conf" <<EOF
GenericExecuteSynth "$reader_dir/speech/say \'\$DATA\'"
GenericMaxChunkLength 100000
GenericDelimiters ""
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "log"
DefaultVoice "log"
EOF
    export SPEECHD_ADDRESS="unix_socket:$reader_dir/speechd.sock"
    reader_spawn speech speech-dispatcher -s -t 0 -C "$reader_dir/speech" \
        -c unix_socket -S "$reader_dir/speechd.sock"
    reader_poll 20 reader_socket_up "$reader_dir/speechd.sock" || {
        echo "speech-dispatcher did not start" >&2
        return 1
    }
}

# Orca on the focused window; its debug log says why it kept quiet.
reader_orca() {
    reader_spawn orca orca -u "$reader_dir/orca" --debug-file "$reader_dir/orca-debug"
}
