#!/usr/bin/env bash
# A private Firebird server for tests: its own root, port, lock folder, security database and
# SYSDBA password; listens on 127.0.0.1 only and touches nothing under /etc.
# usage: fbserver.sh start DIR [PORT] [SYSDBA_PASSWORD] | fbserver.sh stop DIR
set -euo pipefail
cmd=$1; dir=$(realpath -m "$2"); port=${3:-3051}; pass=${4:-}
fblib=$(dirname "$(dpkg -L firebird3.0-server-core 2>/dev/null | grep '/plugins$' | head -1)")
[ -d "$fblib" ] || fblib=/usr/lib/x86_64-linux-gnu/firebird/3.0

case "$cmd" in
start)
  [ -n "$pass" ] || { echo "fbserver.sh: a SYSDBA password is required" >&2; exit 2; }
  mkdir -p "$dir/lock" "$dir/tmp" "$dir/data"
  for f in plugins UDF firebird.msg plugins.conf; do
    [ -e "$fblib/$f" ] && ln -sfn "$fblib/$f" "$dir/$f"
  done
  # The server refuses a symlinked character-set library, so intl/ is copied.
  [ -L "$dir/intl" ] && rm -f "$dir/intl"
  [ -d "$dir/intl" ] || cp -rL "$fblib/intl" "$dir/intl"
  cat > "$dir/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
ServerMode = Super
SecurityDatabase = $dir/security3.fdb
TempDirectories = $dir/tmp
WireCrypt = Enabled
CONF
  touch "$dir/databases.conf"
  if [ ! -e "$dir/security3.fdb" ]; then
    (
      export FIREBIRD=$dir FIREBIRD_LOCK=$dir/lock
      echo "create database '$dir/sec.tmp';" | isql-fb -q
      isql-fb -q -user SYSDBA -i /usr/share/firebird/3.0/security.sql "$dir/sec.tmp"
      mv "$dir/sec.tmp" "$dir/security3.fdb"
      echo "create or alter user SYSDBA password '$pass' using plugin Srp; commit;" \
        | isql-fb -q -user SYSDBA "$dir/security3.fdb"
    )
  fi
  # Foreground server without guardian; -p is not passed because it binds every interface.
  FIREBIRD=$dir FIREBIRD_LOCK=$dir/lock FIREBIRD_TMP=$dir/tmp \
    nohup /usr/sbin/firebird -e "$dir" -el "$dir/lock" > "$dir/server.out" 2>&1 < /dev/null &
  echo $! > "$dir/server.pid"
  for _ in $(seq 100); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "firebird server on 127.0.0.1:$port"
      exit 0
    fi
    sleep 0.1
  done
  echo "firebird server did not start" >&2; cat "$dir/server.out" >&2; exit 1
  ;;
stop)
  [ -e "$dir/server.pid" ] || exit 0
  pid=$(cat "$dir/server.pid")
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
  rm -f "$dir/server.pid"
  ;;
*)
  echo "usage: fbserver.sh start DIR [PORT] PASSWORD | stop DIR" >&2; exit 2 ;;
esac
