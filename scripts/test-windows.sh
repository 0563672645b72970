#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds the engine, its tests and dererezi.exe for 64-bit Windows
# (MinGW-w64) in build-windows/ and runs them under Wine, console only:
# the engine's tests, then dererezi.exe split, check and join on files with
# accented names, given with "\", compared byte for byte with the parts the
# Linux build writes, and Ctrl+C in the middle of a split; then the window
# (scripts/test-windows-window.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-windows
SECONDS=0

bash scripts/deps.sh ccache cmake ninja-build g++ g++-mingw-w64-x86-64-posix wine64 googletest libz-mingw-w64-dev \
  python3-pefile

source scripts/wineprefix.sh
source scripts/windows-ccache.sh
exe=$build/bin/dererezi.exe
mkdir -p "$build"
fresh_wine_prefix "$build/wineprefix"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" \
  -DQORVAN_ENGINE_ONLY=ON -DQORVAN_GTEST_SOURCE_DIR=/usr/src/googletest
cmake --build "$build" -j2
ctest --test-dir "$build" --output-on-failure --timeout 600 -j2

# The Linux dererezi writes the reference parts: an engine-only build of
# its own, so that this script never shares a build folder with
# scripts/test.sh, which CI runs beside it.
cmake -S . -B "$build/linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQORVAN_ENGINE_ONLY=ON -DQORVAN_TESTS=OFF
cmake --build "$build/linux" -j2 --target dererezi
linux_tool=$build/linux/bin/dererezi

failures=0
fail() { echo "ÉCHEC : $*" >&2; failures=$((failures + 1)); }
nb=$'\xc2\xa0' # the no-break space the tool puts before ":"

# Wine shows the Linux file system as drive Z:.
windows_path() { local p; p=$(readlink -f "$1"); echo "Z:${p//\//\\}"; }

# win DIR ARGS...: dererezi.exe run from DIR; stdout without the "\r" of
# Windows line ends.
win() {
  local dir=$1; shift
  (cd "$dir" && "$wine" "$exe" "$@") | tr -d '\r'
}

rt=$build/roundtrip
rm -rf "$rt"
mkdir -p "$rt"

