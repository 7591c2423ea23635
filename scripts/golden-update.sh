#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Writes the trace of every golden recording under tests/golden/ beside it,
# gzipped, with its SHA-256 (NAME.script -> NAME.trace.gz, NAME.sha256). Run
# it only when a change of the rules is meant to change the traces; the
# golden test then checks the new ones and names where a later change parts
# from them.
#   scripts/golden-update.sh [REPLAY_TOOL]   (default: the Release build's)
set -euo pipefail
cd "$(dirname "$0")/.."
tool=${1:-build/release/tools/vodevevizer-replay}

for script in tests/golden/*.script; do
    # The replay tool's options from the header, the ticks from the end line.
    args=$(sed -n 's/^# replay with: //p' "$script" | head -n 1)
    ticks=$(sed -n 's/^# ended after \([0-9]*\) ticks$/\1/p' "$script" | tail -n 1)
    if [ -z "$ticks" ]; then
        echo "$script: no '# ended after N ticks' line" >&2
        exit 2
    fi
    # shellcheck disable=SC2086
    "$tool" $args --ticks "$ticks" --script "$script" >"${script%.script}.trace"
    sha256sum <"${script%.script}.trace" | cut -d' ' -f1 >"${script%.script}.sha256"
    gzip -9nf "${script%.script}.trace"
    echo "${script%.script}.sha256: $(cat "${script%.script}.sha256")"
done
