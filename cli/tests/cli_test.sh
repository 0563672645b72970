#!/usr/bin/env bash
# Drives the dererezi binary: cli_test.sh BINARY CASE
#   CASE: usage | roundtrip | check | failures | sfv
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

sfv)
  # What other verifiers make of the side file: cksfv accepts it, and
  # Python's zlib gives the same CRC for every part and for the source.
  head -c 300000 /dev/urandom >"$work/mon film.avi"
  run 0 split "$work/mon film.avi" --size 100
  side="$work/mon film.sfv"
  [[ -f $side ]] || fail "pas de fichier de contrôle"
  if ! (cd "$work" && cksfv -q -f "mon film.sfv") >"$io/cksfv" 2>&1; then
    fail "cksfv -f refuse le fichier de contrôle : $(cat "$io/cksfv")"
  fi
  python3 - "$work" <<'PY' || fail "CRC différents de ceux de zlib"
import os, sys, zlib
work = sys.argv[1]
def crc(name):
    with open(os.path.join(work, name), "rb") as f:
        return "%08X" % zlib.crc32(f.read())
text = open(os.path.join(work, "mon film.sfv"), "rb").read().decode("utf-8")
assert text.endswith("\r\n") and "\n" not in text.replace("\r\n", ""), "CR LF"
lines = text.split("\r\n")[:-1]
entries = [l for l in lines if not l.startswith(";")]
assert entries == ["mon film.%03d %s" % (k, crc("mon film.%03d" % k)) for k in (1, 2, 3)], entries
assert "; Source : mon film.avi, 300000 octets, CRC32 %s" % crc("mon film.avi") in lines, lines
PY

  # A flipped byte is named by check and stops the join.
  printf '\x00' | dd of="$work/mon film.002" bs=1 seek=4242 conv=notrunc 2>/dev/null
  run 1 check "$work/mon film.001"
  grep -q "mon film.002.*endommagée" "$io/err" || fail "check : partie abîmée non nommée : $(cat "$io/err")"
  grep -q "mon film.001\|mon film.003" "$io/err" && fail "check : partie saine nommée"
  run 1 join "$work/mon film.001"
  grep -q "mon film.002" "$io/err" || fail "join : partie abîmée non nommée"
  [[ ! -e "$work/mon film_Qorvan.avi" ]] || fail "join a écrit malgré la partie abîmée"

  # --no-sfv: no side file, the older one gone with its set; check says
  # that only the structure was checked.
  run 0 split "$work/mon film.avi" --size 100 --no-sfv
  [[ ! -e $side ]] || fail "--no-sfv a laissé un fichier de contrôle"
  run 0 check "$work/mon film.001"
  grep -q "seule la structure" "$io/out" || fail "check sans fichier de contrôle : $(cat "$io/out")"
  ;;

*)
  echo "cas inconnu : $case_name" >&2
  exit 2
  ;;
esac

((failures == 0))
