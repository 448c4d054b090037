#!/usr/bin/env bash
# Installs the Debian packages Tamorin needs to build, run and test.
# Idempotent: packages already present are left alone and apt is not called at all.
set -euo pipefail

PKGS=(
  build-essential cmake pkg-config dpkg-dev git
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6
  firebird3.0-server-core libfbclient2 firebird-dev firebird3.0-utils libboost-dev
  libxlsxwriter-dev libcurl4-openssl-dev libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core qt6-translations-l10n
)
if [ "${1:-}" = "--test" ]; then
  # The tests also need the server (several workstations on one database),
  # a virtual display with keys typed into the real program (xdotool) and its
  # screenshots (imagemagick), and tools that read PDFs back.
  PKGS+=(firebird3.0-server xvfb xauth poppler-utils unzip xdotool imagemagick)
  # The package check: Debian's package checker, the installed desktop entry, AppStream
  # file and manual pages.
  PKGS+=(lintian desktop-file-utils appstream man-db)
  # The layout check: the checked-in .clang-format applied to every source.
  PKGS+=(clang-format)
fi

missing=()
for p in "${PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Telepítés: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
