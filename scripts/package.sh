#!/usr/bin/env bash
# Builds the Debian package build/tamorin_<version>_amd64.deb: installs what is missing,
# configures ./build for the /usr prefix, builds the two programs and runs CPack (the
# package's dependencies come from dpkg-shlibdeps, its changelog from the git history).
# Safe to run again; prints the path. BUILD_DIR chooses the build folder, JOBS the number
# of compilers run at once (all processors unless set).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr "$@" >/dev/null
cmake --build "$BUILD_DIR" -j"${JOBS:-$(nproc)}" --target tamorin tamorin-admin
rm -f "$BUILD_DIR"/tamorin_*.deb
(cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
ls "$PWD/$BUILD_DIR"/tamorin_*_amd64.deb
