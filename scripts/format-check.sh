#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Lists the project's C++ files (*.cpp, *.h) that clang-format, with the
# repository's .clang-format, would change, and fails if there is one:
#   bash scripts/format-check.sh
# To format them all:
#   git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format -i
# The list comes from git: outside a checkout of this tree (an unpacked
# source package) there is none, and it says so and exits 77, which ctest
# reports as skipped; so it does without clang-format (scripts/deps.sh
# installs it, a package build need not).
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $(git rev-parse --show-toplevel 2>/dev/null) != "$PWD" ]]; then
  reason="n'est pas une copie de travail git"
  # git also turns away a checkout that belongs to another user.
  [[ -e .git ]] && reason="est une copie de travail que git refuse (celle d'un autre utilisateur : git config safe.directory)"
  echo "$PWD $reason : vérification du format sautée" >&2
  exit 77
fi
if ! command -v clang-format >/dev/null; then
  echo "clang-format absent (scripts/deps.sh l'installe) : vérification du format sautée" >&2
  exit 77
fi

# One run over every file; clang-format names each file it would change
# once per change.
files=()
while IFS= read -r -d '' file; do files+=("$file"); done < <(git ls-files -z -- '*.cpp' '*.h')
((${#files[@]})) || exit 0
status=0
report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1) || status=$?
((status == 0)) && exit 0
unformatted=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
if [[ -z $unformatted ]]; then
  # Not a formatting difference (a style file clang-format cannot read...).
  echo "$report" >&2
  exit 1
fi
sed 's/^/pas au format de .clang-format : /' <<<"$unformatted"
echo "clang-format -i FICHIER les met au format ; clang-format --dry-run FICHIER montre les écarts." >&2
exit 1
