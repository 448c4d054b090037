#!/usr/bin/env bash
# Installs what is missing, builds, starts a Firebird server on loopback for the
# several-workstation tests and runs every test. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test
bash scripts/build.sh -DTAMORIN_BENCH=ON
eval "$(bash scripts/firebird-server.sh)"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/tamorin-runtime-$(id -u)}"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 0700 "$XDG_RUNTIME_DIR"
cd build
ctest --output-on-failure -j"$(nproc)" "$@"
