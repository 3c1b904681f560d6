#!/usr/bin/env bash
# Shared steps of scripts/run and scripts/test: packages, build, a local MariaDB, loading db/.
set -euo pipefail
# Debian keeps the server's own programs (mariadbd) in /usr/sbin, which an ordinary user's PATH
# leaves out; the scripts and the tests they start find them there.
case ":$PATH:" in *:/usr/sbin:*) ;; *) PATH="$PATH:/usr/sbin" ;; esac
export PATH
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${OLVENIX_BUILD_DIR:-$ROOT/build}"
DB_NAME='dizurizo-adm'
MOBILE_DB='wenara-pelk'

PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev libqt6sql6-mysql mariadb-server
  mariadb-client libxlsxwriter-dev libquazip1-qt6-dev libfreexl-dev libgtest-dev libgmock-dev
  libbenchmark-dev fonts-dejavu-core fonts-liberation2 poppler-utils libfprint-2-dev libglib2.0-dev
  libmariadb-dev ccache)

ensure_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    # A fresh Debian has no sudo: the line is for a root shell (su -).
    echo "Missing packages. As root (su -), run:"
    echo "  apt-get update && apt-get install -y ${missing[*]}"
    echo "then run this script again as yourself."
    exit 1
  fi
}

# A checkout copied or moved with its build folder: CMake refuses a cache made for another source
# or build folder. The cache and CMake's own files are removed and the build is configured afresh
# (the compiled files stay; ccache makes the rebuild cheap).
forget_foreign_build() {
  local cache="$BUILD_DIR/CMakeCache.txt"
  [ -f "$cache" ] || return 0
  local home dir
  home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")
  dir=$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' "$cache")
  # -ef: the same folder, whatever symbolic links lead to it
  if [ -n "$home" ] && [ "$home" -ef "$ROOT" ] && { [ -z "$dir" ] || [ "$dir" -ef "$BUILD_DIR" ]; }; then
    return 0
  fi
  echo "build: $BUILD_DIR was made for ${home:-another folder}; configuring it afresh for $ROOT"
  rm -rf "$cache" "$BUILD_DIR/CMakeFiles"
}

# build [TARGET...]: configure, then build the named targets (everything when none is named).
# The program's targets: olvenix. The tests': olvenix_tests. The benchmarks': olvenix_benches.
build() {
  local jobs; jobs=${OLVENIX_JOBS:-$(nproc)}
  local targets=()
  local t
  for t in "$@"; do targets+=(--target "$t"); done
  local launcher=()
  # ccache makes rebuilds cheap, also of a checkout copied or moved to another folder: paths
  # below the checkout are hashed relative to it, and the working folder is not hashed at all.
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=true
  fi
  forget_foreign_build
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
  # Let moc look at the sources again: a class added by a merge is otherwise missed.
  find "$BUILD_DIR" -path '*_autogen/timestamp' -delete 2>/dev/null || true
  cmake --build "$BUILD_DIR" -j "$jobs" "${targets[@]}"
}

