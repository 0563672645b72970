#!/usr/bin/env bash
# Drives the dererezi binary: cli_test.sh BINARY CASE
#   CASE: usage | roundtrip | check | failures
# MIB (default 3) sets the round-trip source size, SIZES its part sizes in KB.
set -uo pipefail

tool=$1
case_name=$2
work=$(mktemp -d)   # the files under test, alone
io=$(mktemp -d)     # the tool's captured outputs
trap 'rm -rf "$work" "$io"' EXIT
failures=0

fail() { echo "ÉCHEC : $*" >&2; failures=$((failures + 1)); }

# run EXPECTED_CODE ARGS...: runs the tool, keeping stdout and stderr.
run() {
  local expected=$1; shift
  "$tool" "$@" >"$io/out" 2>"$io/err" </dev/null
  local code=$?
  [[ $code -eq $expected ]] || fail "dererezi $* : code $code au lieu de $expected ($(cat "$io/err"))"
}

# verify_set SOURCE DIR BASE EXT PART_BYTES: the set must match the format
# byte for byte, and nothing must follow its last part.
verify_set() {
  local src=$1 dir=$2 base=$3 ext=$4 part=$5
  local len n k name off want
  len=$(stat -c %s "$src")
  n=$(((len + part - 1) / part))
  for ((k = 1; k <= n; k++)); do
    name=$(printf '%s/%s.%03d' "$dir" "$base" "$k")
    off=$(((k - 1) * part))
    want=$((len - off < part ? len - off : part))
    if ((k == 1)); then
      [[ $(head -c 8 "$name") == "$(printf '%s  %03d' "$ext" "$n")" ]] || fail "en-tête de $name"
      [[ $(stat -c %s "$name") -eq $((want + 8)) ]] || fail "longueur de $name"
      tail -c +9 "$name" | cmp -s - <(head -c "$want" "$src") || fail "données de $name"
    else
      [[ $(stat -c %s "$name") -eq $want ]] || fail "longueur de $name"
      cmp -s "$name" <(tail -c +$((off + 1)) "$src" | head -c "$want") || fail "données de $name"
    fi
  done
  [[ ! -e $(printf '%s/%s.%03d' "$dir" "$base" $((n + 1))) ]] || fail "partie en trop après $n"
}

case $case_name in
usage)
  run 0 --help
  grep -q "dererezi split" "$io/out" || fail "aide sans split"
  run 0 --version
  grep -q "^dererezi [0-9]" "$io/out" || fail "version"
  run 2
  run 2 frobnicate x
  run 2 split
  run 2 split a.avi b.avi
  run 2 split a.avi --size
  run 2 split a.avi --size abc
  run 2 split a.avi --size 99999999999
  run 2 join
  run 2 join x.001 --size 10
  run 2 check x.001 --bogus
  grep -q -- "--help" "$io/err" || fail "pas de renvoi à --help"
  # Output that cannot be written is a failure.
  "$tool" --help >/dev/full 2>"$io/err"
  code=$?
  [[ $code -eq 1 ]] || fail "--help vers /dev/full : code $code au lieu de 1"
  grep -q "sortie standard" "$io/err" || fail "--help vers /dev/full : $(cat "$io/err")"
  ;;

