#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Drives the dererezi binary: cli_test.sh BINARY CASE [SHIM]
#   CASE: usage | roundtrip | check | failures | sfv | names | signals | torture
#         | durability (SHIM: the library that logs and slows flushes) | races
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
nb=$'\xc2\xa0' # the no-break space of the tool's typography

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
  # The usage lines show every option and form.
  for form in "--no-sfv" "-h | --help" "-V | --version" "Après --, tout argument est un nom"; do
    grep -qF -- "$form" "$io/out" || fail "l'aide ne montre pas « $form »"
  done
  grep -q "Utilisation${nb}:" "$io/out" || fail "aide : pas d'espace insécable avant « : »"
  # A terminal's width; the signals this system has.
  (($(LC_ALL=C.UTF-8 wc -L <"$io/out") <= 80)) || fail "aide plus large que 80 colonnes"
  grep -q "SIGTERM" "$io/out" || fail "l'aide ne dit pas SIGTERM"
  run 0 --version
  grep -q "^dererezi [0-9]" "$io/out" || fail "version"
  grep -q "licence MIT" "$io/out" || fail "version sans la licence"
  run 0 -V
  grep -q "^dererezi [0-9]" "$io/out" || fail "-V"
  # Bad usage: exit 2, the reason on stderr. ARGS|REASON, one case a line.
  while IFS='|' read -r args reason; do
    read -ra argv <<<"$args"
    run 2 "${argv[@]}"
    grep -q "$reason" "$io/err" || fail "dererezi $args : « $reason » attendu : $(cat "$io/err")"
    grep -q -- "--help" "$io/err" || fail "dererezi $args : pas de renvoi à --help"
  done <<'CASES'
|commande manquante
frobnicate x|commande inconnue
-x|option inconnue
--frobnicate|option inconnue
split|fichier à découper manquant
split a.avi b.avi|argument en trop
split a.avi --size|attend une taille
split a.avi --size abc|taille non valide
split a.avi --size 99999999999|taille non valide
split a.avi --bogus|option inconnue
split a.avi --no-sfv=1|option inconnue
join|première partie
join x.001 --size 10|option inconnue
join x.001 --no-sfv|option inconnue
join x.001 --output|attend un dossier
join x.001 -o|attend un dossier
split a.avi -o d|option inconnue
check x.001 --bogus|option inconnue
check x.001 --stats|option inconnue
split a.avi --clean|option inconnue
join x.001 --clean|option inconnue
--version x|argument en trop
CASES
  # After --, a name that starts with a dash is a name.
  head -c 3000 /dev/urandom >"$work/-film.avi"
  (cd "$work" && "$tool" split --size 1 -- -film.avi >"$io/out" 2>"$io/err")
  [[ -e $work/-film.003 ]] || fail "split -- -film.avi : $(cat "$io/err")"
  rm -f "$work"/-film.*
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
    grep -q "${nb}%.* Mo/s" "$io/tty" || fail "pas de progression sur un terminal"
    grep -q "Découpage Terminé. Qorvan Technology " "$io/tty" || fail "texte de fin sur un terminal"
  fi
  # --stats reports the event pump on stderr, nothing else changes.
  run 0 join "$work/film.001" --stats
  grep -q "pompe d'événements.*= [0-9.]* ms" "$io/err" || fail "--stats"
  # -o / --output: the rebuilt file goes to another folder, nothing beside.
  mkdir "$work/ailleurs"
  rm -f "$work/film_Qorvan.avi"
  for option in -o --output; do
    run 0 join "$work/film.001" "$option" "$work/ailleurs"
    cmp -s "$work/film.avi" "$work/ailleurs/film_Qorvan.avi" && [[ ! -e $work/film_Qorvan.avi ]] ||
      fail "join $option : $(cat "$io/err")"
    rm "$work/ailleurs/film_Qorvan.avi"
  done
  ;;

