#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A manual page renders without a single warning and names every command
# and option its program's --help gives:
#   manpages_test.sh PAGE PROGRAM
set -uo pipefail

page=$1 program=$2
failures=0
fail() { echo "ÉCHEC : $*" >&2; failures=$((failures + 1)); }
export LC_ALL=C.UTF-8
# man-db runs its filters in a seccomp sandbox, which refuses the calls a
# preloaded library makes (libfaketime's semaphore, when a reproducibility
# check moves the clock): the filters then fail and the page comes out
# empty. The page is ours, read from the tree: no sandbox is needed.
export MAN_DISABLE_SECCOMP=1

warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
[[ -z $warnings ]] || fail "groff : $warnings"
warnings=$(MANWIDTH=80 man -l "$page" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "man : $warnings"

# The page's text as a reader sees it, hyphens and all.
text=$(MANWIDTH=200 man -l "$page" 2>/dev/null | col -b)
help=$("$program" --help) || fail "$program --help"
name=$(basename "$program")
# Options: words that start with a dash after a blank or a bracket.
words=$(grep -oE -- '(^|[][ |,])--?[a-zA-Z][a-zA-Z-]*' <<<"$help" | sed 's/^[][ |,]//' | sort -u)
words+=$'\n'$(grep -oE "^ +$name [a-z]+" <<<"$help" | awk '{print $2}' | sort -u)
for word in $words; do
  grep -qF -- "$word" <<<"$text" || fail "$(basename "$page") ne parle pas de « $word », que donne $name --help"
done
((failures == 0))
