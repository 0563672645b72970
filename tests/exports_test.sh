#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The control library exports exactly its public API: its defined dynamic
# symbols, demangled, against a list kept with the headers (one name a
# line, '#' comments). A new public function goes into the list on purpose;
# anything else showing up is a leak.
#   exports_test.sh LIBRARY LIST
set -uo pipefail

library=$1 list=$2
actual=$(nm -D --defined-only -C "$library" | cut -d' ' -f3- | LC_ALL=C sort -u)
expected=$(grep -v -e '^#' -e '^$' "$list" | LC_ALL=C sort -u)
if [[ $actual != "$expected" ]]; then
  echo "ÉCHEC : symboles exportés par $(basename "$library") (> en trop, < manquants) :" >&2
  diff <(echo "$expected") <(echo "$actual") | grep '^[<>]' >&2
  exit 1
fi
echo "$(wc -l <<<"$actual") symboles exportés, tous dans $(basename "$list")"
