#!/bin/sh
# Reading aloud's figures with a real speech-dispatcher of its own (espeak-ng's module), in a
# private runtime folder, so that neither a running server nor a screen reader is disturbed.
# Two sound outputs, each without a sound card:
#   alsa   ALSA's null device: it takes the sound as fast as espeak-ng makes it, so the figures
#          are the program's and the server's own, without the voice's pace.
#   pulse  the null sink of a PulseAudio of its own (started with -n, only a null sink and a
#          private socket): it plays in real time, so the words come at the voice's pace; the
#          sink's monitor is recorded (bench/marks_heard.py) to compare each word's mark with
#          the sound played.
# Every process started here is ended again by its process id.
#   bench/read_aloud.sh [BENCH [alsa|pulse|both]]
#   BENCH: the quorvane_bench executable (build-bench/bench/...); both is the default.
set -eu
bench=${1:-build-bench/bench/quorvane_bench}
outputs=${2:-both}
here=$(cd "$(dirname "$0")" && pwd)
case $outputs in
alsa | pulse) ;;
both) outputs="alsa pulse" ;;
*) echo "usage: $0 [BENCH [alsa|pulse|both]]" >&2; exit 2 ;;
esac
need() { command -v "$1" >/dev/null || { echo "$1 is missing: apt-get install $2" >&2; exit 1; }; }
need speech-dispatcher speech-dispatcher
[ -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ] ||
    { echo "no espeak-ng module: apt-get install speech-dispatcher-espeak-ng espeak-ng" >&2; exit 1; }
case $outputs in
*pulse*)
    need pulseaudio pulseaudio
    need parec pulseaudio-utils
    need python3 python3
    [ -e /usr/lib/speech-dispatcher/spd_pulse.so ] || ls /usr/lib/*/speech-dispatcher/spd_pulse.so \
        >/dev/null 2>&1 || { echo "no pulse output: apt-get install speech-dispatcher-audio-plugins" >&2; exit 1; }
    ;;
esac

root=$(mktemp -d)
server=""
sound=""
stop_server() {
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null || true
    server=""
}
stop() {
    stop_server
    [ -n "$sound" ] && kill "$sound" 2>/dev/null && wait "$sound" 2>/dev/null || true
    sound=""
}
cleanup() {
    stop
    rm -rf "$root"
}
trap cleanup EXIT INT TERM

await() { # await FILE WHAT
    i=0
    while [ ! -S "$1" ]; do
        i=$((i + 1))
        [ $i -lt 150 ] || { echo "$2 did not start" >&2; exit 1; }
        sleep 0.1
    done
}

# start_server OUTPUT-LINES...: a server with these lines of speechd.conf for its sound.
start_server() {
    rm -rf "$root/run" "$root/config" "$root/logs"
    mkdir -p "$root/run" "$root/config/speech-dispatcher" "$root/logs"
    chmod 700 "$root/run"
    {
        echo 'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"'
        echo 'DefaultModule espeak-ng'
        for line in "$@"; do echo "$line"; done
    } >"$root/config/speech-dispatcher/speechd.conf"
    XDG_RUNTIME_DIR="$root/run" XDG_CONFIG_HOME="$root/config" \
        speech-dispatcher --run-single --timeout 0 >/dev/null 2>&1 &
    server=$!
    await "$root/run/speech-dispatcher/speechd.sock" speech-dispatcher
}

for output in $outputs; do
    case $output in
    alsa)
        echo "== ALSA's null device (not paced)"
        start_server 'AudioOutputMethod "alsa"' 'AudioALSADevice "null"' 'LogLevel 0'
        XDG_RUNTIME_DIR="$root/run" XDG_CONFIG_HOME="$root/config" \
            "$bench" --benchmark_filter='ReadAloud|SpeechServerMissing'
        ;;
    pulse)
        echo "== PulseAudio's null sink (played in real time)"
        mkdir -p "$root/sound/runtime" "$root/sound/home"
        chmod 700 "$root/sound/runtime"
        socket="$root/sound/runtime/native"
        env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS HOME="$root/sound/home" \
            XDG_RUNTIME_DIR="$root/sound/runtime" XDG_CONFIG_HOME="$root/sound/home/config" \
            PULSE_RUNTIME_PATH="$root/sound/runtime" PULSE_STATE_PATH="$root/sound/home/state" \
            pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 --disable-shm=yes \
            --log-target=stderr --load="module-null-sink sink_name=quiet" \
            --load="module-native-protocol-unix socket=$socket auth-anonymous=1" \
            >/dev/null 2>&1 &
        sound=$!
        await "$socket" PulseAudio
        export PULSE_SERVER="unix:$socket"
        start_server 'AudioOutputMethod "pulse"' 'LogLevel 0'
        XDG_RUNTIME_DIR="$root/run" XDG_CONFIG_HOME="$root/config" \
            "$bench" --benchmark_filter='ReadAloud(Start|Words)'
        stop_server
        # A server of its own for the words set beside the sound: its log (each line timed to
        # the microsecond) then holds only their marks.
        start_server 'AudioOutputMethod "pulse"' 'LogLevel 5' "LogDir \"$root/logs\""
        XDG_RUNTIME_DIR="$root/run" XDG_CONFIG_HOME="$root/config" \
            python3 "$here/marks_heard.py" --monitor quiet.monitor --log "$root/logs" -- \
            "$bench" --benchmark_filter='ReadAloudMarksHeard'
        unset PULSE_SERVER
        ;;
    esac
    stop
done
