#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Lists the project's source files (C++, shell, CMake, Python) whose first
# lines lack "SPDX-License-Identifier: MIT", and fails if there is one:
#   bash scripts/spdx-check.sh
set -euo pipefail
cd "$(dirname "$0")/.."

missing=0
while IFS= read -r -d '' file; do
  if ! head -n 5 "$file" | grep -q 'SPDX-License-Identifier: MIT'; then
    echo "sans identifiant SPDX : $file"
    missing=$((missing + 1))
  fi
done < <(git ls-files -z -- '*.cpp' '*.h' '*.sh' '*.cmake' '*.cmake.in' '*CMakeLists.txt' '*.py')
((missing == 0))
