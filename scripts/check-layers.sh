#!/usr/bin/env bash
# Fails when a file includes from a layer above its own. Run by scripts/test.sh before the build and
# by the configure step; prints each offending include as "file:line: include -- why".
#
# The folders: platform/<name>, src/<name> (src/plugin/entry counts as a folder of its own),
# schema and host/<name>. Tests and benchmarks may include anything.
#   platform/*  includes only platform/*
#   schema      includes platform/* and itself; nothing outside tests and benchmarks includes it
#   src/*       includes platform/*, itself, and another src folder only through a seam below
#   host/*      includes platform/* and itself (it reaches the module only through its exports)
#
# The seams between src folders that exist today, "from to"; a new subsystem adds its lines.
seams='
src/plugin        src/db
src/inbox         src/db
src/inbox         src/plugin
src/inbox         src/printing
src/editor        src/db
src/editor        src/plugin
src/editor        src/inbox
src/printing      src/db
src/printing      src/plugin
src/plugin/entry  src/db
src/plugin/entry  src/plugin
src/plugin/entry  src/inbox
src/plugin/entry  src/editor
src/plugin/entry  src/integrations
src/integrations  src/db
src/integrations  src/plugin
src/loads         src/db
src/loads         src/plugin
src/loads         src/inbox
src/plugin/entry  src/loads
'
set -euo pipefail
cd "$(dirname "$0")/.."

grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' \
  platform src host schema | LC_ALL=C sort | awk -v seams="$seams" '
# The folder a repository path belongs to, or "" when it is outside the layered folders.
function folder(path,   n, p) {
  n = split(path, p, "/")
  if (p[1] == "src" && p[2] == "plugin" && p[3] == "entry" && n > 3) return "src/plugin/entry"
  if ((p[1] == "platform" || p[1] == "src" || p[1] == "host") && n > 2) return p[1] "/" p[2]
  if (p[1] == "schema" && n > 1) return "schema"
  if (p[1] == "tests" || p[1] == "bench") return p[1]
  return ""
}
# A path with "." and ".." segments folded away.
function fold(path,   n, p, out, k, i) {
  n = split(path, p, "/"); k = 0
  for (i = 1; i <= n; i++) {
    if (p[i] == "." || p[i] == "") continue
    if (p[i] == ".." && k > 0) { k--; continue }
    out[++k] = p[i]
  }
  path = ""
  for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
  return path
}
# Why `from` may not include `to`; "" when it may.
function refusal(from, to) {
  if (from == to || to ~ /^platform\//) return ""
  if (to == "tests" || to == "bench") return "only tests and benchmarks include them"
  if (from ~ /^platform\//) return "the platform includes only the platform"
  if (from == "schema") return "schema includes only the platform"
  if (from ~ /^host\//) return "a host program includes only the platform and its own folder"
  if (to !~ /^src\//) return "the module includes only the platform and its own subsystems"
  if (!((from " " to) in seam)) return "no seam from " from " to " to
  return ""
}
BEGIN {
  n = split(seams, lines, "\n")
  for (i = 1; i <= n; i++) if (split(lines[i], f, " ") == 2) seam[f[1] " " f[2]] = 1
}
{
  file = $0; sub(/:.*/, "", file)
  rest = substr($0, length(file) + 2)
  line = rest; sub(/:.*/, "", line)
  text = substr(rest, length(line) + 2)
  if (!match(text, /[<"][^">]+[">]/)) next
  inc = substr(text, RSTART + 1, RLENGTH - 2)
  path = inc
  if (inc !~ /^(platform|src|host|schema|tests|bench)\//) {
    # A relative include leaves its own folder only through "..".
    if (inc !~ /\.\./) next
    dir = file; sub(/\/[^\/]*$/, "", dir)
    path = fold(dir "/" inc)
  }
  to = folder(path)
  if (to == "") next
  why = refusal(folder(file), to)
  if (why != "") { print file ":" line ": " inc " -- " why; bad = 1 }
}
END {
  if (bad) {
    print "check-layers: includes from a layer above their own (see scripts/check-layers.sh)" > "/dev/stderr"
    exit 1
  }
}'
