# SPDX-License-Identifier: MIT
# Sourced by the benchmarks, from the repository's root (where it leaves
# them): the command-line tool built for measuring, a fresh data folder,
# a random source file, and the statistics over the rounds, read from
# $results (one line per run: NAME then its figures).
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# build_dererezi FOLDER [CMAKE_ARGS...]: dererezi alone, optimised, built
# quietly in FOLDER (bin/ there).
build_dererezi() {
  local folder=$1; shift
  cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQORVAN_ENGINE_ONLY=ON -DQORVAN_TESTS=OFF "$@" >/dev/null
  cmake --build "$folder" --target dererezi >/dev/null
}

fresh_folder() { rm -rf "$1"; mkdir -p "$1"; } # FOLDER...

# random_file FILE MIB: MIB mebibytes from /dev/urandom.
random_file() {
  echo "Création de $2 Mio aléatoires dans $(dirname "$1") ..."
  head -c $(($2 * 1024 * 1024)) /dev/urandom >"$1"
}

# median NAME [FIELD]: the median of the field (2 by default) over the
# lines of NAME in $results, "-" where there is none.
median() {
  awk -v n="$1" -v f="${2:-2}" '$1 == n && $f != "-" { print $f }' "$results" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# max NAME FIELD: the largest value of the field, "-" where there is none.
max() {
  awk -v n="$1" -v f="$2" '$1 == n && $f != "-" { if ($f + 0 > m) m = $f + 0; seen = 1 } END { print seen ? m : "-" }' "$results"
}

# ratio A B [FIELD]: median of A over median of B, two decimals.
ratio() { awk -v a="$(median "$1" "${3:-2}")" -v b="$(median "$2" "${3:-2}")" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
