#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows build of dererezi under Wine against the Linux build, on the
# same machine and the same random file (512 MiB unless SIZE_MIB says
# otherwise), alternating the two in every round; medians and the ratio
# Windows/Linux. What the difference is made of:
#   start    dererezi --version: starting a program under Wine;
#   split    without the side file (--no-sfv): the copy alone, which the
#            Windows build makes through a buffer (Windows has no in-kernel
#            copy of a file range), each read and write through Wine;
#   split+sfv and join: with the side file's CRC-32, which the Windows
#            build computes with zlib alone (no libdeflate for MinGW-w64).
#
#   bash bench/wine.sh [rounds]        (default 5 rounds)
#   LINUX_TOOL=... WINDOWS_TOOL=... bash bench/wine.sh   (builds already made)
#
# Needs about 3 times the source's size free beside the repository (in
# build-bench-wine/data). Not part of the test command.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
root=$PWD

rounds=${1:-5}
size_mib=${SIZE_MIB:-512}
bash scripts/deps.sh cmake ninja-build g++ g++-mingw-w64-x86-64-posix wine64 libz-mingw-w64-dev \
  libdeflate-dev zlib1g-dev libssl-dev
build=$root/build-bench-wine
linux=${LINUX_TOOL:-$build/linux/bin/dererezi}
exe=${WINDOWS_TOOL:-$build/windows/bin/dererezi.exe}
if [[ -z ${LINUX_TOOL:-} ]]; then
  build_dererezi "$build/linux"
fi
if [[ -z ${WINDOWS_TOOL:-} ]]; then
  build_dererezi "$build/windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"
fi

# One Wine server for every run, started before the clock: what is timed
# is the program, not Wine's first start.
source scripts/wineprefix.sh
mkdir -p "$build"
fresh_wine_prefix "$build/wineprefix"

data=$build/data
fresh_folder "$data"
mkdir -p "$data/linux" "$data/windows"
random_file "$data/linux/film.avi" "$size_mib"
cp "$data/linux/film.avi" "$data/windows/film.avi"

results=$data/results.txt
: >"$results"

# run NAME SYSTEM ARGS...: one timed run in that system's folder.
run() {
  local name=$1 system=$2; shift 2
  local tool=("$linux")
  [[ $system == windows ]] && tool=("$wine" "$exe")
  sync
  (cd "$data/$system" && /usr/bin/time -f "%e" -o "$data/time.txt" "${tool[@]}" "$@" >/dev/null 2>&1 </dev/null)
  echo "$name-$system $(cat "$data/time.txt")" >>"$results"
}

clean() { rm -f "$data"/*/film.[0-9][0-9][0-9] "$data"/*/film.sfv "$data"/*/film_Qorvan.avi; }

for ((r = 1; r <= rounds; r++)); do
  echo "Tour $r/$rounds"
  # Linux first in odd rounds, Windows first in even ones.
  order=(linux windows)
  ((r % 2)) || order=(windows linux)
  for system in "${order[@]}"; do run start "$system" --version; done
  for system in "${order[@]}"; do
    run split "$system" split film.avi --size 100000 --no-sfv
    rm -f "$data/$system"/film.[0-9][0-9][0-9]
  done
  for system in "${order[@]}"; do run split+sfv "$system" split film.avi --size 100000; done
  for system in "${order[@]}"; do run join "$system" join film.001; done
  clean
done

echo
echo "Source de $size_mib Mio, $rounds tours, médianes en secondes."
printf '%-10s %8s %8s %10s %12s\n' "opération" "Linux" "Wine" "Wine/Linux" "Wine - Linux"
for name in start split split+sfv join; do
  l=$(median "$name-linux") w=$(median "$name-windows")
  awk -v n="$name" -v l="$l" -v w="$w" \
    'BEGIN { printf "%-10s %8.2f %8.2f %10s %12.2f\n", n, l, w, (l > 0 ? sprintf("%.2f", w / l) : "-"), w - l }'
done
rm -rf "$data"
