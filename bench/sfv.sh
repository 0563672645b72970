#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The side file's cost and worth, measured on a random file (1 GiB unless
# SIZE_MIB says otherwise) at 1400 KB and 1 GiB parts. Every command that writes is timed to the disk
# (followed by sync inside the timing; sync costs nothing after a tool that
# flushed),
# the disk is settled before each, and the order alternates every round:
#   split writing film.sfv            against GNU split (which writes none)
#   join verifying every part         against cat of the same parts
#   join without a side file          against cat
#   dererezi check with film.sfv      against cksfv -f and rhash -c
# Prints medians, peak resident memory and the ratios with their targets.
#
#   bash bench/sfv.sh [rounds]        (default 5 rounds)
#   SIZE_MIB=256 bash bench/sfv.sh 3  (a smaller source)
#
# Needs about 4 GiB free in build-bench/sfv-data. Not part of the tests.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

rounds=${1:-5}
size_mib=${SIZE_MIB:-1024}
bash scripts/deps.sh >/dev/null
command -v rhash >/dev/null || { echo "rhash manque : apt-get install rhash" >&2; exit 1; }
build_dererezi build-bench
tool=$PWD/build-bench/bin/dererezi

data=$PWD/build-bench/sfv-data
fresh_folder "$data"
src=$data/film.avi
random_file "$src" "$size_mib"
results=$data/results.txt
: >"$results"

# run NAME CMD...: one run, timed with the sync that puts it on the disk.
# The verifiers write nothing: their timing stops with them, since a sync
# would only wait for what other processes of the machine wrote meanwhile.
run() {
  local name=$1; shift
  local flush="&& sync"
  case $name in check-* | cksfv-* | rhash-*) flush="" ;; esac
  sync
  /usr/bin/time -f "%e %M" -o "$data/time.txt" sh -c "\"\$@\" >/dev/null 2>&1 $flush" sh "$@" </dev/null
  echo "$name $(cat "$data/time.txt")" >>"$results"
}

# pair A_NAME A_CMD -- B_NAME B_CMD: both, in the round's order.
pair() {
  local a=() b=() an=$1 bn; shift
  while [[ $1 != -- ]]; do a+=("$1"); shift; done
  shift; bn=$1; shift; b=("$@")
  if ((r % 2)); then run "$an" "${a[@]}"; run "$bn" "${b[@]}"
  else run "$bn" "${b[@]}"; run "$an" "${a[@]}"; fi
}

cd "$data"
for ((r = 1; r <= rounds; r++)); do
  echo "Tour $r/$rounds"
  for kb in 1400 1048576; do
    rm -f film.[0-9][0-9][0-9] film.sfv gnu.* film_Qorvan.avi cat.out
    pair "split-sfv-$kb" "$tool" split film.avi --size "$kb" -- \
         "split-gnu-$kb" split -b "${kb}K" -d -a 3 film.avi gnu.
    rm -f gnu.*
    pair "join-sfv-$kb" "$tool" join film.001 -- \
         "join-cat-$kb" sh -c 'cat film.[0-9][0-9][0-9] > cat.out'
    rm -f film_Qorvan.avi cat.out
    # Both pairs time check under one name: its median comes from twice
    # the runs.
    pair "check-$kb" "$tool" check film.001 -- "cksfv-$kb" cksfv -q -f film.sfv
    pair "check-$kb" "$tool" check film.001 -- "rhash-$kb" rhash -c --skip-ok film.sfv
    mv film.sfv side.keep
    pair "join-nosfv-$kb" "$tool" join film.001 -- \
         "join-cat2-$kb" sh -c 'cat film.[0-9][0-9][0-9] > cat.out'
    rm -f film_Qorvan.avi cat.out side.keep
  done
done
rm -f film.[0-9][0-9][0-9] film.sfv

echo
echo "Machine : $(nproc) cœurs, charge moyenne au départ et à la fin : $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-22s %10s %12s\n' "commande" "médiane s" "RSS max Kio"
for kb in 1400 1048576; do
  for name in split-sfv split-gnu join-sfv join-cat join-nosfv join-cat2 check cksfv rhash; do
    printf '%-22s %10s %12s\n' "$name-$kb" "$(median "$name-$kb")" "$(max "$name-$kb" 3)"
  done
done
echo
for kb in 1400 1048576; do
  echo "$kb Ko : split avec .sfv / GNU split         = $(ratio split-sfv-$kb split-gnu-$kb) (cible <= 1,00)"
  echo "$kb Ko : join vérifiant / cat                = $(ratio join-sfv-$kb join-cat-$kb) (cible <= 1,15)"
  echo "$kb Ko : join sans .sfv / cat                = $(ratio join-nosfv-$kb join-cat2-$kb) (cible <= 1,00)"
  echo "$kb Ko : cksfv -f / check                    = $(ratio cksfv-$kb check-$kb) (cible >= 8)"
  echo "$kb Ko : rhash -c / check                    = $(ratio rhash-$kb check-$kb) (cible >= 3)"
done
echo "Mémoire de dererezi : cible < 16384 Kio pour chaque taille de partie."
rm -f "$src"
