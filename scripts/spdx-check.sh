#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Lists the project's source files (C++, shell, CMake, Python) whose first
# lines lack "SPDX-License-Identifier: MIT", and fails if there is one:
#   bash scripts/spdx-check.sh
# The list comes from git: outside a checkout of this tree (an unpacked
# source package) there is none, and it says so and exits 77, which ctest
# reports as skipped.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $(git rev-parse --show-toplevel 2>/dev/null) != "$PWD" ]]; then
  reason="n'est pas une copie de travail git"
  # git also turns away a checkout that belongs to another user.
  [[ -e .git ]] && reason="est une copie de travail que git refuse (celle d'un autre utilisateur : git config safe.directory)"
  echo "$PWD $reason : vérification SPDX sautée" >&2
  exit 77
fi

missing=0
while IFS= read -r -d '' file; do
  if ! head -n 5 "$file" | grep -q 'SPDX-License-Identifier: MIT'; then
    echo "sans identifiant SPDX : $file"
    missing=$((missing + 1))
  fi
done < <(git ls-files -z -- '*.cpp' '*.h' '*.sh' '*.cmake' '*.cmake.in' '*CMakeLists.txt' '*.py')
((missing == 0))
