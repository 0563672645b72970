#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# QVcmd.dll exports the four entry points Windows looks up under their
# plain names; its class registry is in-process only, so the system's
# regsvr32 (Wine's) is told that nothing was registered, fails, and the
# registry holds nothing new.
#
#   registration_test.sh OBJDUMP QVCMD.DLL WINE
set -euo pipefail
objdump=$1 dll=$2 wine=$3

exports=$("$objdump" -p "$dll" | sed -n '/Ordinal\/Name Pointer/,/^$/p')
for name in DllRegisterServer DllUnregisterServer DllGetClassObject DllCanUnloadNow; do
  grep -qw "$name" <<<"$exports" || { echo "ÉCHEC : $name n'est pas exporté"; exit 1; }
done
path=$(readlink -f "$dll")
# What registration would touch: the classes and what names the control.
registry() { "$wine" reg query HKCR /s 2>/dev/null | grep -ci 'qvcmd\|qorvan' || true; }
before=$(registry)
for args in "/s" "/s /u"; do
  # shellcheck disable=SC2086
  if "$wine" regsvr32 $args "Z:${path//\//\\}"; then
    echo "ÉCHEC : regsvr32 $args QVcmd.dll dit avoir réussi alors que rien n'est enregistré"
    exit 1
  fi
done
after=$(registry)
[[ $after == "$before" ]] || { echo "ÉCHEC : regsvr32 a écrit dans le registre ($before -> $after)"; exit 1; }
echo "QVcmd.dll : points d'entrée exportés ; regsvr32 dit que rien n'est enregistré, et rien ne l'est"
