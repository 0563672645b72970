#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The deployment folder is complete and holds nothing more than the program
# loads: a copy of it in a folder holding nothing else starts the program,
# which opens its window; every DLL it loaded from that folder is in the
# list, and every DLL of the list was loaded. Wine runs it with no Qt
# anywhere on its search path.
#
#   deployment_test.sh DEPLOYMENT_FOLDER LIST WORK_FOLDER
set -euo pipefail
source "$(dirname "$0")/xsession.sh"
deployment=$1 list=$2 work=$3
wine=${QORVAN_WINE:-/usr/lib/wine/wine64}
trap x_cleanup EXIT

fail() { echo "ÉCHEC : $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/alone"
cp -r "$deployment"/. "$work/alone/"
diff <(cd "$work/alone" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) <(LC_ALL=C sort "$list") ||
  fail "le dossier de déploiement et sa liste diffèrent"

start_xvfb
x_wine_prefix
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM
(cd "$work/alone" && WINEDEBUG=+loaddll exec "$wine" qorvan-dererezi.exe) >"$work/program.log" 2>"$work/loaddll.log" &
x_pids+=($!)
program_pid=$!
window=""
for _ in $(seq 600); do
  window=$(xdotool search --name 'Qorvan Dererezi - Version 1\.0' 2>/dev/null | head -n 1) || true
  [[ -n $window ]] && break
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
[[ -n $window ]] || { tail -n 30 "$work/loaddll.log"; fail "la fenêtre ne s'ouvre pas"; }
# The style plugin loads while the window is being shown: let it settle.
sleep 2
import -display "$DISPLAY" -window root "$work/fenetre.png" 2>/dev/null || true

# Wine names each DLL it loads and where from; "native" ones are the
# program's own files, "builtin" ones Wine's Windows.
folder=$(windows_path "$work/alone")
got="" outside=""
while IFS= read -r path; do
  path=${path//\\\\/\\}
  lower=${path,,}
  prefix="${folder,,}\\"
  if [[ $lower == "$prefix"* ]]; then
    relative=${lower#"$prefix"}
    got+="${relative//\\//}"$'\n'
  else
    outside+="$path "
  fi
done < <(grep -a 'trace:loaddll:.*Loaded L"' "$work/loaddll.log" | grep -a -i '\.dll" at .*: native' |
  sed 's/.*Loaded L"\([^"]*\)".*/\1/')
[[ -z $outside ]] || fail "DLL chargées hors du dossier : $outside"
got=$(printf '%s' "$got" | LC_ALL=C sort -u)
want=$(grep -i '\.dll$' "$list" | tr '[:upper:]' '[:lower:]' | LC_ALL=C sort)
[[ $got == "$want" ]] || fail "DLL chargées et liste diffèrent :
$(diff <(echo "$want") <(echo "$got"))"
echo "$(wc -l <<<"$got") DLL du dossier chargées, toutes dans la liste : $(tr '\n' ' ' <<<"$got")"
