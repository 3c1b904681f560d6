#!/usr/bin/env bash
# A checkout copied or moved with its build folder, and the local database's stop:
#  - build() configures afresh a build folder that CMake made for another source or build folder
#    (the real cmake on a one-target stand-in project, so its own refusal is what is met), and
#    leaves one made for this checkout alone, reached through a symbolic link as well;
#  - write_config points an olvenix.ini written for another checkout's local database at this
#    one's, and leaves any other socket as the user set it;
#  - scripts/run --stop-db tells whether the local database was running, and stops nothing else.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
WORK="$(mktemp -d /tmp/olvenix-moved.XXXXXX)"
STARTED=()
cleanup() {
  local p
  for p in "${STARTED[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT
fail=0

# checkout DIR: the scripts, the shipped settings file and a stand-in project with one target.
checkout() {
  mkdir -p "$1/scripts" "$1/db"
  cp "$ROOT/scripts/common.sh" "$ROOT/scripts/run" "$1/scripts/"
  cp "$ROOT/db/olvenix.ini.default" "$1/db/"
  cat > "$1/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.16)
project(standin NONE)
add_custom_target(olvenix COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/built)
EOF
}
# build_in DIR [BUILD_DIR]: build() of DIR's scripts; its output, then "rc=N".
build_in() {
  local out rc
  out=$(cd "$1" && OLVENIX_BUILD_DIR="${2:-}" bash -c 'source scripts/common.sh; build olvenix' 2>&1) && rc=0 || rc=$?
  printf '%s\nrc=%s\n' "$out" "$rc"
}

checkout "$WORK/first"
out=$(build_in "$WORK/first")
if [[ "$out" != *rc=0* || ! -f "$WORK/first/build/built" ]]; then echo "the stand-in does not build: $out"; exit 1; fi
cp -a "$WORK/first" "$WORK/copied"
cp -a "$WORK/first" "$WORK/tomove" && mv "$WORK/tomove" "$WORK/moved"
ln -s "$WORK/first" "$WORK/link"
mkdir -p "$WORK/elsewhere" && cp -a "$WORK/first/build" "$WORK/elsewhere/build"

# name | checkout | build folder (empty: its own build/) | configured afresh
cases=(
  "copied with build/|$WORK/copied||1"
  "moved with build/|$WORK/moved||1"
  "its build folder moved elsewhere|$WORK/first|$WORK/elsewhere/build|1"
  "the same checkout|$WORK/first||0"
  "the same checkout through a link|$WORK/link||0"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name dir bdir afresh <<<"$c"
  b="${bdir:-$dir/build}"
  rm -f "$b/built"
  touch "$b/CMakeFiles/left-over"
  out=$(build_in "$dir" "$bdir")
  said=$(grep -c 'configuring it afresh' <<<"$out" || true)
  if [[ "$out" != *rc=0* ]]; then echo "$name: the build failed: $out"; fail=1; continue; fi
  if [ ! -f "$b/built" ]; then echo "$name: nothing was built: $out"; fail=1; fi
  if [ "$afresh" = 1 ]; then
    [ "$said" = 1 ] || { echo "$name: not said once that the build is configured afresh: $out"; fail=1; }
    [ ! -e "$b/CMakeFiles/left-over" ] || { echo "$name: the old CMakeFiles/ was kept"; fail=1; }
    grep -q "^CMAKE_HOME_DIRECTORY:INTERNAL=$dir\$" "$b/CMakeCache.txt" ||
      [ "$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$b/CMakeCache.txt")" -ef "$dir" ] ||
      { echo "$name: the new cache names another source folder"; fail=1; }
  else
    [ "$said" = 0 ] || { echo "$name: a build folder of this checkout was configured afresh: $out"; fail=1; }
    [ -e "$b/CMakeFiles/left-over" ] || { echo "$name: CMakeFiles/ was removed"; fail=1; }
  fi
done

# The settings file beside the program: missing, written for another checkout, set by the user.
conf="$WORK/copied/build/bin"
mine="$WORK/copied/.localdb/mysqld.sock"
# name | socket line before (none: no file) | socket line after
cases=(
  "missing|none|$mine"
  "another checkout's local database|$WORK/first/.localdb/mysqld.sock|$mine"
  "this checkout's|$mine|$mine"
  "the user's own server|/run/mysqld/mysqld.sock|/run/mysqld/mysqld.sock"
  "empty: the default one|||"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name before after <<<"$c"
  rm -rf "$conf"
  if [ "$before" != none ]; then
    mkdir -p "$conf"
    sed "s#^socket=.*#socket=$before#" "$ROOT/db/olvenix.ini.default" > "$conf/olvenix.ini"
  fi
  (cd "$WORK/copied" && bash -c 'source scripts/common.sh; write_config "$1" "$2"' _ "$conf" "$mine" >/dev/null)
  got=$(sed -n 's/^socket=//p' "$conf/olvenix.ini")
  [ "$got" = "$after" ] || { echo "olvenix.ini, $name: socket=$got, wanted $after"; fail=1; }
  if [ "$before" = "$after" ] || [ "$before" = none ]; then
    cmp -s <(grep -v '^socket=' "$conf/olvenix.ini") <(grep -v '^socket=' "$ROOT/db/olvenix.ini.default") ||
      { echo "olvenix.ini, $name: other lines changed"; fail=1; }
  fi
done

# scripts/run --stop-db. A stand-in server: a script named mariadbd (its process bears the name).
mkdir -p "$WORK/bin"
printf '#!/bin/bash\nwhile :; do sleep 0.1; done\n' > "$WORK/bin/mariadbd"
chmod +x "$WORK/bin/mariadbd"
db="$WORK/copied/.localdb"
stop_db() { (cd "$WORK/copied" && bash scripts/run --stop-db 2>&1); }
# detached CMD: start CMD outside this shell (not its child, so that nothing here waits for it); its pid.
detached() { ( "$@" >/dev/null 2>&1 </dev/null & echo $! ); }
# name | what the pid file names | what --stop-db says
cases=(
  "no local database|none|The local database was not running."
  "a pid file left by a crash|gone|The local database was not running."
  "a pid now used by another program|other|The local database was not running."
  "the local database running|server|Local database stopped."
)
for c in "${cases[@]}"; do
  IFS='|' read -r name pidof want <<<"$c"
  rm -rf "$db"
  pid=
  case "$pidof" in
    none) ;;
    gone) mkdir -p "$db"; sleep 0 & pid=$!; wait "$pid"; echo "$pid" > "$db/mysqld.pid" ;;
    other) mkdir -p "$db"; pid=$(detached sleep 60); STARTED+=("$pid"); echo "$pid" > "$db/mysqld.pid" ;;
    server) mkdir -p "$db"; pid=$(detached "$WORK/bin/mariadbd"); STARTED+=("$pid"); echo "$pid" > "$db/mysqld.pid" ;;
  esac
  out=$(stop_db) && rc=0 || rc=$?
  [ "$rc" = 0 ] || { echo "--stop-db, $name: ended with $rc: $out"; fail=1; }
  [ "$out" = "$want" ] || { echo "--stop-db, $name: said \"$out\", wanted \"$want\""; fail=1; }
  if [ "$pidof" = other ] && ! kill -0 "$pid" 2>/dev/null; then echo "--stop-db, $name: stopped another program"; fail=1; fi
  if [ "$pidof" = server ] && kill -0 "$pid" 2>/dev/null; then echo "--stop-db, $name: the server still runs"; fail=1; fi
done
exit $fail