check)
  head -c 5000 /dev/urandom >"$work/README"
  run 0 split "$work/README" --size=1
  # A name that does not come back as it was is told on stderr, once the
  # set is written.
  notice="dererezi${nb}: Le fichier «${nb}README${nb}» sera reconstitué sous le nom «${nb}RE_Qorvan.DME${nb}»${nb}: seules les trois dernières lettres du nom sont gardées dans les parties."
  [[ $(cat "$io/err") == "$notice" ]] || fail "avis de nom changé : $(cat "$io/err")"
  [[ -e $work/RE.005 && ! -e $work/RE.006 ]] || fail "découpage après l'avis"
  # A split that is refused says why, and nothing before it.
  mkdir "$work/.RE.lock"
  run 1 split "$work/README" --size=1
  grep -q "sera reconstitué" "$io/err" && fail "avis avant un refus : $(cat "$io/err")"
  grep -q "mpossible de verrouiller" "$io/err" || fail "verrou refusé : $(cat "$io/err")"
  rmdir "$work/.RE.lock"
  # Never before a refusal: a missing source gets its error alone.
  run 1 split "$work/absent.docx"
  ! grep -q "reconstitué" "$io/err" || fail "avis avant un refus : $(cat "$io/err")"
  run 0 check "$work/RE.001"
  expected="Parties${nb}: 5
Extension${nb}: DME
Fichier reconstitué${nb}: $work/RE_Qorvan.DME
Taille${nb}: 5000 octets
Nom d'origine${nb}: README
Contenu${nb}: les 5 parties ont le CRC32 que donne le fichier de contrôle «${nb}RE.sfv${nb}»."
  [[ $(cat "$io/out") == "$expected" ]] || fail "check : $(cat "$io/out")"
  # What a killed run left: one line with the size, names with --details.
  mark() { printf '%s' "$1" | sha256sum | cut -c1-16; }
  left=".RE.002.$(mark RE).AbCdEf.tmp"
  head -c 300000 /dev/zero >"$work/$left"
  run 0 check "$work/RE.001"
  [[ $(grep -c . "$io/err") == 1 ]] && grep -q "1 fichier de travail caché laissé.*(0,3 Mo)" "$io/err" &&
    ! grep -q -F "$left" "$io/err" || fail "check, fichier laissé : $(cat "$io/err")"
  grep -q -F "dererezi check --clean $work/RE.001" "$io/err" || fail "check, sans la commande : $(cat "$io/err")"
  run 0 check "$work/RE.001" --details
  grep -q -F "$left" "$io/err" || fail "check --details : $(cat "$io/err")"
  # --clean removes what a killed split and a killed join left, each named;
  # a work file of our names that is not a file of ours stops it, nothing
  # removed.
  rebuilt_left=".RE_Qorvan.DME.$(mark RE_Qorvan.DME).AbCdEf.tmp"
  head -c 1000 /dev/zero >"$work/$rebuilt_left"
  ln "$work/$left" "$work/linked"
  run 1 check "$work/RE.001" --clean
  [[ -e $work/$left && -e $work/$rebuilt_left ]] || fail "check --clean : un lien physique supprimé"
  rm "$work/linked"
  run 0 check "$work/RE.001" --clean
  [[ ! -e $work/$left && ! -e $work/$rebuilt_left ]] || fail "check --clean : laissés : $(ls -A "$work")"
  grep -q -F "  $work/$left" "$io/err" && grep -q -F "  $work/$rebuilt_left" "$io/err" &&
    grep -q "a été supprimé" "$io/err" || fail "check --clean, ce qui est supprimé : $(cat "$io/err")"
  [[ $(cat "$io/out") == "$expected" ]] || fail "check --clean : $(cat "$io/out")"
  run 0 check "$work/RE.001" --clean
  [[ ! -s $io/err ]] || fail "check --clean sans rien à supprimer : $(cat "$io/err")"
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
  # An empty source: one line says so, exit 0, nothing written.
  : >"$work/vide.avi"
  run 0 split "$work/vide.avi"
  [[ $(cat "$io/out") == "«${nb}$work/vide.avi${nb}» est vide${nb}: rien à découper, aucun fichier écrit." ]] ||
    fail "source vide : $(cat "$io/out")"
  [[ $(ls -A "$work") == vide.avi && ! -s $work/vide.avi ]] || fail "source vide : $(ls -A "$work")"
  rm "$work/vide.avi"
  # A reader gone before the summary line (a pipe closed at once): the
  # split is done and says so by its exit code, not by SIGPIPE's 141.
  head -c 5000 /dev/urandom >"$work/tube.avi"
  python3 -c 'import os, subprocess, sys
