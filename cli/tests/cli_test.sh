#!/usr/bin/env bash
# Drives the dererezi binary: cli_test.sh BINARY CASE [SHIM]
#   CASE: usage | roundtrip | check | failures | sfv | names | signals | torture
#         | durability (SHIM: the library that logs and slows flushes)
# MIB (default 3) sets the round-trip source size, SIZES its part sizes in KB;
# RUNS (default 30) the number of interrupted re-splits of the torture case.
set -uo pipefail

tool=$1
case_name=$2
shim=${3:-}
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
  grep -q "licence MIT" "$io/out" || fail "version sans la licence"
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
  # Every size out of 1..2097151 KB is the same usage error.
  for size in 0 -1 2097152 4294967296 1.5; do
    run 2 split a.avi --size "$size"
    grep -q "2097151" "$io/err" || fail "--size $size : limites non dites"
  done
  run 2 split a.avi --size=0
  # Help asked after a command.
  run 0 split --help
  grep -q "dererezi split" "$io/out" || fail "split --help sans l'aide"
  run 0 join x.001 -h
  grep -q "dererezi join" "$io/out" || fail "join -h sans l'aide"
  ! grep -qi "pompe" "$io/out" || fail "l'aide parle de la pompe d'événements"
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
    n=$(((len + kb * 1024 - 1) / (kb * 1024)))
    [[ $(sed -n 1p "$io/out") == "Découpage Terminé. Qorvan Technology " ]] || fail "texte de fin du découpage"
    if ((n == 1)); then want="film.avi -> film.001 (1 partie, "; else
      want="film.avi -> film.001 … $(printf 'film.%03d' "$n") ($n parties, "; fi
    [[ $(sed -n 2p "$io/out") == "$want"*" Mo)" ]] || fail "ligne de bilan du découpage : $(sed -n 2p "$io/out")"
    (($(wc -l <"$io/out") == 2)) || fail "sortie du découpage : $(cat "$io/out")"
    [[ ! -s $io/err ]] || fail "sortie d'erreur non vide hors terminal : $(cat "$io/err")"
    verify_set "$work/film.avi" "$work" film avi $((kb * 1024))
    mv "$work/film.avi" "$work/source"
    run 0 join "$work/film.001"
    [[ $(sed -n 1p "$io/out") == "La jonction du Fichier terminée. Qorvan Technology!!" ]] || fail "texte de fin de la jonction"
    if ((n == 1)); then want="film.001 -> film_Qorvan.avi ("; else
      want="film.001 … $(printf 'film.%03d' "$n") -> film_Qorvan.avi ("; fi
    [[ $(sed -n 2p "$io/out") == "$want"*" Mo)" ]] || fail "ligne de bilan de la jonction : $(sed -n 2p "$io/out")"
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
  # A name that does not come back as it was is told on stderr, before
  # the split goes on.
  nb=$'\xc2\xa0'
  notice="dererezi : Le fichier «${nb}README${nb}» sera reconstitué sous le nom «${nb}RE_Qorvan.DME${nb}»${nb}: seules les trois dernières lettres du nom sont gardées dans les parties."
  [[ $(cat "$io/err") == "$notice" ]] || fail "avis de nom changé : $(cat "$io/err")"
  [[ -e $work/RE.005 && ! -e $work/RE.006 ]] || fail "découpage après l'avis"
  run 0 check "$work/RE.001"
  expected="Parties : 5
Extension : DME
Fichier reconstitué : $work/RE_Qorvan.DME
Taille : 5000 octets
Nom d'origine : README
Contenu : les 5 parties ont le CRC32 que donne le fichier de contrôle « RE.sfv »."
  [[ $(cat "$io/out") == "$expected" ]] || fail "check : $(cat "$io/out")"
  # A name that comes back whole gets neither the notice nor the line.
  head -c 3000 /dev/urandom >"$work/film.avi"
  run 0 split "$work/film.avi" --size=1
  [[ ! -s $io/err ]] || fail "avis pour film.avi : $(cat "$io/err")"
  run 0 check "$work/film.001"
  ! grep -q "Nom d'origine" "$io/out" || fail "nom d'origine pour film.avi"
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
  # (its complement, never the byte already there: the data is random)
  python3 - "$work/mon film.002" <<'PY'
import sys
with open(sys.argv[1], "r+b") as f:
    f.seek(4242)
    byte = f.read(1)[0]
    f.seek(4242)
    f.write(bytes([byte ^ 0xFF]))
PY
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

