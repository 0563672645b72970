#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets of other programs through dererezi: plain_test.sh BINARY
# GNU split's sets (every numbering and size shape) joined with join --plain,
# our split --plain joined with cat, the side files md5sum, sha256sum, cksfv
# and rhash write read by check --plain and join --plain, and an archiver's
# volumes (7z, from p7zip-full) both ways.
set -uo pipefail

tool=$1
source "$(dirname "$0")/settest_preamble.sh"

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
  # Lists under the other names people give them.
  [cksfv-upper]="cksfv -q film.avi.0* >film.avi.SFV"
  [md5sum-short]="md5sum film.avi.0* >film.md5"
  [b2sum-CHECKSUMS]="b2sum --tag film.avi.0* >CHECKSUMS"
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

# sha256sum's untagged lines in CHECKSUMS could be SHA3-256 too: not used,
# and said so by name, the parts joined as they are.
gnu_set
(cd "$work" && sha256sum film.avi.0* >CHECKSUMS && rm film.avi)
run 0 join --plain film.avi.001
cmp -s "$work/film.avi" "$io/source" || fail "CHECKSUMS ambigu : join --plain différent"
grep -q "Contenu non vérifié.*CHECKSUMS.*64 chiffres" "$io/out" || fail "CHECKSUMS ambigu : $(cat "$io/out")"
rm "$work/film.avi"
run 0 check --plain film.avi.001
grep -q "Contenu non vérifié.*CHECKSUMS" "$io/out" || fail "CHECKSUMS ambigu, check : $(cat "$io/out")"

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

