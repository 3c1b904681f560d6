#!/usr/bin/env bash
# Client servers for the tests of the client database tools: small MariaDB servers of our own on
# loopback addresses (127.0.0.x), all on one port, each with the shared remote login and the
# schemas the tools read. The fixture starts and stops them by their process ids.
#
#   REMOTE_DB_PASSWORD=… remote-db.sh start DIR ADDRESSES PORT USER VERSION
#       ADDRESSES: one or more loopback addresses, comma-separated. Prints the process id.
#       REMOTE_DB_SERVER_ARGS: further options of the server (TLS certificates), optional.
#   remote-db.sh stop DIR
set -euo pipefail
cmd="$1"; dir="$2"
case "$cmd" in
  start)
    addr="$3"; port="$4"; user="$5"; version="$6"
    pass="${REMOTE_DB_PASSWORD:?}"
    mkdir -p "$dir/data"
    mariadb-install-db --no-defaults --datadir="$dir/data" --user="$(id -un)" \
      --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1
    mariadbd --no-defaults --datadir="$dir/data" --socket="$dir/sock" --port="$port" \
      --bind-address="$addr" --skip-name-resolve --pid-file="$dir/pid" --log-error="$dir/error.log" \
      --user="$(id -un)" --character-set-server=utf8mb4 --innodb-buffer-pool-size=16M \
      --innodb-log-file-size=8M --skip-log-bin ${REMOTE_DB_SERVER_ARGS:-} >/dev/null 2>&1 &
    for _ in $(seq 1 150); do
      mariadb-admin --no-defaults -uroot --socket="$dir/sock" ping >/dev/null 2>&1 && break
      sleep 0.1
    done
    mariadb --no-defaults -uroot --socket="$dir/sock" <<SQL
CREATE USER '$user'@'%' IDENTIFIED BY '$pass';
GRANT ALL ON *.* TO '$user'@'%';
CREATE DATABASE \`report-qor-online\`;
CREATE TABLE \`report-qor-online\`.set_app (app_case VARCHAR(50) PRIMARY KEY, app_text VARCHAR(255));
INSERT INTO \`report-qor-online\`.set_app VALUES ('Version', '$version');
CREATE DATABASE velmora;
CREATE TABLE velmora.set_app (app_case VARCHAR(50) PRIMARY KEY, app_text VARCHAR(255));
INSERT INTO velmora.set_app VALUES ('Version', '$version');
CREATE TABLE velmora.data_tks (tks_tanggal DATE, tks_kantor VARCHAR(2));
INSERT INTO velmora.data_tks VALUES ('2026-11-30', ''), ('2026-12-05', '01'), ('2026-10-31', '');
CREATE DATABASE olvtest;
CREATE TABLE olvtest.catatan (id INT AUTO_INCREMENT PRIMARY KEY, isi VARCHAR(255));
SQL
    cat "$dir/pid"
    ;;
  stop)
    if [ -f "$dir/pid" ]; then
      pid=$(cat "$dir/pid")
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
      kill -9 "$pid" 2>/dev/null || true
    fi
    ;;
esac