# db_start DATADIR: start a MariaDB on a unix socket only (no TCP), data in DATADIR.
# Creates the data directory the first time. Sets DB_SOCKET; returns 0 when up.
db_start() {
  local dir="$1"
  DB_SOCKET="$dir/mysqld.sock"
  if [ -S "$DB_SOCKET" ] && mariadb-admin --no-defaults -uroot --socket="$DB_SOCKET" ping >/dev/null 2>&1; then
    return 0
  fi
  local fresh=0
  # Each server keeps its temporary tables in a folder of its own, its installation too: a server
  # that starts deletes every #sql* file of its folder, so servers started side by side (several
  # checkouts, or the tests that start servers of their own) sharing /tmp spoiled each other's
  # installation ("Unknown table 'mysql.tmp_user_sys'", no root).
  mkdir -p "$dir/tmp"
  if [ ! -d "$dir/data/mysql" ]; then
    mkdir -p "$dir/data"
    mariadb-install-db --no-defaults --datadir="$dir/data" --user="$(id -un)" \
      --auth-root-authentication-method=normal --skip-test-db --tmpdir="$dir/tmp" >"$dir/install.log" 2>&1
    fresh=1
  fi
  mariadbd --no-defaults --datadir="$dir/data" --socket="$DB_SOCKET" --skip-networking \
    --tmpdir="$dir/tmp" \
    --pid-file="$dir/mysqld.pid" --log-error="$dir/error.log" --user="$(id -un)" \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
    --innodb-buffer-pool-size=256M --innodb-flush-log-at-trx-commit=2 \
    --event-scheduler=ON --max-heap-table-size=1G \
    --max-connections=300 >/dev/null 2>&1 &
  for _ in $(seq 1 100); do
    mariadb-admin --no-defaults -uroot --socket="$DB_SOCKET" ping >/dev/null 2>&1 && break
    sleep 0.2
  done
  mariadb-admin --no-defaults -uroot --socket="$DB_SOCKET" ping >/dev/null 2>&1 || {
    echo "MariaDB did not start; see $dir/error.log"; return 1; }
  DB_FRESH=$fresh
}

# db_stop DATADIR: stop the server of DATADIR. Returns 1 when none was running (no pid file, or
# its process is gone or is not a MariaDB server: a pid left by a crash may belong to anything).
db_stop() {
  local dir="$1"
  [ -f "$dir/mysqld.pid" ] || return 1
  local pid; pid=$(cat "$dir/mysqld.pid")
  case "$(cat "/proc/$pid/comm" 2>/dev/null)" in
    mariadbd|mysqld) ;;
    *) rm -f "$dir/mysqld.pid"; return 1 ;;
  esac
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
  return 0
}

sql_root() { mariadb --no-defaults -uroot --socket="$DB_SOCKET" "$@"; }

# db_load [demo]: create both schemas when missing, then load tables, routines and grants
# (every file is idempotent); with "demo", load the demo data as well.
db_load() {
  sql_root -e "CREATE DATABASE IF NOT EXISTS \`$DB_NAME\` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;
               CREATE DATABASE IF NOT EXISTS \`$MOBILE_DB\` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;"
  local f
  for f in "$ROOT"/db/schema/*.sql "$ROOT"/db/routines/*.sql; do
    [ -e "$f" ] || continue
    sql_root "$DB_NAME" < "$f" || { echo "db: failed in $f"; return 1; }
  done
  sql_root "$DB_NAME" < "$ROOT/db/grants.sql"
  if [ "${1:-}" = demo ]; then
    for f in "$ROOT"/db/demo/*.sql; do
      [ -e "$f" ] || continue
      sql_root "$DB_NAME" < "$f" || { echo "db: failed in $f"; return 1; }
    done
  fi
}

# write_config DIR SOCKET: conn.dat and olvenix.ini for a local server, when missing. An
# olvenix.ini written for the local database of another checkout (this one copied or moved with
# its build folder) is pointed at this checkout's socket; any other socket is the user's choice.
write_config() {
  local dir="$1" sock="$2"
  mkdir -p "$dir"
  [ -f "$dir/conn.dat" ] || echo "0" > "$dir/conn.dat"
  if [ ! -f "$dir/olvenix.ini" ]; then
    sed "s#^socket=.*#socket=$sock#" "$ROOT/db/olvenix.ini.default" > "$dir/olvenix.ini"
    return 0
  fi
  local old; old=$(sed -n 's/^socket=//p' "$dir/olvenix.ini" | head -1)
  if [[ "$old" == */.localdb/mysqld.sock && "$old" != "$sock" ]]; then
    echo "olvenix.ini named the local database of $(dirname "$(dirname "$old")"); it now names this checkout's"
    sed -i "s#^socket=.*#socket=$sock#" "$dir/olvenix.ini"
  fi
}
