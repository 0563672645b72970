#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a set is, read by proof: reading_test.sh BINARY
# Other programs' sets whose first bytes look like our header, numberings
# other than decimal, a stale first piece, lengths as coreutils writes them:
# each is joined to exactly its parts' concatenation or refused with nothing
# written, never joined wrong with exit 0.
set -uo pipefail

tool=$1
source "$(dirname "$0")/settest_preamble.sh"

fresh() { rm -rf "${work:?}"/* "$work"/.[!.]* 2>/dev/null; }

# expect_words WHAT PATTERN...: the error output holds every pattern.
expect_words() {
  local what=$1; shift
  for pattern in "$@"; do
    grep -q -- "$pattern" "$io/err" || fail "$what : « $pattern » absent de : $(cat "$io/err")"
  done
}

# cut_ours_lengths FILE PART: FILE cut by hand so that part 1 is 8 bytes
# longer than the others, as our rule wants, under plain names.
cut_ours_lengths() {
  local file=$1 part=$2 size
  size=$(stat -c %s "$work/$file")
  head -c $((part + 8)) "$work/$file" >"$work/$file.001"
  tail -c +$((part + 9)) "$work/$file" | (cd "$work" && split -b "$part" -a 3 --numeric-suffixes=2 - "$file.")
  rm "$work/$file"
  ((size > 0)) || true
}

# Text whose first 8 bytes read as a header: uniq -c's counts (extension
# field of blanks), a right-aligned table (leading blanks), and a plain
# label ("Nr.  001"), which only a single part or a list leaves in doubt.
make_text() {
  case $1 in
  counts) { printf '      3 apple\n'; seq 1 40000 | sed 's/^/      1 word/'; } >"$work/$2" ;;
  table) { printf '%3d%3d%3d\n' 1 2 3; seq 1 40000 | awk '{ printf "%3d%3d\n", $1 % 7, $1 % 11 }'; } >"$work/$2" ;;
  label) { printf 'Nr.  001  Dupont\n'; seq 1 40000 | sed 's/^/Nr.  /'; } >"$work/$2" ;;
  esac
}

# Every shape: 1 part, 3 parts by GNU split, 3 parts of our lengths; no
# list, cksfv's list; with and without --plain. Joined as they are, or
# refused with nothing written; never 8 bytes dropped.
for text in counts table label; do
  for shape in one gnu3 ours3; do
    for list in none cksfv; do
      fresh
      make_text "$text" doc.txt
      cp "$work/doc.txt" "$io/source"
      case $shape in
      one) (cd "$work" && split -n 1 -a 3 --numeric-suffixes=1 doc.txt doc.txt. && rm doc.txt) ;;
      gnu3) (cd "$work" && split -n 3 -a 3 --numeric-suffixes=1 doc.txt doc.txt. && rm doc.txt) ;;
      ours3) cut_ours_lengths doc.txt $(($(stat -c %s "$work/doc.txt") / 3)) ;;
      esac
      [[ $list == cksfv ]] && (cd "$work" && cksfv -q doc.txt.0* >doc.txt.sfv)
      row="$text/$shape/$list"
      before=$(listing)
      # Without --plain: never read as ours, the plain reading offered.
      run 1 join doc.txt.001
      [[ $(listing) == "$before" ]] || fail "$row : join refusé a écrit"
      expect_words "$row" "join --plain doc.txt.001"
      if [[ $text == label && $shape == one ]]; then
        # Both readings hold: both named, with the option that chooses.
        expect_words "$row" "deux façons" "--header"
      fi
      run 1 check doc.txt.001
      # --plain: the parts as they are, header-like bytes included; lengths
      # of no fixed size and no list to vouch for them are refused.
      if [[ $shape == ours3 && $list == none ]]; then
        run 1 join --plain doc.txt.001
        [[ $(listing) == "$before" ]] || fail "$row : join --plain refusé a écrit"
        continue
      fi
      run 0 join --plain doc.txt.001
      cmp -s "$work/doc.txt" "$io/source" || fail "$row : join --plain différent"
      run 0 check --plain doc.txt.001
    done
  done
done

# A label read as ours when the user says so: the 8 bytes go.
fresh
make_text label doc.txt
cp "$work/doc.txt" "$io/source"
(cd "$work" && mv doc.txt doc.txt.001)
run 0 join --header doc.txt.001
tail -c +9 "$io/source" | cmp -s - "$work/doc.txt_Qorvan.Nr." || fail "--header : 8 octets non retirés"
run 2 join --header --plain doc.txt.001

# Our own sets, one part included, join at once; --plain never strips
# their header and is refused when our side file proves them ours.
for size in 100 5000; do
  fresh
  head -c $((3000 * 1024 + 17)) /dev/urandom >"$work/film.avi"
  cp "$work/film.avi" "$io/source"
  run 0 split --size "$size" film.avi
  rm "$work/film.avi"
  run 0 check film.001
  run 0 join film.001
  cmp -s "$work/film_Qorvan.avi" "$io/source" || fail "notre jeu ($size Ko) : join différent"
  rm "$work/film_Qorvan.avi"
  before=$(listing)
  run 1 join --plain film.001
  expect_words "notre jeu --plain" "sans --plain"
  [[ $(listing) == "$before" ]] || fail "notre jeu --plain : quelque chose a été écrit"
done
# Our single part without its side file: the user chooses.
rm "$work/film.sfv"
run 1 join film.001
expect_words "notre partie seule" "deux façons" "--header"
run 0 join --header film.001
cmp -s "$work/film_Qorvan.avi" "$io/source" || fail "notre partie seule --header : différent"

# split -n N as coreutils writes it: 9.1 puts the remainder in the last
# part (GNU split here), 9.10 one byte in each of the first parts (cut by
# hand the same way). Every size of remainder joins, from any part.
cut_remainder_first() {
  local file=$1 n=$2 size q r k at=0 len
  size=$(stat -c %s "$work/$file")
  q=$((size / n)) r=$((size % n))
  for ((k = 1; k <= n; k++)); do
    len=$((q + (k <= r ? 1 : 0)))
    tail -c +$((at + 1)) "$work/$file" | head -c "$len" >"$work/$file.$(printf '%03d' "$k")"
    at=$((at + len))
  done
  rm "$work/$file"
}
for size in 364696 364697 364698 364699; do
  for coreutils in 9.1 9.10; do
    for list in none md5sum; do
      fresh
      head -c "$size" /dev/urandom >"$work/film.avi"
      cp "$work/film.avi" "$io/source"
      if [[ $coreutils == 9.1 ]]; then
        (cd "$work" && split -n 4 -a 3 --numeric-suffixes=1 film.avi film.avi. && rm film.avi)
      else
        cut_remainder_first film.avi 4
      fi
      [[ $list == md5sum ]] && (cd "$work" && md5sum film.avi.0* >film.avi.md5)
      row="split -n 4 ($coreutils, $size octets, $list)"
      run 0 check --plain film.avi.002
      run 0 join --plain film.avi.002
      cmp -s "$work/film.avi" "$io/source" || fail "$row : join --plain différent"
    done
  done
done
# A part cut short before the last: named with the rule it breaks, never
# to be removed, and refused with nothing written.
fresh
head -c 400000 /dev/urandom >"$work/film.avi"
(cd "$work" && split -b 100000 -a 3 --numeric-suffixes=1 film.avi film.avi. && rm film.avi)
truncate -s 60000 "$work/film.avi.003"
before=$(listing)
run 1 join --plain film.avi.002
expect_words "partie courte" "film.avi.003" "dernière partie"
grep -q "retir" "$io/err" && fail "partie courte : le message dit de retirer une partie : $(cat "$io/err")"
[[ $(listing) == "$before" ]] || fail "partie courte : quelque chose a été écrit"

# split -x: hexadecimal numbering, read as such from any piece, with or
# without a list naming every piece.
head -c $((3 * 1024 * 1024 + 123)) /dev/urandom >"$io/hex"
for width in 2 3 4; do
  for list in none cksfv; do
    fresh
    cp "$io/hex" "$work/film.avi"
    (cd "$work" && split -b 100K -x -a "$width" film.avi film.avi. && rm film.avi)
    [[ $list == cksfv ]] && (cd "$work" && cksfv -q film.avi.[0-9a-f]* >film.avi.sfv)
    given=$(cd "$work" && ls film.avi.[0-9a-f]* | sed -n 6p)
    row="split -x -a $width ($list)"
    if [[ $list == none ]]; then
      # Nothing says the piece 0 is of the set but the user's word.
      run 1 join --plain "$given"
      given=$(cd "$work" && ls film.avi.[0-9a-f]* | sed -n 1p)
    fi
    run 0 join --plain "$given"
    cmp -s "$work/film.avi" "$io/hex" || fail "$row : join --plain différent"
    rm -f "$work/film.avi"
    run 0 check --plain "$given"
  done
done

# Widths mixed (.001 .002 .0003 .0004), with and without a list naming all
# four: refused naming the odd ones, nothing written.
for list in none md5sum; do
  fresh
  head -c 400000 /dev/urandom >"$work/film.avi"
  (cd "$work" && split -b 100000 -a 3 --numeric-suffixes=1 film.avi film.avi. && rm film.avi &&
    mv film.avi.003 film.avi.0003 && mv film.avi.004 film.avi.0004)
  [[ $list == md5sum ]] && (cd "$work" && md5sum film.avi.0* >film.avi.md5)
  before=$(listing)
  run 1 join --plain film.avi.001
  expect_words "largeurs mêlées ($list)" "film.avi.0003" "film.avi.0004"
  [[ $(listing) == "$before" ]] || fail "largeurs mêlées ($list) : quelque chose a été écrit"
  run 1 check --plain film.avi.001
done

# An older split -d's film.avi.000 beside a newer set .001-.004: never put
# in front unasked. Without a list, refused naming it and how to include
# it; a list of the newer set decides; given .000, it is the first part.
for list in none md5sum; do
  fresh
  head -c 100000 /dev/urandom >"$work/film.avi.000"
  head -c 400000 /dev/urandom >"$work/film.avi"
  cp "$work/film.avi" "$io/source"
  (cd "$work" && split -b 100000 -a 3 --numeric-suffixes=1 film.avi film.avi. && rm film.avi)
  [[ $list == md5sum ]] && (cd "$work" && md5sum film.avi.00[1-9] >film.avi.md5)
  before=$(listing)
  if [[ $list == none ]]; then
    run 1 join --plain film.avi.001
    expect_words "ancien .000" "film.avi.000" "donnez"
    [[ $(listing) == "$before" ]] || fail "ancien .000 : quelque chose a été écrit"
    run 1 check --plain film.avi.002
    run 0 join --plain film.avi.000
    (cd "$work" && cat film.avi.000 film.avi.00[1-4]) | cmp -s - "$work/film.avi" || fail "donné .000 : différent"
  else
    run 0 join --plain film.avi.001
    cmp -s "$work/film.avi" "$io/source" || fail "ancien .000, liste : join --plain différent"
  fi
done

# split --plain over a changed source: the older set's whole-file lists
# (.crc, an md5sum of the file) go with it, and the new set checks sound.
for list in crc md5sum; do
  fresh
  head -c 300000 /dev/urandom >"$work/film.avi"
  (cd "$work" && "$tool" split --plain --size 100 film.avi >/dev/null)
  case $list in
  crc) (cd "$work" && printf 'filename=film.avi\nsize=%s\ncrc32=%s\n' "$(stat -c %s film.avi)" \
    "$(rhash --printf=%C --crc32 film.avi)" >film.avi.crc) ;;
  md5sum) (cd "$work" && md5sum film.avi >film.avi.md5) ;;
  esac
  head -c 250000 /dev/urandom >"$work/film.avi"
  run 0 split --plain --size 100 film.avi
  rm "$work/film.avi"
  run 0 check --plain film.avi.001
  [[ -e $work/film.avi.crc || -e $work/film.avi.md5 ]] && fail "re-split ($list) : l'ancienne liste est restée"
done

# A name with a backslash: our plain split's list reads back through our
# check and join and through cksfv; md5sum's escaped lines read too.
# new_source NAME: a fresh folder holding the source NAME, its bytes kept.
new_source() {
  fresh
  head -c 250000 /dev/urandom >"$work/$1"
  cp "$work/$1" "$io/source"
}

# read_back NAME LABEL: the source NAME gone, check --plain verifies its
# parts against the list and join --plain gives its bytes back.
read_back() {
  rm "$work/$1"
  run 0 check --plain "$1.001"
  grep -q "Contenu vérifié" "$io/out" || fail "$2 : rien de vérifié : $(cat "$io/out")"
  run 0 join --plain "$1.001"
  cmp -s "$work/$1" "$io/source" || fail "$2 : join --plain différent"
}

for list in ours md5sum sha256sum-tag; do
  new_source 'a\b.avi'
  case $list in
  ours)
    run 0 split --plain --size 100 'a\b.avi'
    (cd "$work" && cksfv -q -f 'a\b.avi.sfv' >/dev/null) || fail "cksfv ne lit pas la liste de 'a\b.avi'" ;;
  md5sum) (cd "$work" && split -b 100000 -a 3 --numeric-suffixes=1 'a\b.avi' 'a\b.avi.' && md5sum 'a\b.avi.'0* >'a\b.avi.md5') ;;
  sha256sum-tag) (cd "$work" && split -b 100000 -a 3 --numeric-suffixes=1 'a\b.avi' 'a\b.avi.' &&
    sha256sum --tag 'a\b.avi.'0* >'a\b.avi.sha256') ;;
  esac
  read_back 'a\b.avi' "'a\b.avi' ($list)"
done

# A name with a line break: our lists write it as md5sum does (the line
# starts with "\", the name escaped) and our check and join read it back,
# as they read md5sum's own.
nl=$'a\nb.avi'
for list in ours md5sum; do
  new_source "$nl"
  case $list in
  ours)
    run 0 split --plain --size 100 "$nl"
    grep -q '^\\a\\nb.avi.001 ' "$work/$nl.sfv" || fail "saut de ligne : ligne non échappée : $(cat -A "$work/$nl.sfv")" ;;
  md5sum) (cd "$work" && split -b 100000 -a 3 --numeric-suffixes=1 "$nl" "$nl." && md5sum "$nl."0* >"$nl.md5") ;;
  esac
  read_back "$nl" "saut de ligne ($list)"
done

# Lists whose lines name their digest, b2sum's own lists and a list named
# after the file less its extension (film.md5): each part
# checked with the digest named; a damaged one named, never a sound one.
declare -A tagged=(
  [sha3-in-sha256]="rhash --sha3-256 --bsd film.avi.0* >film.avi.sha256"
  [blake2b-in-SHA512SUMS]="b2sum --tag film.avi.0* >SHA512SUMS"
  [b2]="b2sum film.avi.0* >film.avi.b2"
  [B2SUMS]="b2sum film.avi.0* >B2SUMS"
  [film.md5]="md5sum film.avi.0* >film.md5"
)
for writer in "${!tagged[@]}"; do
  fresh
  head -c 350000 /dev/urandom >"$work/film.avi"
  cp "$work/film.avi" "$io/source"
  (cd "$work" && split -b 100000 -a 3 --numeric-suffixes=1 film.avi film.avi. && rm film.avi &&
    eval "${tagged[$writer]}")
  run 0 check --plain film.avi.001
  grep -q "Contenu vérifié" "$io/out" || fail "$writer : rien de vérifié : $(cat "$io/out")"
  run 0 join --plain film.avi.001
  cmp -s "$work/film.avi" "$io/source" || fail "$writer : join --plain différent"
  rm "$work/film.avi"
  printf 'Qz9!' | dd of="$work/film.avi.002" bs=1 seek=777 conv=notrunc status=none
  run 1 check --plain film.avi.001
  expect_words "$writer endommagée" "film.avi.002"
  grep -q "film.avi.001[^\n]*endommagée" "$io/err" && fail "$writer : une partie saine dite endommagée"
done

# Lists as Windows and macOS write accented names: in Windows-1252, and
# with decomposed accents (e + U+0301); matched to the parts all the same.
for form in cp1252 nfd; do
  fresh
  head -c 250000 /dev/urandom >"$work/été.avi"
  cp "$work/été.avi" "$io/source"
  (cd "$work" && split -b 100000 -a 3 --numeric-suffixes=1 été.avi été.avi. && rm été.avi &&
    md5sum été.avi.0* >"$io/list")
  case $form in
  cp1252) iconv -f UTF-8 -t WINDOWS-1252 "$io/list" >"$work/été.avi.md5" ;;
  nfd) sed 's/\xc3\xa9/e\xcc\x81/g' "$io/list" >"$work/été.avi.md5" ;;
  esac
  cmp -s "$io/list" "$work/été.avi.md5" && fail "$form : la liste n'a pas changé de forme"
  run 0 check --plain été.avi.001
  grep -q "Contenu vérifié" "$io/out" || fail "liste $form : rien de vérifié : $(cat "$io/out")"
  run 0 join --plain été.avi.001
  cmp -s "$work/été.avi" "$io/source" || fail "liste $form : join --plain différent"
done

# split -a 5 read in its width; csplit's empty first piece explained, and
# joined when a list vouches for the set.
fresh
head -c 350000 /dev/urandom >"$work/film.avi"
cp "$work/film.avi" "$io/source"
(cd "$work" && split -b 100000 -a 5 --numeric-suffixes=1 film.avi film.avi. && rm film.avi)
run 0 join --plain film.avi.00003
cmp -s "$work/film.avi" "$io/source" || fail "split -a 5 : join --plain différent"
for list in none md5sum; do
  fresh
  seq 1 30000 | sed 's/^/x /' >"$work/film.txt"
  cp "$work/film.txt" "$io/source"
  (cd "$work" && csplit -s -f film.txt. film.txt '/^x 1$/' '/^x 10000$/' && rm film.txt)
  [[ -s $work/film.txt.00 ]] && fail "csplit : le premier morceau n'est pas vide"
  [[ $list == md5sum ]] && (cd "$work" && md5sum film.txt.0* >film.txt.md5)
  if [[ $list == none ]]; then
    run 1 join --plain film.txt.00
    expect_words "csplit vide" "csplit"
  else
    run 0 join --plain film.txt.00
    cmp -s "$work/film.txt" "$io/source" || fail "csplit, liste : join --plain différent"
  fi
done

if ((failures)); then
  echo "$failures échec(s)" >&2
  exit 1
fi
echo "reading : tout est bon"