# name, source length, part size in KB. The second name puts accented
# letters in the header's extension field (Windows-1252 there).
cases=(
  "Été à Noël.avi:$((5 * 1024 * 1024 + 12345)):1000"
  "Réveillon.fête:$((3 * 1024 * 1024 + 1)):700"
)
for c in "${cases[@]}"; do
  IFS=: read -r name length kb <<<"$c"
  base=${name::-4}
  ext=${name: -3}
  echo "== aller-retour : $name"
  rm -rf "$rt/linux" "$rt/windows"
  mkdir -p "$rt/linux" "$rt/windows"
  head -c "$length" /dev/urandom >"$rt/source"
  cp "$rt/source" "$rt/linux/$name"
  cp "$rt/source" "$rt/windows/$name"

  "$linux_tool" split "$rt/linux/$name" --size "$kb" >/dev/null
  # Split through an absolute path with "\" ...
  out=$(win "$rt" split "$(windows_path "$rt/windows")\\$name" --size "$kb") || fail "split $name"
  [[ ${out%%$'\n'*} == "Découpage Terminé. Qorvan Technology " ]] || fail "texte de fin du découpage : $out"
  [[ $(ls -A "$rt/windows") == "$(ls -A "$rt/linux")" ]] ||
    fail "pas les mêmes fichiers : $(ls -A "$rt/windows") / $(ls -A "$rt/linux")"
  for file in "$rt/linux"/*; do
    cmp -s "$file" "$rt/windows/${file##*/}" || fail "${file##*/} diffère du fichier écrit sous Linux"
  done
  parts=$(compgen -G "$rt/linux/$base.[0-9][0-9][0-9]" | wc -l)
  ((parts >= 2)) || fail "$parts partie(s) seulement pour $name"

  # ... check and join through a relative one.
  rm "$rt/windows/$name"
  out=$(win "$rt" check "windows\\$base.001") || fail "check $name"
  expected="Parties${nb}: $parts
Extension${nb}: $ext
Fichier reconstitué${nb}: windows\\${base}_Qorvan.$ext
Taille${nb}: $length octets"
  [[ $(head -n 4 <<<"$out") == "$expected" ]] || fail "check : $out"
  # The parts' CRC-32 against the side file, computed on Windows.
  grep -q "^Contenu${nb}: les $parts parties ont le CRC32" <<<"$out" || fail "check sans contrôle des CRC : $out"
  out=$(win "$rt" join "windows\\$base.001") || fail "join $name"
  [[ ${out%%$'\n'*} == "La jonction du Fichier terminée. Qorvan Technology!!" ]] ||
    fail "texte de fin de la jonction : $out"
  cmp -s "$rt/source" "$rt/windows/${base}_Qorvan.$ext" || fail "fichier reconstitué différent de la source"
done

# A set of another program (GNU split, with sha256sum's and md5sum's lists):
# checked and joined by dererezi.exe with --plain, the digests from
# Windows' own CNG; a damaged part refused; split --plain gives the same
# files as the Linux build.
echo "== jeu sans en-tête (--plain)"
pl=$build/plain
rm -rf "$pl"
mkdir -p "$pl/theirs" "$pl/linux" "$pl/windows"
head -c $((2 * 1024 * 1024 + 999)) /dev/urandom >"$pl/source"
cp "$pl/source" "$pl/theirs/Noël.avi"
(cd "$pl/theirs" && split -b 700K -d -a 3 --numeric-suffixes=1 Noël.avi Noël.avi. &&
  sha256sum Noël.avi.0* >Noël.avi.sha256 && md5sum Noël.avi >Noël.avi.md5 && rm Noël.avi)
out=$(win "$pl" check --plain "theirs\\Noël.avi.001") || fail "check --plain : $out"
grep -q "SHA-256 de chaque partie" <<<"$out" && grep -q "MD5 du fichier entier" <<<"$out" ||
  fail "check --plain sans les empreintes : $out"
win "$pl" join --plain "theirs\\Noël.avi.001" >/dev/null || fail "join --plain"
cmp -s "$pl/source" "$pl/theirs/Noël.avi" || fail "join --plain : fichier différent de la source"
rm "$pl/theirs/Noël.avi"
# The byte inverted, so that it surely changes.
byte=$(od -An -tu1 -j 100 -N1 "$pl/theirs/Noël.avi.002" | tr -d ' ')
printf "\\$(printf '%03o' $((255 - byte)))" | dd of="$pl/theirs/Noël.avi.002" bs=1 seek=100 conv=notrunc status=none
win "$pl" join --plain "theirs\\Noël.avi.001" >/dev/null 2>&1 && fail "partie abîmée jointe"
[[ ! -e $pl/theirs/Noël.avi ]] || fail "un join refusé a laissé Noël.avi"
cp "$pl/source" "$pl/linux/Noël.avi"
cp "$pl/source" "$pl/windows/Noël.avi"
"$linux_tool" split --plain "$pl/linux/Noël.avi" --size 700 >/dev/null
win "$pl" split --plain "windows\\Noël.avi" --size 700 >/dev/null || fail "split --plain"
[[ $(ls -A "$pl/windows") == "$(ls -A "$pl/linux")" ]] || fail "split --plain : pas les mêmes fichiers"
for file in "$pl/linux"/*; do
  cmp -s "$file" "$pl/windows/${file##*/}" || fail "split --plain : ${file##*/} diffère"
done
# A list written on another machine: Windows folders and the extension in
# capitals, which Windows matches as it matches names.
sed -i 's/^Noël\.avi\./C:\\envoi\\Noël.AVI./' "$pl/windows/Noël.avi.sfv"
rm "$pl/windows/Noël.avi"
out=$(win "$pl" check --plain "windows\\Noël.avi.002") || fail "check --plain, liste d'ailleurs : $out"
grep -q "Contenu vérifié" <<<"$out" || fail "liste d'ailleurs non utilisée : $out"

# Ctrl+C (Wine turns SIGINT into the console's Ctrl+C) half-way through a
# split: the temporaries go, the older set stays as it was.
echo "== Ctrl+C pendant un découpage"
mkdir -p "$rt/cancel"
head -c $((3 * 1024 * 1024)) /dev/urandom >"$rt/cancel/gros.bin"
win "$rt/cancel" split gros.bin --size 1000 >/dev/null || fail "découpage de l'ancien jeu"
before=$(cd "$rt/cancel" && ls -A | grep -v '^gros\.bin$' | xargs md5sum)
truncate -s 512M "$rt/cancel/gros.bin"
(cd "$rt/cancel" && exec "$wine" "$exe" split gros.bin --size 100000 >"$rt/cancel.out" 2>"$rt/cancel.err") &
pid=$!
for ((i = 0; i < 6000; i++)); do
  compgen -G "$rt/cancel/.*.tmp" >/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.01
done
kill -INT "$pid" 2>/dev/null || fail "le découpage a fini avant Ctrl+C"
code=0
wait "$pid" || code=$?
# As a shell reports a command that SIGINT ended: 128 + 2.
[[ $code -eq 130 ]] || fail "Ctrl+C : code $code au lieu de 130"
grep -q "interrompu" "$rt/cancel.err" || fail "Ctrl+C : $(cat "$rt/cancel.err")"
after=$(cd "$rt/cancel" && ls -A | grep -v '^gros\.bin$' | xargs md5sum)
[[ $after == "$before" ]] || fail "Ctrl+C : l'ancien jeu a changé ou des fichiers sont restés : $after"

# Names Windows drops the end of (a final dot or blank), through a plain
# path and through "\\?\": refused before anything is read or written, and
# no notice before the refusal.
echo "== noms finissant par un point ou une espace"
nd=$build/names
rm -rf "$nd"
mkdir -p "$nd"
head -c 3000 /dev/urandom >"$nd/film.avi."
cp "$nd/film.avi." "$nd/film.avi"
head -c 3000 /dev/urandom >"$nd/film.avi "
# The parts of "film.avi." cut elsewhere: the join would write
# "film._Qorvan.vi.".
printf 'vi.  002data' >"$nd/film..001"
printf 'more' >"$nd/film..002"
before=$(cd "$nd" && ls -A | xargs -d '\n' md5sum)
for prefix in "" '\\?\'; do
  for args in "split|film.avi.|finit par un point" "split|film.avi |finit par une espace" \
    "join|film..001|finirait par un point" "check|film..001|finirait par un point"; do
    IFS='|' read -r command name reason <<<"$args"
    out=$( (cd "$nd" && "$wine" "$exe" "$command" "$prefix$(windows_path "$nd")\\$name") 2>&1 | tr -d '\r') &&
      fail "$command « $prefix$name » accepté"
    grep -q "$reason" <<<"$out" || fail "$command « $prefix$name » : $out"
    [[ $(grep -c . <<<"$out") -eq 1 ]] || fail "$command « $prefix$name » : plus que le refus : $out"
  done
done
[[ $(cd "$nd" && ls -A | xargs -d '\n' md5sum) == "$before" ]] || fail "noms refusés : le dossier a changé"

# A folder deeper than Windows' older 260-character limit, given as a
# plain path: the engine adds "\\?\" where the system needs it.
echo "== chemin de plus de 260 caractères"
lp=$build/long
rm -rf "$lp"
deep=$lp
for letter in a b c d; do deep+=/$(printf "$letter%.0s" {1..70}); done
mkdir -p "$deep"
head -c $((5 * 1024 + 3)) /dev/urandom >"$lp/source"
cp "$lp/source" "$deep/film.avi"
wdeep=$(windows_path "$deep")
((${#wdeep} > 260)) || fail "chemin de ${#wdeep} caractères seulement"
win "$lp" split "$wdeep\\film.avi" --size 2 >/dev/null || fail "split au-delà de 260 caractères"
rm "$deep/film.avi"
win "$lp" join "$wdeep\\film.001" >/dev/null || fail "join au-delà de 260 caractères"
cmp -s "$lp/source" "$deep/film_Qorvan.avi" || fail "chemin long : fichier reconstitué différent"

# The help as a Windows console shows it: 80 columns, the console's keys
# and the exit codes that apply there.
echo "== aide"
out=$(win "$rt" --help)
(($(wc -L <<<"$out") <= 80)) || fail "aide plus large que 80 colonnes"
grep -q "Ctrl+Pause" <<<"$out" || fail "l'aide ne dit pas Ctrl+Pause"
! grep -q "SIGTERM\|SIGHUP\|143\|129" <<<"$out" || fail "l'aide parle des signaux POSIX"

# In a terminal Wine gives the tool a console, set here to the French OEM
# code page (850): the texts reach it as characters, not as UTF-8 bytes.
echo "== console"
mkdir -p "$rt/console"
head -c 3000 /dev/urandom >"$rt/console/Noël.avi"
script -qec "cd '$rt/console' && '$wine' cmd /c 'chcp 850 >nul & $(windows_path "$exe") split Noël.avi --size 1'" \
  /dev/null >"$rt/console.txt" </dev/null || fail "split dans une console"
grep -q "Découpage Terminé" "$rt/console.txt" && grep -q "Noël.avi -> Noël.001" "$rt/console.txt" ||
  fail "console : $(tr -d '\r' <"$rt/console.txt")"
! grep -q "Ã" "$rt/console.txt" || fail "console : UTF-8 lu dans la page de code 850"

echo "test-windows.sh : ${SECONDS} s"
((failures == 0))

# The window, QVcmd.dll, the zip and the installer, on Qt for Windows built
# from Debian's source the first time (cached outside the clone).
bash scripts/test-windows-window.sh
