#!/bin/sh
# Reading aloud's figures with a real speech-dispatcher of its own: espeak-ng's module speaking
# into ALSA's null device (a machine without a sound card measures the same way), in a private
# runtime folder, so that neither a running server nor a screen reader is disturbed. The server
# is started here and ended again by its process id.
#   bench/read_aloud.sh [BENCH]   BENCH: the quorvane_bench executable (build-bench/bench/...)
set -eu
bench=${1:-build-bench/bench/quorvane_bench}
for need in speech-dispatcher; do
    command -v "$need" >/dev/null || { echo "$need is missing: apt-get install $need" >&2; exit 1; }
done
[ -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ] ||
    { echo "no espeak-ng module: apt-get install speech-dispatcher-espeak-ng espeak-ng" >&2; exit 1; }

root=$(mktemp -d)
server=""
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null || true
    rm -rf "$root"
}
trap cleanup EXIT INT TERM
mkdir -p "$root/run" "$root/config/speech-dispatcher"
chmod 700 "$root/run"
cat >"$root/config/speech-dispatcher/speechd.conf" <<CONF
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
AudioOutputMethod "alsa"
AudioALSADevice "null"
LogLevel 0
CONF
export XDG_RUNTIME_DIR="$root/run" XDG_CONFIG_HOME="$root/config"
speech-dispatcher --run-single --timeout 0 >/dev/null 2>&1 &
server=$!
i=0
while [ ! -S "$root/run/speech-dispatcher/speechd.sock" ]; do
    i=$((i + 1))
    [ $i -lt 100 ] || { echo "speech-dispatcher did not start" >&2; exit 1; }
    sleep 0.1
done
"$bench" --benchmark_filter='ReadAloud|SpeechServerMissing'
