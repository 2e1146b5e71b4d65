#!/usr/bin/env bash
# Installs every Debian package that building, testing and benchmarking Quvero needs.
# Idempotent: packages already present are skipped by apt-get; the package lists are
# refreshed only when something is missing.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libicu-dev libfmt-dev libcli11-dev libzip-dev zlib1g-dev libdeflate-dev libisal-dev libpugixml-dev libmimalloc-dev
  qt6-base-dev qt6-svg-dev
  fonts-noto-cjk xvfb xauth
  libxml2-utils time poppler-utils
  libreoffice-calc-nogui python3-openpyxl
  libchm-dev libchm-bin fp-utils icoutils librsvg2-bin
  qt6-l10n-tools qt6-tools-dev-tools adwaita-icon-theme
  clang libclang-rt-14-dev
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "install-deps: all packages present"
fi
