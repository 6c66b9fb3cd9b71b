#!/usr/bin/env bash
# Installs, builds, creates the embedded demo databases and starts the host with the module on them.
# Arguments go to host/zav/run-demo.sh (--recreate, --open, --screenshot FILE.png).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "$root/host/zav/run-demo.sh" "$@"
