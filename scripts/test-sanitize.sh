#!/usr/bin/env bash
# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer, built into
# build-asan/ (or $VARNELO_BUILD_DIR); otherwise the same run as test.sh. Extra arguments go to cmake.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export VARNELO_BUILD_DIR=${VARNELO_BUILD_DIR:-$root/build-asan}
# Benchmarks are not run by ctest; building them instrumented only costs time.
exec "$root/scripts/test.sh" -DVARNELO_SANITIZE=ON -DVARNELO_BENCH=OFF "$@"
