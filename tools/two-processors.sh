#!/bin/sh
# Runs a command as it would run on a machine with two processors, to check that what the suite
# says does not depend on the machine's size:
#   tools/two-processors.sh make test
# The command is kept to processors 0 and 1 (taskset), which nproc, make's default job count and
# Qt 6's QThread::idealThreadCount follow. Qt 5.15 counts the processors online instead, from
# /sys/devices/system/cpu/online, so that file is replaced by one that says "0-1" in a mount
# namespace of the command's own (unshare, as root). Nothing outside the command sees either.
set -eu
[ $# -gt 0 ] || { echo "usage: $0 command [argument...]" >&2; exit 2; }
online=$(mktemp)
trap 'rm -f "$online"' EXIT
echo 0-1 >"$online"
unshare --mount --propagation private sh -c \
    'mount --bind "$0" /sys/devices/system/cpu/online && exec taskset -c 0,1 "$@"' "$online" "$@"
