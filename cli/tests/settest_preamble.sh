# SPDX-License-Identifier: MIT
# What the tests of sets through dererezi share (plain_test.sh,
# reading_test.sh), sourced once `tool` is set: a scratch folder $work,
# the tool's outputs in $io, both removed on exit, and fail and run.
work=$(mktemp -d)
io=$(mktemp -d)
trap 'rm -rf "$work" "$io"' EXIT
failures=0

fail() { echo "ÉCHEC : $*" >&2; failures=$((failures + 1)); }

# run EXPECTED_CODE ARGS...: runs the tool in $work, keeping its outputs;
# $code holds its exit code afterwards.
run() {
  local expected=$1; shift
  (cd "$work" && "$tool" "$@" >"$io/out" 2>"$io/err" </dev/null)
  code=$?
  [[ $code -eq $expected ]] || fail "dererezi $* : code $code au lieu de $expected ($(cat "$io/err"))"
}

# Every file in $work with its size, then their bytes' digest: what a
# refusal must leave as it was.
listing() { (cd "$work" && find . -type f -printf '%P %s\n' | sort && cat -- * 2>/dev/null | md5sum); }
