#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures `dererezi join --plain` of a set cut by GNU split, verified
# against the side file another tool wrote beside it, against
# `cat parts > out && sync` (our join flushes what it writes before it
# reports success); and `dererezi check --plain` against the tools that
# verify the same list: cksfv -f and rhash -c for the .sfv, md5sum -c for
# the .md5. Alternating order, medians over the rounds.
#
#   bash bench/plain.sh [rounds]          (default 5 rounds, 1 GiB source)
#   SIZE_MIB=256 bash bench/plain.sh 3
#
# Needs about 3 times the source's size free in build-bench/plain-data.
# Not part of the test command.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

rounds=${1:-5}
size_mib=${SIZE_MIB:-1024}
bash scripts/deps.sh
build_dererezi build-bench
tool=$PWD/build-bench/bin/dererezi

data=$PWD/build-bench/plain-data
fresh_folder "$data"
random_file "$data/film.avi" "$size_mib"
results=$data/results.txt
: >"$results"

# run NAME CMD...: the command and the sync after it, timed together.
run() {
  local name=$1; shift
  sync
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>"$data/stderr.txt" </dev/null || { cat "$data/stderr.txt"; exit 1; }
  sync
  end=$(date +%s%N)
  echo "$name $(awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }')" >>"$results"
}

# The set and its side file, as other programs make them.
make_set() {
  local part=$1 side=$2
  rm -f "$data"/film.avi.* "$data"/out
  (cd "$data" && split -b "$part" -d -a 3 --numeric-suffixes=1 film.avi film.avi.)
  case $side in
  sfv) (cd "$data" && cksfv -q film.avi.[0-9][0-9][0-9] >film.avi.sfv) ;;
  md5-parts) (cd "$data" && md5sum film.avi.[0-9][0-9][0-9] >film.avi.md5) ;;
  sha256-whole) (cd "$data" && sha256sum film.avi >film.avi.sha256) ;;
  esac
}

sides="sfv md5-parts sha256-whole"
for part in 1400K 100M; do
  for side in $sides; do
    make_set "$part" "$side"
    for ((r = 1; r <= rounds; r++)); do
      ours() { run "ours-$part-$side" "$tool" join --plain "$data/film.avi.001"; rm -f "$data/film_Qorvan.avi"; }
      theirs() { run "cat-$part-$side" sh -c "cat \"$data\"/film.avi.[0-9][0-9][0-9] > \"$data/out\""; rm -f "$data/out"; }
      if ((r % 2)); then ours; theirs; else theirs; ours; fi
      # The check and the list's own verifier, on the same cached parts.
      case $side in
      sfv) checks=("cksfv cksfv -q -f film.avi.sfv" "rhash rhash -c --skip-ok film.avi.sfv") ;;
      md5-parts) checks=("md5sum md5sum -c --quiet film.avi.md5") ;;
      *) checks=() ;;
      esac
      for c in "${checks[@]}"; do
        read -r name cmd <<<"$c"
        mine() { (cd "$data" && run "check-$part-$side" "$tool" check --plain film.avi.001); }
        other() { (cd "$data" && run "$name-$part-$side" sh -c "$cmd"); }
        if ((r % 2)); then mine; other; else other; mine; fi
      done
    done
  done
done

echo
echo "Source de $size_mib Mio, $rounds tours, temps jusqu'au disque (commande + sync)."
printf '%-8s %-14s %12s %12s %8s\n' parties contrôle "join --plain" "cat && sync" rapport
for part in 1400K 100M; do
  for side in $sides; do
    o=$(median "ours-$part-$side")
    c=$(median "cat-$part-$side")
    printf '%-8s %-14s %12s %12s %8s\n' "$part" "$side" "$o" "$c" "$(ratio "ours-$part-$side" "cat-$part-$side")"
  done
done
echo
echo "check --plain contre l'outil de la liste (rapport < 1 : check plus rapide)"
for part in 1400K 100M; do
  for pair in sfv:cksfv sfv:rhash md5-parts:md5sum; do
    side=${pair%%:*} other=${pair#*:}
    o=$(median "check-$part-$side")
    c=$(median "$other-$part-$side")
    printf '%-8s %-10s check %8s  %-7s %8s %8s\n' "$part" "$side" "$o" "$other" "$c" \
      "$(ratio "check-$part-$side" "$other-$part-$side")"
  done
done
rm -rf "$data"
