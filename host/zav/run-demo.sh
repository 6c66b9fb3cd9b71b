#!/usr/bin/env bash
# Starts the host on the embedded demo databases, ready to use.
#
#   host/zav/run-demo.sh [--recreate] [--open] [--screenshot FILE.png]
#
# Everything lives under VARNELO_DEMO_DIR (default ~/.zav/demo): the databases in db/ (made by
# varnelo-demo when missing, or always with --recreate), the host's settings file under drive_c/,
# and the host's folder bin/ with its cached tables. With a display the host starts and the user
# opens the module from its menu ("Força de Vendas" > "Caixa de Entrada"; --open opens it at once);
# without one (or with --screenshot) it runs under a virtual display, saves a screenshot of the
# opened module and says where it is (the virtual screen is VARNELO_SCREEN, default 1366x768).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${VARNELO_BUILD_DIR:-$root/build}
base=${VARNELO_DEMO_DIR:-$HOME/.zav/demo}
recreate=0
open=""
shot=""
while [ $# -gt 0 ]; do
  case "$1" in
    --recreate) recreate=1 ;;
    --open) open=--open ;;
    --screenshot) shot=${2:?--screenshot needs a file}; shift ;;
    *) echo "uso: $0 [--recreate] [--open] [--screenshot FILE.png]" >&2; exit 2 ;;
  esac
  shift
done

host="$build/host/zav/zav"
demo="$build/schema/varnelo-demo"
for program in "$host" "$demo"; do
  [ -x "$program" ] || { echo "Falta $program: compile antes (scripts/build.sh)." >&2; exit 1; }
done

mkdir -p "$base"
if [ "$recreate" = 1 ] || [ ! -f "$base/db/veldra.fdb" ]; then
  "$demo" create "$base/db"
fi

# The host's settings file, as the host keeps it: default centre and support database, direct mode.
ini="$base/drive_c/Zav/Bin/Zav.ini"
if [ ! -f "$ini" ]; then
  mkdir -p "$(dirname "$ini")"
  printf '[General]\r\nStoreDefault=VELDRA\r\nDBSuporte=%s\r\nWebServerActive=0\r\n' "$base/db/support.fdb" > "$ini"
fi
mkdir -p "$base/bin"
export ZAV_DRIVE_C="$base/drive_c"
export ZAV_HOST_DIR="$base/bin"
# A login without a session (a root shell, ssh without a session manager) has no runtime folder;
# the toolkit would complain about it on every start.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$base/runtime"
  mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
fi

args=(--database "$base/db/veldra.fdb" --user SYSDBA --caption "Caixa de Entrada")
if [ -z "$shot" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Abra o módulo no menu: Força de Vendas > Caixa de Entrada"
  exec "$host" "${args[@]}" $open
fi

shot=${shot:-$base/screenshot.png}
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$host" "${args[@]}" --screenshot "$shot"
  echo "A captura do módulo aberto está em $shot"
  exit 0
fi
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 ${VARNELO_SCREEN:-1366x768}x24" "$host" "${args[@]}" --screenshot "$shot"
else
  QT_QPA_PLATFORM=offscreen "$host" "${args[@]}" --screenshot "$shot"
fi
echo "Sem tela: a captura do módulo aberto está em $shot"
