# Sourced: a throwaway PostgreSQL cluster for the tests and the benchmark,
# of the server that $PG_CONFIG (default pg_config) names.
#
#   cluster_start PORT   initdb in a fresh temporary folder owned by the
#                        postgres user (the server refuses to run as root),
#                        then start the server listening only on a Unix
#                        socket in that folder, on PORT; exports PGHOST,
#                        PGPORT, PGUSER and PGDATABASE for psql and friends.
#   cluster_stop         stop the server and remove the folder; safe to
#                        call twice, so a trap may call it on any exit.
#
# The folder is readable by the postgres user, so files the tests hand to
# the server (COPY FROM) go into "$cluster_dir/files".

pg_bin=$("${PG_CONFIG:-pg_config}" --bindir)
cluster_dir=""

as_postgres() {  # command...: run as the postgres user, or as is when already
  if [ "$(id -un)" = postgres ]; then
    "$@"
  else
    runuser -u postgres -- "$@"
  fi
}

cluster_start() {
  local port=$1
  cluster_dir=$(mktemp -d /tmp/zarn-pg.XXXXXX)
  chmod 755 "$cluster_dir"
  mkdir -p "$cluster_dir/files"
  [ "$(id -un)" = postgres ] || chown -R postgres: "$cluster_dir"
  as_postgres "$pg_bin/initdb" -D "$cluster_dir/data" -U postgres -A trust -E UTF8 --locale=C >"$cluster_dir/initdb.log" 2>&1
  as_postgres "$pg_bin/pg_ctl" -D "$cluster_dir/data" -l "$cluster_dir/server.log" -w -t 60 \
    -o "-c listen_addresses='' -k $cluster_dir -p $port -c max_connections=40 -c fsync=off" start >/dev/null
  export PGHOST=$cluster_dir PGPORT=$port PGUSER=postgres PGDATABASE=postgres
}

cluster_stop() {
  if [ -n "$cluster_dir" ] && [ -d "$cluster_dir" ]; then
    as_postgres "$pg_bin/pg_ctl" -D "$cluster_dir/data" -m fast -w -t 60 stop >/dev/null 2>&1 || true
    rm -rf "$cluster_dir"
  fi
  cluster_dir=""
}
