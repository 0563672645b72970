#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The licences shipped with the deployment folder (and so with the zip and
# the installer, which hold exactly its list): our MIT text as LICENCE.txt;
# licences/LISEZMOI.txt names every program and DLL with what it carries
# and the texts that go with it, and every text it names is there. What a
# binary carries is checked against the marks the bundled libraries leave
# in it.
#
#   licences_test.sh DEPLOYMENT_FOLDER LIST OUR_LICENCE
set -euo pipefail
deployment=$1 list=$2 ours=$3

failures=0
fail() { echo "ÉCHEC : $*" >&2; failures=$((failures + 1)); }

cmp -s "$deployment/LICENCE.txt" "$ours" || fail "LICENCE.txt n'est pas notre licence MIT"
grep -qx LICENCE.txt "$list" || fail "LICENCE.txt absent de la liste"
index=$deployment/licences/LISEZMOI.txt
[[ -f $index ]] || { echo "ÉCHEC : pas de $index" >&2; exit 1; }

# paragraph FILE: the lines LISEZMOI.txt gives for FILE.
paragraph() { awk -v f="$1" '$0 == f { on = 1; next } /^[^ ]/ { on = 0 } on' "$index"; }

# A library's own mark in a binary (a version or copyright string only it
# writes), and the name LISEZMOI.txt gives it. Libraries that leave no such
# mark (FreeType, HarfBuzz, PCRE2...) are named from notices.cmake alone.
marks=(
  "libpng version|libpng"
  "(de|in)flate 1\.[0-9.]+ Copyright|zlib"
  "D\. R\. Commander|libjpeg-turbo"
  "winpthread|winpthreads"
  "Mingw-w64 runtime failure|MinGW-w64"
)
while IFS= read -r file; do
  [[ $file == *.exe || $file == *.dll ]] || continue
  text=$(paragraph "$file")
  [[ -n $text ]] || { fail "$file absent de LISEZMOI.txt"; continue; }
  for mark in "${marks[@]}"; do
    if grep -a -q -E "${mark%|*}" "$deployment/$file" && [[ $text != *"${mark##*|}"* ]]; then
      fail "$file contient ${mark##*|}, que LISEZMOI.txt ne nomme pas"
    fi
  done
done <"$list"

# Every text named is shipped, and in the list.
while IFS= read -r name; do
  relative=licences/$name
  [[ $name == LICENCE.txt ]] && relative=LICENCE.txt
  [[ -s $deployment/$relative ]] || fail "$relative nommé dans LISEZMOI.txt mais absent"
  grep -qxF "$relative" "$list" || fail "$relative absent de la liste"
done < <(grep '^  ' "$index" | sed 's/.* : //' | tr ',' '\n' | sed 's/^ *//' | grep -v '^$' | sort -u)

echo "licences_test.sh : $failures échec(s)"
((failures == 0))
