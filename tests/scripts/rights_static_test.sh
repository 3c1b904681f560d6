#!/usr/bin/env bash
# The kept list of db/grants.sql gives the login exactly the rights of the measured table
# db/rights-measured.tsv, both ways: a verb a statement needs and the list lacks fails, and so does
# a verb (or an UPDATE column) the list keeps and nothing measured sends. The table is held to the
# sources too: what the statements of src/ (pieces put together included) and the routines that run
# with the login's rights need today is read again, whether or not a test reaches it, and must be
# what the table says; the rights the test suite sent are taken from the table
# (scripts/measure-rights --static).
set -euo pipefail
exec bash "$(dirname "${BASH_SOURCE[0]}")/../../scripts/measure-rights" --static 2>&1
