#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo database on the first run and
# starts Tamorin. Safe to run again: it only does what is still missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BIN=build/bin
if [ ! -f "$BIN/data.ini" ] && [ ! -f "$BIN/data/tamorin.gdb" ]; then
  mkdir -p "$BIN/data"
  "$BIN/tamorin-admin" create-db "$BIN/data/tamorin.gdb" --demo
fi
exec "$BIN/tamorin" "$@"