# The shapes GNU split writes, each joined from its second part, with and
# without a list: joined whole, or (parts of varying size, no list) refused
# saying why, nothing written.
head -c $((350 * 1024 + 77)) /dev/urandom >"$io/source"
declare -A shapes=(
  [a2]="split -b 100K -a 2 --numeric-suffixes=1"
  [a4]="split -b 100K -a 4 --numeric-suffixes=1"
  [d000]="split -b 100K -d"
  [n4]="split -n 4 -d -a 3 --numeric-suffixes=1"
  [C]="split -C 100K -d -a 3 --numeric-suffixes=1"
)
for shape in "${!shapes[@]}"; do
  for list in none sha256sum-tag cksfv-abs rhash-r; do
    rm -rf "${work:?}"/* "$work"/.[!.]* 2>/dev/null
    # Lines of many lengths, so that split -C cuts parts of many sizes.
    base64 -w 0 "$io/source" | fold -w 97 | awk '{ print substr($0, 1, 50 + NR * 37 % 47) }' >"$work/film.avi"
    cp "$work/film.avi" "$io/text"
    (cd "$work" && ${shapes[$shape]} film.avi film.avi.)
    case $list in
    sha256sum-tag) (cd "$work" && sha256sum --tag film.avi.[0-9]* >film.avi.sha256) ;;
    cksfv-abs) (cd "$work" && cksfv -q "$work"/film.avi.[0-9]* >film.avi.sfv) ;;
    rhash-r) mkdir "$work/sub" && mv "$work"/film.avi.[0-9]* "$work/sub/" &&
      (cd "$work" && rhash -r --sfv sub >sub/film.avi.sfv) && mv "$work"/sub/* "$work/" && rmdir "$work/sub" ;;
    esac
    rm "$work/film.avi"
    second=$(cd "$work" && ls film.avi.[0-9]* | sed -n 2p)
    before=$(listing)
    if [[ $shape == d000 && $list == none ]]; then
      # Counted from 0, given its second piece: nothing but the user's
      # word puts film.avi.00 in front.
      run 1 join --plain "$second"
      grep -q "film.avi.00" "$io/err" || fail "$shape/$list : .00 non nommé : $(cat "$io/err")"
      [[ $(listing) == "$before" ]] || fail "$shape/$list : un join refusé a écrit"
      second=film.avi.00
    fi
    if [[ $shape == C && $list == none ]]; then
      run 1 join --plain "$second"
      grep -q "pas de taille fixe" "$io/err" || fail "$shape/$list : refus sans raison : $(cat "$io/err")"
      [[ $(listing) == "$before" ]] || fail "$shape/$list : un join refusé a écrit"
      continue
    fi
    run 0 join --plain "$second"
    cmp -s "$work/film.avi" "$io/text" || fail "$shape/$list : join --plain différent"
    if [[ $list == none ]]; then
      grep -q "Contenu non vérifié" "$io/out" || fail "$shape/$list : sans liste, rien ne le dit : $(cat "$io/out")"
    else
      grep -q "Contenu vérifié" "$io/out" || fail "$shape/$list : liste non utilisée : $(cat "$io/out")"
    fi
    rm "$work/film.avi"
    run 0 check --plain "$second"
  done
done

# Without --plain, a plain numbering gets the command that joins it.
rm -rf "${work:?}"/*
cp "$io/source" "$work/film.avi"
(cd "$work" && split -b 100K -a 2 --numeric-suffixes=1 film.avi film.avi. && rm film.avi)
run 1 join film.avi.02
grep -q "dererezi join --plain film.avi.01" "$io/err" || fail "numérotation à 2 chiffres : $(cat "$io/err")"
# A part of ours other than the first: the first is named.
rm -rf "${work:?}"/*
cp "$io/source" "$work/film.avi"
run 0 split --size 100 film.avi
run 1 join film.002
grep -q "n'est pas la première partie d'un jeu (.*film.001" "$io/err" || fail "join film.002 : $(cat "$io/err")"

# The last part gone, the list naming it: refused, never a shorter file.
rm -rf "${work:?}"/*
cp "$io/source" "$work/film.avi"
(cd "$work" && split -b 100K -d -a 3 --numeric-suffixes=1 film.avi film.avi. && cksfv -q film.avi.0* >film.avi.sfv)
rm "$work/film.avi" "$work/film.avi.004"
before=$(listing)
run 1 join --plain film.avi.001
grep -q "jeu incomplet.*la partie 4 est absente" "$io/err" || fail "dernière partie absente : $(cat "$io/err")"
[[ $(listing) == "$before" ]] || fail "dernière partie absente : quelque chose a été écrit"
run 1 check --plain film.avi.001

# An archiver's volumes, past .999: joined whole, the archive reads.
if command -v 7z >/dev/null; then
  rm -rf "${work:?}"/*
  head -c $((1100 * 1024)) /dev/urandom >"$io/payload"
  (cd "$work" && 7z a -mx0 -v1k arch.7z "$io/payload" >/dev/null) || fail "7z a -v"
  [[ -e $work/arch.7z.1000 ]] || fail "7z : pas de volume .1000"
  count=$(cd "$work" && ls arch.7z.* | wc -l)
  run 0 join --plain arch.7z.001
  [[ $(stat -c %s "$work/arch.7z") == $(cat "$work"/arch.7z.[0-9]* | wc -c) ]] || fail "7z : archive plus courte"
  mkdir "$work/x" && (cd "$work/x" && 7z x ../arch.7z >/dev/null) && cmp -s "$work/x/payload" "$io/payload" ||
    fail "7z : l'archive rassemblée ne se lit pas ($count volumes)"
  # And the other way: our plain split read as volumes by the archiver.
  rm -rf "${work:?}"/*
  (cd "$work" && 7z a -mx0 whole.7z "$io/source" >/dev/null)
  run 0 split --plain --size 64 whole.7z
  mv "$work/whole.7z" "$io/whole.7z"
  mkdir "$work/x" && (cd "$work/x" && 7z x ../whole.7z.001 >/dev/null) && cmp -s "$work/x/source" "$io/source" ||
    fail "7z ne lit pas les volumes de split --plain"
fi

if ((failures)); then
  echo "$failures échec(s)" >&2
  exit 1
fi
echo "plain : tout est bon"
