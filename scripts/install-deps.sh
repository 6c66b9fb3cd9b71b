#!/usr/bin/env bash
# Installs every Debian package Varnelo needs to build, run and test. Idempotent and quiet.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git clang-format
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
  libcurl4-openssl-dev curl zlib1g-dev libpugixml-dev libzint-dev zint libxlsxwriter-dev libmicrohttpd-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3-aiosmtpd openssl xvfb xauth fonts-dejavu-core fonts-liberation poppler-utils zbar-tools python3-openpyxl
  cups-daemon cups-client
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
echo "installing: ${missing[*]}"
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=300 "${missing[@]}" >/dev/null
