#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets of other programs through dererezi: plain_test.sh BINARY
# GNU split's sets joined with join --plain, our split --plain joined with
# cat, and the side files md5sum, sha256sum, cksfv and rhash write read by
# check --plain and join --plain.
set -uo pipefail

tool=$1
work=$(mktemp -d)
io=$(mktemp -d)
trap 'rm -rf "$work" "$io"' EXIT
failures=0

fail() { echo "ÉCHEC : $*" >&2; failures=$((failures + 1)); }

# run EXPECTED_CODE ARGS...: runs the tool in $work, keeping its outputs.
run() {
  local expected=$1; shift
  (cd "$work" && "$tool" "$@" >"$io/out" 2>"$io/err" </dev/null)
  local code=$?
  [[ $code -eq $expected ]] || fail "dererezi $* : code $code au lieu de $expected ($(cat "$io/err"))"
}

listing() { (cd "$work" && find . -type f -printf '%P %s\n' | sort && cat -- * 2>/dev/null | md5sum); }

# A fresh folder holding film.avi cut by GNU split into 100 KB parts,
# without the source.
gnu_set() {
  rm -rf "${work:?}"/* "$work"/.[!.]* 2>/dev/null
  head -c $((350 * 1024 + 77)) /dev/urandom >"$io/source"
  cp "$io/source" "$work/film.avi"
  (cd "$work" && split -b 100K -d -a 3 --numeric-suffixes=1 film.avi film.avi.)
}

# flip PART OFFSET: the byte at OFFSET inverted, so that it surely changes.
flip() {
  local byte
  byte=$(od -An -tu1 -j "$2" -N1 "$work/$1" | tr -d ' ')
  printf "\\$(printf '%03o' $((255 - byte)))" | dd of="$work/$1" bs=1 seek="$2" conv=notrunc status=none
}

# GNU split's set: refused without --plain, with the hint; joined with it.
gnu_set
rm "$work/film.avi"
before=$(listing)
run 1 join film.avi.001
grep -q -- "--plain" "$io/err" || fail "pas d'indication de --plain : $(cat "$io/err")"
grep -q "4 parties" "$io/err" || fail "l'indication ne dit pas le nombre de parties"
[[ $(listing) == "$before" ]] || fail "join sans --plain a écrit quelque chose"
run 1 check film.avi.001
grep -q -- "check --plain" "$io/err" || fail "check sans --plain : pas d'indication"
run 0 join --plain film.avi.001
cmp -s "$work/film.avi" "$io/source" || fail "join --plain : fichier différent"
grep -q "film.avi.001 … film.avi.004 -> film.avi" "$io/out" || fail "résumé : $(cat "$io/out")"
# The file it was cut from is there now: the next join writes beside it.
run 0 join --plain film.avi.001
cmp -s "$work/film_Qorvan.avi" "$io/source" || fail "second join : film_Qorvan.avi différent"

# Side files written by other tools, per part or for the whole file.
declare -A writers=(
  [md5sum]="md5sum film.avi.0* >film.avi.md5"
  [sha256sum]="sha256sum film.avi >film.avi.sha256"
  [cksfv]="cksfv -q film.avi.0* >film.avi.sfv"
  [rhash-sfv]="rhash --sfv film.avi >film.avi.sfv"
  [rhash-sha512]="rhash --sha512 film.avi.0* >film.avi.sha512"
  [rhash-bsd]="rhash --sha1 --bsd film.avi.0* >film.avi.sha1"
  [crc]="printf 'filename=film.avi\nsize=%s\ncrc32=%s\n' \$(stat -c %s film.avi) \$(rhash --printf=%C --crc32 film.avi) >film.avi.crc"
)
for writer in "${!writers[@]}"; do
  gnu_set
  (cd "$work" && eval "${writers[$writer]}") || fail "$writer : écriture du fichier de contrôle"
  rm "$work/film.avi"
  run 0 check --plain film.avi.001
  grep -q "Contenu vérifié" "$io/out" || fail "$writer : check --plain n'a rien vérifié : $(cat "$io/out")"
  run 0 join --plain film.avi.001
  cmp -s "$work/film.avi" "$io/source" || fail "$writer : join --plain différent"
  rm "$work/film.avi"
  # One byte damaged: named (or the whole file said wrong), nothing written.
  flip film.avi.003 4242
  before=$(listing)
  run 1 check --plain film.avi.001
  if [[ ${writers[$writer]} == *"film.avi >"* || $writer == crc ]]; then
    grep -q "fichier entier" "$io/err" || fail "$writer : check sans « fichier entier » : $(cat "$io/err")"
  else
    grep -q "film.avi.003" "$io/err" || fail "$writer : check ne nomme pas la partie : $(cat "$io/err")"
  fi
  run 1 join --plain film.avi.001
  [[ $(listing) == "$before" ]] || fail "$writer : un join refusé a laissé quelque chose"
done

# A missing or short middle part: refused, named, nothing written.
gnu_set
rm "$work/film.avi" "$work/film.avi.002"
before=$(listing)
run 1 join --plain film.avi.001
grep -q "film.avi.002" "$io/err" || fail "partie manquante non nommée : $(cat "$io/err")"
[[ $(listing) == "$before" ]] || fail "partie manquante : quelque chose a été écrit"
gnu_set
rm "$work/film.avi"
truncate -s 1000 "$work/film.avi.002"
run 1 join --plain film.avi.001
grep -q "film.avi.002" "$io/err" || fail "partie courte non nommée : $(cat "$io/err")"

# Our plain split: cat joins it, the SFV verifiers read its side file, and
# join --plain and check --plain take it back.
rm -rf "${work:?}"/*
head -c $((1024 * 1024 + 5)) /dev/urandom >"$io/source"
cp "$io/source" "$work/film.avi"
run 0 split --plain --size 300 film.avi
(cd "$work" && ls) | tr '\n' ' ' | grep -q "^film.avi film.avi.001 film.avi.002 film.avi.003 film.avi.004 film.avi.sfv $" ||
  fail "split --plain : $(cd "$work" && ls | tr '\n' ' ')"
(cd "$work" && cat film.avi.0* >"$io/cat") && cmp -s "$io/cat" "$io/source" || fail "cat des parties différent"
(cd "$work" && cksfv -q -f film.avi.sfv >/dev/null) || fail "cksfv refuse film.avi.sfv"
(cd "$work" && rhash -c film.avi.sfv >/dev/null) || fail "rhash -c refuse film.avi.sfv"
run 0 check --plain film.avi.001
run 0 join --plain film.avi.001
cmp -s "$work/film_Qorvan.avi" "$io/source" || fail "split --plain puis join --plain différent"
run 2 split --plain

if ((failures)); then
  echo "$failures échec(s)" >&2
  exit 1
fi
echo "plain : tout est bon"
