#!/usr/bin/env bash
# Builds the tests without windows with AddressSanitizer and UndefinedBehaviorSanitizer
# into ./build-sanitize and runs them against real databases, as scripts/test.sh does.
# Run after scripts/test.sh (it installs what is needed and starts the server).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build-sanitize}"
LAUNCHER=()
if command -v ccache >/dev/null; then LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMORIN_SANITIZE=ON -DTAMORIN_BENCH=OFF \
  "${LAUNCHER[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target core_tests tamorin-admin
eval "$(bash scripts/firebird-server.sh)"
# Address errors and undefined behaviour only: LeakSanitizer's stop-the-world tracer
# crashes (signal 11) at the exit of a process that ran the embedded Firebird engine's
# threads, after the tests themselves passed, so leak checking is off.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$BUILD_DIR"
ctest --output-on-failure -L core -j"$(nproc)"
