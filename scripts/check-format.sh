#!/usr/bin/env bash
# Fails when a C++ source of the repository differs from what the checked-in .clang-format makes of it.
# Fix with: git ls-files -z '*.h' '*.cpp' | xargs -0 clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "check-format.sh: clang-format is not installed (scripts/install-deps.sh installs it)" >&2
  exit 2
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list() { git ls-files -z '*.h' '*.cpp'; }
else
  list() { find platform src host schema tests bench \( -name '*.h' -o -name '*.cpp' \) -print0; }
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! list | xargs -0 clang-format --dry-run --Werror 2>"$report"; then
  grep -E '^[^ ].*: (error|warning):' "$report" | cut -d: -f1 | sort -u | sed 's/^/not formatted: /' >&2
  echo "check-format.sh: $(clang-format --version): the files above differ from .clang-format" >&2
  exit 1
fi
