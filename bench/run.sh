#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures dererezi split/join against GNU split, cat and cp on a random
# file (1 GiB unless SIZE_MIB says otherwise) kept on the same file system,
# alternating the commands in every round and printing medians, peak
# resident memory, the longest gap between two event pumps and the ratios
# ours/theirs.
#
# Every command is timed alone, then the `sync` that follows it: "plain" is
# the command, "flushed" the command and its sync, i.e. the time until the
# data is on the disk. dererezi flushes what it writes before it reports
# success, so its sync finds nothing left; the others' sync writes their
# output.
#
#   bash bench/run.sh [rounds]        (default 5 rounds)
#   SIZE_MIB=256 bash bench/run.sh 5  (a smaller source)
#
# Needs about 4 times the source's size free beside the repository (in
# build-bench/data). Not part of the test command.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

rounds=${1:-5}
size_mib=${SIZE_MIB:-1024}
bash scripts/deps.sh
build_dererezi build-bench
tool=$PWD/build-bench/bin/dererezi
probe=$PWD/build-bench/wakeprobe
c++ -O2 -std=c++20 -pthread -o "$probe" bench/wakeprobe.cpp

data=$PWD/build-bench/data
fresh_folder "$data"
src=$data/film.avi
random_file "$src" "$size_mib"

# One line per run: NAME SECONDS PEAK_KIB GAP_MS FLUSHED_SECONDS
# (GAP_MS "-" when not ours; FLUSHED_SECONDS: the command and the sync
# after it).
results=$data/results.txt
: >"$results"

# run NAME CMD...: one timed run, then its sync. Every run starts with the
# disk settled.
run() {
  local name=$1; shift
  sync
  /usr/bin/time -f "%e %M" -o "$data/time.txt" "$@" >/dev/null 2>"$data/stderr.txt" </dev/null
  local before after
  before=$(date +%s%N)
  sync
  after=$(date +%s%N)
  # --stats: "dererezi : N appels de la pompe d'événements, plus long écart = X ms"
  local gap
  gap=$(sed -n "s/.*plus long écart = \([0-9.]*\) ms.*/\1/p" "$data/stderr.txt")
  read -r seconds peak <"$data/time.txt"
  local flushed
  flushed=$(awk -v s="$seconds" -v ns=$((after - before)) 'BEGIN { printf "%.3f", s + ns / 1e9 }')
  echo "$name $seconds $peak ${gap:--} $flushed" >>"$results"
}

# A bystander's longest wake-up delay while cp runs: the floor under any
# pump gap on this machine.
probe_cp() {
  sync
  "$probe" 4 >"$data/probe.txt" &
  local pid=$!
  sleep 0.2
  cp "$src" "$data/probe.out"
  wait "$pid"
  echo "wake-cp - - $(cat "$data/probe.txt") -" >>"$results"
  rm -f "$data/probe.out"
}

clean_parts() { rm -f "$data"/film.[0-9][0-9][0-9] "$data"/gnu.* "$data"/film_Qorvan.avi "$data"/cat.out "$data"/cp.out; }

for ((r = 1; r <= rounds; r++)); do
  echo "Tour $r/$rounds"
  for kb in 1400 1048576; do
    clean_parts
    # Ours first in odd rounds, theirs first in even ones.
    if ((r % 2)); then
      run "split-ours-$kb" "$tool" split "$src" --size "$kb" --stats
      run "split-gnu-$kb" split -b "${kb}K" -d -a 3 "$src" "$data/gnu."
    else
      run "split-gnu-$kb" split -b "${kb}K" -d -a 3 "$src" "$data/gnu."
      run "split-ours-$kb" "$tool" split "$src" --size "$kb" --stats
    fi
    # Join the set just made; cat the same parts (header included: the
    # same bytes to move).
    if ((r % 2)); then
      run "join-ours-$kb" "$tool" join "$data/film.001" --stats
      run "join-cat-$kb" sh -c "cat \"$data\"/film.[0-9][0-9][0-9] > \"$data/cat.out\""
    else
      run "join-cat-$kb" sh -c "cat \"$data\"/film.[0-9][0-9][0-9] > \"$data/cat.out\""
      run "join-ours-$kb" "$tool" join "$data/film.001" --stats
    fi
  done
  clean_parts
  run "cp" cp "$src" "$data/cp.out"
  rm -f "$data/cp.out"
  probe_cp
done
clean_parts

echo
echo "Source de $size_mib Mio, $rounds tours."
printf '%-20s %10s %12s %12s %14s %14s\n' "commande" "médiane s" "+ sync s" "RSS max Kio" "écart méd. ms" "écart max ms"
for name in split-ours-1400 split-gnu-1400 split-ours-1048576 split-gnu-1048576 \
            join-ours-1400 join-cat-1400 join-ours-1048576 join-cat-1048576 cp; do
  printf '%-20s %10s %12s %12s %14s %14s\n' "$name" "$(median $name 2)" "$(median $name 5)" "$(max $name 3)" \
    "$(median $name 4)" "$(max $name 4)"
done
printf '%-20s %10s %12s %12s %14s %14s\n' "témoin pendant cp" "" "" "" "$(median wake-cp 4)" "$(max wake-cp 4)"

echo
for kb in 1400 1048576; do
  echo "split $kb Ko : nous/GNU split = $(ratio split-ours-$kb split-gnu-$kb 2) seul," \
    "$(ratio split-ours-$kb split-gnu-$kb 5) jusqu'au disque (cible <= 1,00) ; nous/cp = $(ratio split-ours-$kb cp 2)"
  echo "join  $kb Ko : nous/cat       = $(ratio join-ours-$kb join-cat-$kb 2) seul," \
    "$(ratio join-ours-$kb join-cat-$kb 5) jusqu'au disque (cible <= 1,05) ; nous/cp = $(ratio join-ours-$kb cp 2)"
done
echo
echo "Mémoire : cible <= 16384 Kio. Écart entre deux appels de la pompe : cible <= 50 ms ;"
echo "le témoin mesure le retard de réveil de n'importe quel processus pendant cp."
rm -f "$src"

# --- Side file (film.sfv): split, verifying join, check against cksfv and
# rhash; a script of its own, see bench/sfv.sh. ---
bash bench/sfv.sh "$rounds"
