#!/usr/bin/env bash
# A throwaway database server for the tests: a cluster of its own in a
# folder, listening only on a socket in that folder. It does not wait for
# the disk (a machine that crashes loses it), yet keeps every commit through
# a crash of the server itself, which the fault tests cause.
#   bash tools/pgcluster.sh start DIR [PORT]    makes (once) and starts it; prints its connection text
#                                               (PGCLUSTER_PASSWORD=pw: the user postgres needs that password;
#                                                PGCLUSTER_DURABLE=1: waits for the disk as a real server does;
#                                                PGCLUSTER_TCP=1: listens on 127.0.0.1 too)
#   bash tools/pgcluster.sh stop DIR [immediate] stops it (immediate: as a crash would)
#   bash tools/pgcluster.sh restart DIR         starts it again after a stop
#   bash tools/pgcluster.sh remove DIR          stops it and removes the folder
# As root the server runs as the user "postgres" (it refuses to run as root).
set -euo pipefail
cmd=${1:?start, stop, restart or remove}
dir=${2:?folder}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bin" ]; then
  echo "PostgreSQL is not installed (bash tools/deps.sh installs it)" >&2
  exit 1
fi
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}
port_of() { cat "$dir/port"; }
settings() {
  local listen="''" speed="-c fsync=off -c full_page_writes=off"
  if [ -n "${PGCLUSTER_TCP:-}" ]; then listen="'127.0.0.1'"; fi
  if [ -n "${PGCLUSTER_DURABLE:-}" ]; then speed=""; fi
  echo "-c listen_addresses=$listen -k $dir -p $(port_of) $speed -c max_connections=200"
}
case "$cmd" in
  start)
    mkdir -p "$dir"
    if [ ! -f "$dir/data/PG_VERSION" ]; then
      port=${3:-$(( 20000 + RANDOM % 20000 ))}
      echo "$port" >"$dir/port"
      if [ "$(id -u)" -eq 0 ]; then chown postgres "$dir"; fi
      auth=(-A trust)
      if [ -n "${PGCLUSTER_PASSWORD:-}" ]; then
        printf '%s\n' "$PGCLUSTER_PASSWORD" >"$dir/pwfile"
        if [ "$(id -u)" -eq 0 ]; then chown postgres "$dir/pwfile"; fi
        auth=(-A scram-sha-256 --pwfile="$dir/pwfile")
      fi
      as_owner "$bin/initdb" -D "$dir/data" "${auth[@]}" -U postgres --encoding=UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
        || { cat "$dir/initdb.log" >&2; exit 1; }
      rm -f "$dir/pwfile"
    fi
    if ! as_owner "$bin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
      as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -o "$(settings)" start >/dev/null
    fi
    echo "host=$dir port=$(port_of) user=postgres dbname=postgres sslmode=disable"
    ;;
  stop)
    mode=fast
    if [ "${3:-}" = immediate ]; then mode=immediate; fi
    as_owner "$bin/pg_ctl" -D "$dir/data" -m "$mode" -w stop >/dev/null 2>&1 || true
    ;;
  restart)
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -o "$(settings)" start >/dev/null
    ;;
  remove)
    as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    rm -rf "$dir"
    ;;
  *)
    echo "unknown command: $cmd" >&2
    exit 2
    ;;
esac
