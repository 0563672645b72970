#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# dererezi's bash completion, driven the way bash calls it:
#   completion_test.sh COMPLETION_FILE
set -uo pipefail

source /usr/share/bash-completion/bash_completion || exit 1
source "$1" || exit 1
failures=0
fail() { echo "ÉCHEC : $*" >&2; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch film.001 film.002 film.avi
mkdir dossier

# complete LINE EXPECTED: the candidates bash offers after LINE, sorted
# byte by byte (a French collation would put --help after check).
complete_line() {
  local line=$1 expected=$2
  COMP_LINE=$line
  COMP_POINT=${#line}
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _dererezi dererezi "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | xargs)
  [[ $got == "$expected" ]] || fail "« $line » : « $got » au lieu de « $expected »"
}

complete_line "dererezi " "--help --version check join split"
complete_line "dererezi j" "join"
complete_line "dererezi join " "dossier film.001"
complete_line "dererezi check f" "film.001"
complete_line "dererezi split film" "film.001 film.002 film.avi"
complete_line "dererezi split --s" "--size --stats"
complete_line "dererezi split --n" "--no-sfv"
complete_line "dererezi split film.avi --size " "1400 2800 300 700"
complete_line "dererezi join --" "-- --header --output --plain --stats"
complete_line "dererezi join film.001 --output " "dossier"
complete_line "dererezi check --p" "--plain"
complete_line "dererezi check --c" "--clean"
((failures == 0))