names)
  # Control and escape characters in names reach the terminal escaped.
  esc=$'fi\e[2Jlm.avi'
  head -c 3000 /dev/urandom >"$work/$esc"
  run 0 split "$work/$esc" --size 1
  ! grep -q $'\e' "$io/out" || fail "caractère d'échappement écrit tel quel"
  grep -q 'fi\\x1B\[2Jlm.avi -> fi\\x1B\[2Jlm.001 … fi\\x1B\[2Jlm.003' "$io/out" || fail "bilan : $(cat "$io/out")"
  run 0 check "$work/"$'fi\e[2Jlm.001'
  ! grep -q $'\e' "$io/out" || fail "check : caractère d'échappement écrit tel quel"
  rm -f "$work"/*
  # Extension fields the join could not give back, and rebuilt names too
  # long: refused before anything is written, naming the file.
  for name in $'film.a\tv' $'film.av\n' $'film.\x01vi' $'film.av\x7f' "$(printf 'n%.0s' {1..251}).avi"; do
    head -c 3000 /dev/urandom >"$work/$name"
    run 1 split "$work/$name" --size 1
    ! grep -q $'[\x01-\x08\x0b-\x1f\x7f\t]' "$io/err" || fail "caractère de contrôle écrit tel quel : $(cat -v "$io/err")"
    [[ $(find "$work" -mindepth 1 -printf x) == x ]] || fail "refus qui laisse des fichiers : $(ls -A "$work")"
    rm -f "$work/$name"
  done
  # A part of a set is not cut into parts of that same set.
  head -c 5000 /dev/urandom >"$work/film.avi"
  run 0 split "$work/film.avi" --size 2
  cp "$work/film.001" "$io/first"
  run 1 split "$work/film.003"
  grep -q "film.001" "$io/err" || fail "film.003 : $(cat "$io/err")"
  cmp -s "$work/film.001" "$io/first" || fail "film.003 : film.001 remplacé"
  ;;

signals)
  # An older set and its output, then a new source. Each signal stops the
  # operation before it replaces anything, with the shell's exit code.
  [[ -n $shim ]] || { echo "bibliothèque de ralentissement manquante" >&2; exit 2; }
  head -c $((3 * 1024 * 1024)) /dev/urandom >"$work/film.avi"
  run 0 split "$work/film.avi" --size 100
  run 0 join "$work/film.001"
  head -c $((4 * 1024 * 1024)) /dev/urandom >"$work/film.avi"
  state() { (cd "$work" && find . -printf '%p %m %s\n' | sort && cat ./* | md5sum); }
  before=$(state)
  for entry in INT:130:split TERM:143:split HUP:129:split TERM:143:join INT:130:join; do
    IFS=: read -r sig code verb <<<"$entry"
    if [[ $verb == split ]]; then args=(split "$work/film.avi" --size 100); else args=(join "$work/film.001"); fi
    # Write-back and flushes slowed down: the signal lands before the commit.
    QORVAN_SYNC_DELAY_US=20000 ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=$shim \
      "$tool" "${args[@]}" >"$io/out" 2>"$io/err" </dev/null &
    pid=$!
    for ((i = 0; i < 1000; i++)); do
      compgen -G "$work/.*.tmp" >/dev/null && break
      sleep 0.01
    done
    kill -s "$sig" "$pid"
    wait "$pid"
    got=$?
    ((got == code)) || fail "$verb, SIG$sig : code $got au lieu de $code ($(cat "$io/err"))"
    grep -q "interrompu" "$io/err" || fail "$verb, SIG$sig : pas de message : $(cat "$io/err")"
    [[ ! -s $io/out ]] || fail "$verb, SIG$sig : texte de fin malgré l'arrêt"
    [[ $(state) == "$before" ]] || fail "$verb, SIG$sig : dossier changé : $(ls -A "$work")"
  done
  ;;

torture)
  # An older set exists; a re-split of a changed source is killed at random
  # moments (SIGKILL or SIGTERM). Whatever is left, the join rebuilds the
  # older file exactly, or the new one exactly, or refuses.
  [[ -n $shim ]] || { echo "bibliothèque de ralentissement manquante" >&2; exit 2; }
  runs=${RUNS:-30}
  pristine=$io/pristine
  mkdir -p "$pristine"
  head -c $((6 * 1024 * 1024 + 777)) /dev/urandom >"$io/old"
  head -c $((5 * 1024 * 1024 + 4321)) /dev/urandom >"$io/new"
  cp "$io/old" "$pristine/film.avi"
  "$tool" split "$pristine/film.avi" --size 16 >/dev/null || fail "jeu de départ"
  cp "$io/new" "$pristine/film.avi"
  # Write-back, flushes and renames slowed a little, so that every phase
  # (copy, flush, commit) lasts long enough to be hit.
  export QORVAN_SYNC_DELAY_US=500 ASAN_OPTIONS=verify_asan_link_order=0
  # Hard links: the engine never writes into an existing file, so the
  # pristine set stays as it is, and nothing is copied.
  reset() { rm -rf "$work"; cp -al "$pristine" "$work"; }
  reset
  start=$(date +%s%N)
  LD_PRELOAD=$shim "$tool" split "$work/film.avi" --size 16 >/dev/null 2>&1 || fail "découpage non interrompu"
  span=$((($(date +%s%N) - start) / 1000))
  declare -A seen=()
  for ((r = 1; r <= runs; r++)); do
    reset
    if ((r % 2)); then sig=KILL; else sig=TERM; fi
    delay=$((RANDOM * RANDOM % (span * 11 / 10 + 1)))
    LD_PRELOAD=$shim "$tool" split "$work/film.avi" --size 16 >"$io/out" 2>"$io/err" </dev/null &
    pid=$!
    sleep "$(printf '%d.%06d' $((delay / 1000000)) $((delay % 1000000)))"
    kill -s "$sig" "$pid" 2>/dev/null
    wait "$pid"
    code=$?
    if [[ $sig == TERM ]]; then
      ((code == 0 || code == 143)) || fail "run $r : code $code après SIGTERM ($(cat "$io/err"))"
      ! compgen -G "$work/.*.tmp" >/dev/null || fail "run $r : temporaires laissés après SIGTERM : $(ls -A "$work")"
    fi
    rm -f "$work"/.*.tmp
    "$tool" join "$work/film.001" >/dev/null 2>"$io/err" </dev/null
    joined=$?
    if ((joined == 0)); then
      if cmp -s "$work/film_Qorvan.avi" "$io/old"; then outcome=ancien
      elif cmp -s "$work/film_Qorvan.avi" "$io/new"; then outcome=nouveau
      else outcome=autre; fail "run $r (SIG$sig après ${delay} µs) : la jonction donne un fichier qui n'est ni l'ancien ni le nouveau"
      fi
    elif ((joined == 1)); then
      outcome=refus
    else
      outcome=autre; fail "run $r : jonction, code $joined"
    fi
    seen[$outcome]=$((${seen[$outcome]:-0} + 1))
  done
  echo "torture : $runs interruptions en ${span} µs de découpage :" \
    "ancien ${seen[ancien]:-0}, nouveau ${seen[nouveau]:-0}, refus ${seen[refus]:-0}"
  ;;

durability)
  # Every file published is flushed under its temporary name before it is
  # renamed into place (by itself, or by a flush of the whole file system
  # once they are all written), and the folder is flushed after the last
  # rename (and, in a re-split, after the older first part goes and before
  # any new part appears).
  [[ -n $shim ]] || { echo "bibliothèque de journalisation manquante" >&2; exit 2; }
  dir=$(realpath "$work")
  head -c 5000 /dev/urandom >"$dir/film.avi"
  logged() {
    rm -f "$io/log"
    QORVAN_SYNC_LOG=$io/log ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=$shim "$tool" "$@" \
      >/dev/null 2>"$io/err" </dev/null || fail "dererezi $* : $(cat "$io/err")"
    touch "$io/log"
  }
  # check_log TARGET...: the log of the last command publishes these
  # targets in this order, each flushed first, then the folder.
  check_log() {
    awk -v dir="$dir" -v want="$*" '
      BEGIN { n = split(want, t, " ") }
      $1 == "fsync" || $1 == "fdatasync" { synced[$2] = NR; if ($2 == dir) dirsync = NR }
      $1 == "syncfs" && $2 == dir && !renames { fsflush = NR }
      $1 == "unlink" { unlinked[$2] = NR }
      $1 == "rename" {
        renames++
        if (renames > n) { print "renommage en trop : " $0; bad = 1; next }
        if ($3 != dir "/" t[renames]) { print "renommage " renames " : " $3 " au lieu de " t[renames]; bad = 1 }
        if (!synced[$2] && !fsflush) { print "pas de fsync avant : " $0; bad = 1 }
        if (!first) first = NR
        last = NR
      }
      END {
        if (renames != n) { print renames " renommages au lieu de " n; bad = 1 }
        if (dirsync < last) { print "dossier non synchronisé après le dernier renommage"; bad = 1 }
        if ((old = unlinked[dir "/" t[n]]) && old > first) {
          print "ancienne première partie supprimée après un renommage"; bad = 1
        }
        exit bad
      }' "$io/log" || fail "journal de dererezi $1… : $(cat "$io/log")"
  }
  # The side file appears just before the first part, with the new set.
  logged split "$dir/film.avi" --size 1
  check_log film.005 film.004 film.003 film.002 film.sfv film.001
  logged join "$dir/film.001"
  check_log film_Qorvan.avi
  # A re-split over the older set: the older first part goes first and the
  # folder is flushed before any new part appears.
  head -c 3000 /dev/urandom >"$dir/film.avi"
  logged split "$dir/film.avi" --size 1
  check_log film.003 film.002 film.sfv film.001
  unlink=$(grep -n "^unlink $dir/film.001$" "$io/log" | cut -d: -f1)
  firstrename=$(grep -n "^rename " "$io/log" | head -n 1 | cut -d: -f1)
  dirsync=$(grep -n "^fsync $dir$" "$io/log" | head -n 1 | cut -d: -f1)
  [[ -n $unlink && -n $dirsync && $unlink -lt $dirsync && $dirsync -lt $firstrename ]] ||
    fail "re-découpage : ancienne première partie non supprimée et le dossier non synchronisé avant les renommages : $(cat "$io/log")"
  sfvgone=$(grep -n "^unlink $dir/film.sfv$" "$io/log" | cut -d: -f1)
  [[ -n $sfvgone && $sfvgone -lt $dirsync ]] ||
    fail "re-découpage : ancien fichier de contrôle non supprimé avec l'ancienne première partie : $(cat "$io/log")"
  ;;

*)
  echo "cas inconnu : $case_name" >&2
  exit 2
  ;;
esac

((failures == 0))
