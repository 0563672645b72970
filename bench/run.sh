#!/usr/bin/env bash
# Measures dererezi split/join against GNU split, cat and cp on a 1 GiB
# random file kept on the same file system, alternating the commands in
# every round and printing medians, peak resident memory and ratios.
#
#   bash bench/run.sh [rounds]        (default 5 rounds)
#
# Needs about 4 GiB free beside the repository (in build-bench/data).
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-5}
bash scripts/deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQORVAN_ENGINE_ONLY=ON -DQORVAN_TESTS=OFF >/dev/null
cmake --build build-bench --target dererezi >/dev/null
tool=$PWD/build-bench/bin/dererezi

data=$PWD/build-bench/data
rm -rf "$data"; mkdir -p "$data"
src=$data/film.avi
echo "Création de 1 Gio aléatoire dans $data ..."
head -c $((1024 * 1024 * 1024)) /dev/urandom >"$src"

results=$data/results.txt
: >"$results"

# run NAME CMD...: one timed run, appends "NAME seconds peak_kib".
run() {
  local name=$1; shift
  sync
  /usr/bin/time -f "%e %M" -o "$data/time.txt" "$@" >/dev/null 2>"$data/stderr.txt" </dev/null
  echo "$name $(cat "$data/time.txt")" >>"$results"
  if [[ -s $data/stderr.txt ]] && grep -q "pompe" "$data/stderr.txt"; then
    grep "pompe" "$data/stderr.txt" | sed "s/^/  $name: /" >>"$data/gaps.txt"
  fi
}

clean_parts() { rm -f "$data"/film.[0-9][0-9][0-9] "$data"/gnu.* "$data"/film_Qorvan.avi "$data"/cat.out "$data"/cp.out; }

for ((r = 1; r <= rounds; r++)); do
  echo "Tour $r/$rounds"
  for kb in 1400 1048576; do
    clean_parts
    run "split-ours-$kb" "$tool" split "$src" --size "$kb" --stats
    run "split-gnu-$kb" split -b "${kb}K" -d -a 3 "$src" "$data/gnu."
    # Join the set we just made; cat the same parts (header included: the
    # same bytes to move).
    run "join-ours-$kb" "$tool" join "$data/film.001" --stats
    run "join-cat-$kb" sh -c "cat \"$data\"/film.[0-9][0-9][0-9] > \"$data/cat.out\""
  done
  clean_parts
  run "cp" cp "$src" "$data/cp.out"
done
clean_parts

median() { # NAME FIELD -> median of that field over the rounds
  awk -v n="$1" -v f="$2" '$1 == n { print $f }' "$results" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

printf '\n%-22s %10s %12s\n' "commande" "médiane s" "RSS max Kio"
for name in split-ours-1400 split-gnu-1400 split-ours-1048576 split-gnu-1048576 \
            join-ours-1400 join-cat-1400 join-ours-1048576 join-cat-1048576 cp; do
  printf '%-22s %10s %12s\n' "$name" "$(median $name 2)" "$(median $name 3)"
done

ratio() { awk -v a="$(median "$1" 2)" -v b="$(median "$2" 2)" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
echo
for kb in 1400 1048576; do
  echo "split $kb Ko : nous/GNU split = $(ratio split-ours-$kb split-gnu-$kb), nous/cp = $(ratio split-ours-$kb cp)"
  echo "join  $kb Ko : nous/cat       = $(ratio join-ours-$kb join-cat-$kb), nous/cp = $(ratio join-ours-$kb cp)"
done
if [[ -s $data/gaps.txt ]]; then
  echo; echo "Plus long écart entre deux appels de la pompe d'événements :"
  sort -t= -k2 -g "$data/gaps.txt" | tail -n 4
fi
rm -f "$src"