r, w = os.pipe(); os.close(r)
sys.exit(subprocess.call(sys.argv[1:], stdout=w))' "$tool" split "$work/tube.avi" --size 1 2>"$io/err"
  code=$?
  [[ $code -eq 0 ]] || fail "sortie fermée après le découpage : code $code ($(cat "$io/err"))"
  [[ -e $work/tube.005 && -e $work/tube.sfv ]] || fail "sortie fermée : jeu incomplet : $(ls -A "$work")"
  rm -f "$work"/tube.*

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
  rm -f "$work"/*

  # Names other verifiers could misread at the start of a line: the real
  # cksfv and rhash read each side file back, and so does check. A "\"
  # in a name, which rhash takes for a folder separator, is read by
  # cksfv and check, and the split says that rhash cannot read it.
  # NAME|READERS (both: cksfv and rhash; cksfv: cksfv only)
  while IFS='|' read -r name readers; do
    name=$(printf '%b' "$name")
    base=${name%.*}
    mkdir "$work/d" && head -c 5000 /dev/urandom >"$work/d/$name"
    chmod 755 "$work/d/$name"
    run 0 split "$work/d/$name" --size 2
    [[ $(stat -c %a "$work/d/$base.sfv") == 644 ]] || fail "[$name] fichier de contrôle exécutable"
    (cd "$work/d" && cksfv -q -f "$base.sfv") >"$io/v" 2>&1 || fail "[$name] cksfv : $(cat "$io/v")"
    if [[ $readers == both ]]; then
      (cd "$work/d" && rhash -c "$base.sfv") >"$io/v" 2>&1 || fail "[$name] rhash -c : $(cat "$io/v")"
      ! grep -q "cksfv" "$io/err" || fail "[$name] avis inutile : $(cat "$io/err")"
    else
      grep -q "ne peut être lu que par dererezi et cksfv" "$io/err" || fail "[$name] pas d'avis : $(cat "$io/err")"
    fi
    run 0 check "$work/d/$base.001"
    grep -q "ont le CRC32" "$io/out" || fail "[$name] check : $(cat "$io/out")"
    rm -rf "$work/d"
  done <<'NAMES'
 lead.avi|both
\tab.avi|both
;semi.avi|both
#hash.avi|both
*star.avi|both
\xef\xbb\xbfbom.avi|both
plain.avi|both
back\\slash.avi|cksfv
NAMES

  # A side file saved with a byte-order mark (as some editors do) is read.
  head -c 5000 /dev/urandom >"$work/film.avi"
  run 0 split "$work/film.avi" --size 2
  { printf '\xef\xbb\xbf'; cat "$work/film.sfv"; } >"$io/bom" && cp "$io/bom" "$work/film.sfv"
  run 0 check "$work/film.001"
  grep -q "ont le CRC32" "$io/out" || fail "fichier de contrôle avec BOM : $(cat "$io/out")"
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
  # Invisible formatting characters too: U+202E would show the end of a
  # name reversed, the others hide in it.
  # CODE:UTF-8 bytes, whatever the locale the test runs in.
  for c in '202E:\xe2\x80\xae' '200B:\xe2\x80\x8b' '2066:\xe2\x81\xa6' '2069:\xe2\x81\xa9' \
           'FEFF:\xef\xbb\xbf' '061C:\xd8\x9c' '200E:\xe2\x80\x8e'; do
    code=${c%%:*} char=$(printf '%b' "${c#*:}")
    head -c 3000 /dev/urandom >"$work/film${char}exe.avi"
    run 0 split "$work/film${char}exe.avi" --size 1
    grep -q "film\\\\u${code}exe.avi -> film\\\\u${code}exe.001" "$io/out" || fail "U+$code : $(cat "$io/out")"
    ! grep -q "$char" "$io/out" || fail "U+$code écrit tel quel"
    rm -f "$work"/*
  done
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
  # once they are all written), and the folder is flushed before the key
  # (the first part, the rebuilt file) is renamed, and after. In a
  # re-split, the commit's journal is on the disk before anything moves,
  # the older files go aside (the first part first) and the folder is
  # flushed before any new part appears.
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
  # targets in this order, each flushed first, the folder flushed before
  # the last one and after it. Renames that put older files aside (.old)
  # are looked at below.
  check_log() {
    awk -v dir="$dir" -v want="$*" '
      BEGIN { n = split(want, t, " ") }
      $1 == "fsync" || $1 == "fdatasync" { synced[$2] = NR; if ($2 == dir) dirsync = NR }
      $1 == "syncfs" && $2 == dir && !renames { fsflush = NR }
      $1 == "rename" && $3 ~ /\.old$/ { next }
      $1 == "rename" {
        renames++
        if (renames > n) { print "renommage en trop : " $0; bad = 1; next }
        if ($3 != dir "/" t[renames]) { print "renommage " renames " : " $3 " au lieu de " t[renames]; bad = 1 }
        if (!synced[$2] && !fsflush) { print "pas de fsync avant : " $0; bad = 1 }
        if (renames == n && n > 1 && dirsync < previous) { print "dossier non synchronisé avant la clé"; bad = 1 }
        previous = NR
        last = NR
      }
      END {
        if (renames != n) { print renames " renommages au lieu de " n; bad = 1 }
        if (dirsync < last) { print "dossier non synchronisé après le dernier renommage"; bad = 1 }
        exit bad
      }' "$io/log" || fail "journal de dererezi $1… : $(cat "$io/log")"
  }
  logged split "$dir/film.avi" --size 1
  check_log film.sfv film.005 film.004 film.003 film.002 film.001
  logged join "$dir/film.001"
  check_log film_Qorvan.avi
  head -c 3000 /dev/urandom >"$dir/film.avi"
  logged split "$dir/film.avi" --size 1
  check_log film.sfv film.003 film.002 film.001
  line() { grep -n -E "$1" "$io/log" | head -n 1 | cut -d: -f1; }
  journal=$(line "^fdatasync $dir/\.film\.[0-9a-f]{16}\.[A-Za-z0-9]{6}\.commit$")
  first=$(line "^rename ")
  aside1=$(line "^rename $dir/film\.001 $dir/\.film\.001\.[0-9a-f]{16}\.[A-Za-z0-9]{6}\.old$")
  asidesfv=$(line "^rename $dir/film\.sfv $dir/\.film\.sfv\.[0-9a-f]{16}\.[A-Za-z0-9]{6}\.old$")
  placed=$(line "^rename $dir/\.film\.[^ ]*\.tmp ")
  dirsync=$(awk -v dir="$dir" -v a="${aside1:-0}" -v p="${placed:-0}" \
    '$1 == "fsync" && $2 == dir && NR > a && NR < p { print NR; exit }' "$io/log")
  [[ -n $journal && -n $aside1 && $journal -lt $aside1 && $aside1 -eq $first && -n $asidesfv &&
     $asidesfv -lt $placed && -n $dirsync ]] ||
    fail "re-découpage : journal, mise de côté de l'ancienne première partie et du fichier de contrôle, puis dossier synchronisé avant la première nouvelle partie : $(cat "$io/log")"
  ls -A "$dir" | grep -q -E '\.(old|commit|tmp)$' && fail "re-découpage : fichiers cachés restés : $(ls -A "$dir")"
  ;;

races)
  # Other runs of the tool on the same set at the same moment, each race
  # RUNS times (default 6) with the second run started a little later each
  # time: a join gives exactly one source or refuses, never other bytes
  # with exit 0, and two splits never both succeed into a set the join then
  # refuses.
  runs=${RUNS:-6}
  busy=0 # runs where the lock turned the second split away
  dir=$work
  head -c $((6 * 1024 * 1024)) /dev/urandom >"$io/a"
  head -c $((5 * 1024 * 1024 + 77)) /dev/urandom >"$io/b"
  head -c $((64 * 1024)) /dev/urandom >"$io/foreign"
  clean() { rm -rf "${dir:?}"/* "$dir"/.[!.]*; }
  # joined OUTPUT SOURCE...: a join of film.001 that succeeds gives one of
  # the sources (the set's extension names the output); a refusal is fine.
  joined() {
    local code=$1; shift
    ((code == 0)) || return 0
    local out
    for src in "$@"; do
      out=$dir/film_Qorvan.${src##*.}
      [[ -f $out ]] && cmp -s "$out" "$src" && return 0
    done
    fail "jointure réussie sans donner une des sources : $(ls -A "$dir")"
  }
  for ((r = 0; r < runs; r++)); do
    pause=$(printf '0.%02d' $((r * 3)))
    # Two splits of one base: film.avi and film.mkv.
    clean
    cp "$io/a" "$dir/film.avi"
    cp "$io/b" "$dir/film.mkv"
    "$tool" split "$dir/film.avi" --size 64 >/dev/null 2>"$io/e1" &
    p1=$!
    sleep "$pause"
    "$tool" split "$dir/film.mkv" --size 64 >/dev/null 2>"$io/e2"
    c2=$?
    wait $p1
    c1=$?
    ((c1 == 0 || c2 == 0)) || fail "deux découpages refusés : $(cat "$io/e1" "$io/e2")"
    ((c1 == 0 && c2 == 0)) || busy=$((busy + 1))
    "$tool" join "$dir/film.001" >/dev/null 2>"$io/e3"
    c3=$?
    ((c3 == 0)) || fail "deux découpages : le jeu laissé est refusé : $(cat "$io/e3")"
    cp "$io/a" "$io/a.avi"; cp "$io/b" "$io/b.mkv"
    joined $c3 "$io/a.avi" "$io/b.mkv"

    # A join during a re-split of the same base.
    clean
    cp "$io/b" "$dir/film.avi"
    "$tool" split "$dir/film.avi" --size 64 >/dev/null 2>&1 || fail "premier découpage"
    cp "$io/a" "$dir/film.avi"
    "$tool" split "$dir/film.avi" --size 128 >/dev/null 2>"$io/e1" &
    p1=$!
    sleep "$pause"
    "$tool" join "$dir/film.001" >/dev/null 2>"$io/e2"
    c2=$?
    wait $p1 # refused when the join held the set first
    cp "$io/b" "$io/old.avi"
    joined $c2 "$io/a.avi" "$io/old.avi"

    # A part renamed over during a join.
    clean
    cp "$io/a" "$dir/film.avi"
    "$tool" split "$dir/film.avi" --size 64 >/dev/null 2>&1 || fail "découpage"
    rm "$dir/film.avi"
    "$tool" join "$dir/film.001" >/dev/null 2>"$io/e1" &
    p1=$!
    sleep "$pause"
    cp "$io/foreign" "$dir/.swap" && mv "$dir/.swap" "$dir/film.050"
    wait $p1
    joined $? "$io/a.avi"
  done
  echo "courses : $runs par cas ; deux découpages, le second refusé $busy fois"
  ls -A "$dir" | grep -q -E '\.(old|commit|tmp|lock)$' && fail "fichiers cachés restés : $(ls -A "$dir")"
  ;;

*)
  echo "cas inconnu : $case_name" >&2
  exit 2
  ;;
esac

((failures == 0))
