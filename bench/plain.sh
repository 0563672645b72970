#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures `dererezi join --plain` of a set cut by GNU split, verified
# against the side file another tool wrote beside it, against
# `cat parts > out && sync` (our join flushes what it writes before it
# reports success); and `dererezi check --plain` against the tools that
# verify the same list: cksfv -f and rhash -c for the .sfv, md5sum -c for
# the .md5. Alternating order, medians over the rounds, of the wall time
# and of the processor time (user + system, the sync's included), with
# the load average at the start and at the end: on a shared machine a
# ratio is worth what the load let it be.
#
# Three shapes of set: 1400 KB parts, 100 MiB parts, and the whole source
# in one part.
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
# The source stands apart: the join writes film.avi beside its parts.
mkdir -p "$data/source"
random_file "$data/source/film.avi" "$size_mib"
results=$data/results.txt
: >"$results"

# run NAME CMD...: the command and the sync after it, timed together;
# one line NAME WALL CPU (seconds).
run() {
  local name=$1; shift
  sync
  /usr/bin/time -f "%e %U %S" -o "$data/time.txt" sh -c '"$@" >/dev/null 2>"$0" </dev/null && sync' \
    "$data/stderr.txt" "$@" || { cat "$data/stderr.txt"; exit 1; }
  read -r wall user system <"$data/time.txt"
  echo "$name $wall $(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.3f", u + s }')" >>"$results"
}

# The set and its side file, as other programs make them.
make_set() {
  local part=$1 side=$2
  rm -f "$data"/film.avi.* "$data"/out
  (cd "$data" && split -b "$part" -d -a 3 --numeric-suffixes=1 source/film.avi film.avi.)
  case $side in
  sfv) (cd "$data" && cksfv -q film.avi.[0-9][0-9][0-9] >film.avi.sfv) ;;
  md5-parts) (cd "$data" && md5sum film.avi.[0-9][0-9][0-9] >film.avi.md5) ;;
  sha256-whole) (cd "$data/source" && sha256sum film.avi >../film.avi.sha256) ;;
  esac
}

sides="sfv md5-parts sha256-whole"
shapes="1400K 100M ${size_mib}M"
load_start=$(cut -d' ' -f1-3 /proc/loadavg)
for part in $shapes; do
  for side in $sides; do
    make_set "$part" "$side"
    for ((r = 1; r <= rounds; r++)); do
      ours() { run "ours-$part-$side" "$tool" join --plain "$data/film.avi.001"; rm -f "$data/film.avi"; }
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
echo "Charge moyenne au départ : $load_start ; à la fin : $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cœurs)."
printf '%-8s %-14s %10s %10s %8s %10s %10s %8s\n' parties contrôle "join s" "cat s" rapport \
  "join cpu" "cat cpu" rapport
for part in $shapes; do
  for side in $sides; do
    o="ours-$part-$side" c="cat-$part-$side"
    printf '%-8s %-14s %10s %10s %8s %10s %10s %8s\n' "$part" "$side" "$(median "$o")" "$(median "$c")" \
      "$(ratio "$o" "$c")" "$(median "$o" 3)" "$(median "$c" 3)" "$(ratio "$o" "$c" 3)"
  done
done
echo "Cibles avec le .sfv : temps <= 1,15 ; processeur (utilisateur + système) <= 1,3."
echo
echo "check --plain contre l'outil de la liste (rapport < 1 : check plus rapide)"
for part in $shapes; do
  for pair in sfv:cksfv sfv:rhash md5-parts:md5sum; do
    side=${pair%%:*} other=${pair#*:}
    o=$(median "check-$part-$side")
    c=$(median "$other-$part-$side")
    printf '%-8s %-10s check %8s  %-7s %8s %8s\n' "$part" "$side" "$o" "$other" "$c" \
      "$(ratio "check-$part-$side" "$other-$part-$side")"
  done
done
rm -rf "$data"