roundtrip)
  mib=${MIB:-3}
  sizes=${SIZES:-"1 300 1400 100000"}
  head -c $((mib * 1024 * 1024 + 12345)) /dev/urandom >"$work/film.avi"
  for kb in $sizes; do
    rm -f "$work"/film.[0-9][0-9][0-9] "$work/film_Qorvan.avi"
    len=$(stat -c %s "$work/film.avi")
    if (((len + kb * 1024 - 1) / (kb * 1024) > 999)); then continue; fi
    run 0 split "$work/film.avi" --size "$kb"
    [[ $(cat "$io/out") == "Découpage Terminé. Qorvan Technology " ]] || fail "texte de fin du découpage"
    [[ ! -s $io/err ]] || fail "sortie d'erreur non vide hors terminal : $(cat "$io/err")"
    verify_set "$work/film.avi" "$work" film avi $((kb * 1024))
    mv "$work/film.avi" "$work/source"
    run 0 join "$work/film.001"
    [[ $(cat "$io/out") == "La jonction du Fichier terminée. Qorvan Technology!!" ]] || fail "texte de fin de la jonction"
    cmp -s "$work/source" "$work/film_Qorvan.avi" || fail "jonction à $kb Ko différente de la source"
    mv "$work/source" "$work/film.avi"
  done
  # The default size is 1400 KB.
  rm -f "$work"/film.[0-9][0-9][0-9]
  run 0 split "$work/film.avi"
  verify_set "$work/film.avi" "$work" film avi $((1400 * 1024))
  # On a terminal, stderr carries a progress line (erased before the
  # completion text).
  if command -v script >/dev/null; then
    rm -f "$work"/film.[0-9][0-9][0-9]
    script -qec "'$tool' split '$work/film.avi' --size 100" /dev/null >"$io/tty" </dev/null
    grep -q "%.*Mio/s" "$io/tty" || fail "pas de progression sur un terminal"
    grep -q "Découpage Terminé. Qorvan Technology " "$io/tty" || fail "texte de fin sur un terminal"
  fi
  # --stats reports the event pump on stderr, nothing else changes.
  run 0 join "$work/film.001" --stats
  grep -q "pompe d'événements.*= [0-9.]* ms" "$io/err" || fail "--stats"
  ;;

check)
  head -c 5000 /dev/urandom >"$work/README"
  run 0 split "$work/README" --size=1
  run 0 check "$work/RE.001"
  expected="Parties : 5
Extension : DME
Fichier reconstitué : $work/RE_Qorvan.DME
Taille : 5000 octets
Contenu : les 5 parties ont le CRC32 que donne le fichier de contrôle « RE.sfv »."
  [[ $(cat "$io/out") == "$expected" ]] || fail "check : $(cat "$io/out")"
  [[ ! -e $work/RE_Qorvan.DME ]] || fail "check a écrit un fichier"
  "$tool" check "$work/RE.001" >/dev/full 2>/dev/null
  code=$?
  [[ $code -eq 1 ]] || fail "check vers /dev/full : code $code au lieu de 1"
  ;;

failures)
  run 1 split "$work/absent.avi"
  grep -q "absent.avi" "$io/err" || fail "source manquante non nommée"
  [[ ! -s $io/out ]] || fail "texte de fin malgré l'échec"
  [[ ! -e $work/absent.avi ]] || fail "source manquante créée"

  head -c 5000 /dev/urandom >"$work/film.avi"
  run 1 split "$work/film.avi" --size 0
  run 1 split "$work/film.avi" --size 2097152
  [[ $(ls -A "$work") == film.avi ]] || fail "un refus a laissé des fichiers"

  run 0 split "$work/film.avi" --size 1
  echo "précieux" >"$work/film_Qorvan.avi"
  rm "$work/film.003"
  run 1 join "$work/film.001"
  grep -q "film.003" "$io/err" || fail "partie manquante non nommée"
  [[ ! -e $work/film.003 ]] || fail "partie manquante créée"
  [[ $(cat "$work/film_Qorvan.avi") == "précieux" ]] || fail "sortie existante abîmée"
  run 1 check "$work/film.001"
  grep -q "film.003" "$io/err" || fail "check : partie manquante non nommée"

  # A file-size limit half-way through a part: a message, no part left.
  rm -f "$work"/film.* "$work/film_Qorvan.avi"
  head -c 300000 /dev/urandom >"$work/film.avi"
  (ulimit -f 100; "$tool" split "$work/film.avi" --size 200 >"$io/out" 2>"$io/err" </dev/null)
  code=$?
  [[ $code -eq 1 ]] || fail "limite de taille : code $code au lieu de 1"
  grep -q "taille maximale de fichier" "$io/err" || fail "limite de taille : $(cat "$io/err")"
  [[ $(ls -A "$work") == film.avi ]] || fail "limite de taille : fichiers laissés : $(ls -A "$work")"
  ;;

*)
  echo "cas inconnu : $case_name" >&2
  exit 2
  ;;
esac

((failures == 0))
