#!/usr/bin/env bash
# Installs, checks which folder includes which and that the sources are formatted, builds, starts
# the services the tests need on loopback, runs ctest and stops them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VARNELO_BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
"$root/scripts/check-layers.sh"
"$root/scripts/check-format.sh"
"$root/scripts/build.sh" "$@"

services=$(mktemp -d "${TMPDIR:-/tmp}/varnelo-services.XXXXXX")
export XDG_RUNTIME_DIR=$services/xdg; mkdir -m 0700 -p "$XDG_RUNTIME_DIR"
export VARNELO_FB_PORT=${VARNELO_FB_PORT:-3051}
export VARNELO_FB_HOST="localhost/$VARNELO_FB_PORT"
export VARNELO_FB_USER=SYSDBA
VARNELO_FB_PASSWORD=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)
export VARNELO_FB_PASSWORD
export VARNELO_FB_ROOT=$services/firebird
export VARNELO_FB_DATA=$VARNELO_FB_ROOT/data

stop_services() {
  "$root/scripts/fbserver.sh" stop "$VARNELO_FB_ROOT" || true
  rm -rf "$services"
}
trap stop_services EXIT

"$root/scripts/fbserver.sh" start "$VARNELO_FB_ROOT" "$VARNELO_FB_PORT" "$VARNELO_FB_PASSWORD"

cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 600
