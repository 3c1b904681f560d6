#!/usr/bin/env bash
# Every statement of the program's sources, and of the routines it calls that run with its rights,
# needs only verbs the kept list of db/grants.sql gives the login: a statement the program gains
# without its right fails here, whether or not a test reaches it (scripts/measure-rights --static).
set -euo pipefail
out=$(bash "$(dirname "${BASH_SOURCE[0]}")/../../scripts/measure-rights" --static 2>&1) && status=0 || status=$?
printf '%s\n' "$out" | grep -v '^kept, never sent' || true
exit "$status"
