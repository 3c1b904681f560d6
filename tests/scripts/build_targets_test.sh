#!/usr/bin/env bash
# What each script asks the build for: scripts/run the program alone, scripts/test the program
# and the tests, scripts/bench the benchmarks. A stand-in cmake records the build request and
# stops the script there, so no build, database or program is started.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
WORK="$(mktemp -d /tmp/olvenix-buildtargets.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/bin"
cat > "$WORK/bin/cmake" <<'STUB'
#!/usr/bin/env bash
if [ "${1:-}" = --build ]; then echo "$*" > "$OLVENIX_CMAKE_LOG"; exit 3; fi
exit 0
STUB
chmod +x "$WORK/bin/cmake"
# every package counts as installed, so nothing is installed or asked for
cat > "$WORK/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
echo 'install ok installed'
STUB
chmod +x "$WORK/bin/dpkg-query"

fail=0
check() {  # check SCRIPT WANTED... -- UNWANTED...
  local script="$1"; shift
  export OLVENIX_CMAKE_LOG="$WORK/$script.log"
  rm -f "$OLVENIX_CMAKE_LOG"
  PATH="$WORK/bin:$PATH" OLVENIX_BUILD_DIR="$WORK/build" bash "$ROOT/scripts/$script" >/dev/null 2>&1 || true
  if [ ! -f "$OLVENIX_CMAKE_LOG" ]; then echo "scripts/$script asked for no build"; fail=1; return; fi
  local line; line=$(cat "$OLVENIX_CMAKE_LOG")
  local want=1 t
  for t in "$@"; do
    if [ "$t" = -- ]; then want=0; continue; fi
    if [ $want = 1 ] && [[ " $line " != *" --target $t "* ]]; then echo "scripts/$script does not build $t: $line"; fail=1; fi
    if [ $want = 0 ] && [[ " $line " == *" --target $t "* ]]; then echo "scripts/$script builds $t: $line"; fail=1; fi
  done
  # a build without any target builds everything
  if [[ " $line " != *" --target "* ]]; then echo "scripts/$script builds every target: $line"; fail=1; fi
}
check run olvenix -- olvenix_tests olvenix_benches
check test olvenix olvenix_tests -- olvenix_benches
check bench olvenix_benches -- olvenix_tests

# An ordinary user on a fresh Debian (no sudo there) with a package missing is shown the line a
# root shell runs, the package lists refreshed first; nothing is built.
mkdir -p "$WORK/user"
cat > "$WORK/user/id" <<'STUB'
#!/usr/bin/env bash
if [ "${1:-}" = -u ]; then echo 1000; else echo user; fi
STUB
cat > "$WORK/user/dpkg-query" <<'STUB'
#!/usr/bin/env bash
if [ "${*: -1}" = libxlsxwriter-dev ]; then echo 'unknown ok not-installed'; else echo 'install ok installed'; fi
STUB
chmod +x "$WORK/user/id" "$WORK/user/dpkg-query"
for script in run test; do
  export OLVENIX_CMAKE_LOG="$WORK/user-$script.log"
  rm -f "$OLVENIX_CMAKE_LOG"
  out=$(PATH="$WORK/user:$WORK/bin:$PATH" OLVENIX_BUILD_DIR="$WORK/build" bash "$ROOT/scripts/$script" 2>&1) && rc=0 || rc=$?
  if [ "$rc" = 0 ]; then echo "scripts/$script went on with a package missing"; fail=1; fi
  if [ -f "$OLVENIX_CMAKE_LOG" ]; then echo "scripts/$script built with a package missing"; fail=1; fi
  if ! grep -qx '  apt-get update && apt-get install -y libxlsxwriter-dev' <<<"$out"; then
    echo "scripts/$script does not print the root shell's line: $out"; fail=1
  fi
  if grep -q sudo <<<"$out"; then echo "scripts/$script names sudo: $out"; fail=1; fi
done

# An ordinary user's PATH on Debian has no /usr/sbin, where mariadbd lives: the scripts find it all
# the same, and so do the tests they start (remote-db.sh).
found=$(env PATH=/usr/local/bin:/usr/bin:/bin bash -c 'source "$1"; command -v mariadbd' _ "$ROOT/scripts/common.sh" 2>&1) || true
if [ "$found" != /usr/sbin/mariadbd ]; then echo "an ordinary user's scripts do not find mariadbd: $found"; fail=1; fi
exit $fail
