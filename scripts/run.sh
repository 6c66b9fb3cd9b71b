#!/usr/bin/env bash
# Installs, builds, creates the embedded demo databases and starts the program on them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VARNELO_BUILD_DIR:-$root/build}
demo=${VARNELO_DEMO_DIR:-$HOME/.zav/demo}

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

if [ -x "$build/schema/varnelo-demo" ]; then
  "$build/schema/varnelo-demo" create "$demo"
else
  echo "The demo-database generator is not built yet; nothing to create."
fi
echo "The host program is not built yet; the build is ready in $build."
