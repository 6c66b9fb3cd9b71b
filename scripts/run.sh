#!/usr/bin/env bash
# Installs, builds, creates the embedded demo databases and starts the host with the module on them.
# Arguments go to host/zav/run-demo.sh (--recreate, --open, --screenshot FILE.png).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh"
# Only what the run needs: the host, the module it loads and the demo-set tool.
VARNELO_BUILD_TARGETS="zav varnelo varnelo-demo" "$root/scripts/build.sh"
exec "$root/host/zav/run-demo.sh" "$@"
