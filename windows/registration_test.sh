#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# QVcmd.dll exports its four entry points under their plain names, and the
# system's regsvr32 (Wine's) registers and unregisters it silently.
#
#   registration_test.sh OBJDUMP QVCMD.DLL WINE
set -euo pipefail
objdump=$1 dll=$2 wine=$3

exports=$("$objdump" -p "$dll" | sed -n '/Ordinal\/Name Pointer/,/^$/p')
for name in DllRegisterServer DllUnregisterServer DllGetClassObject DllCanUnloadNow; do
  grep -qw "$name" <<<"$exports" || { echo "ÉCHEC : $name n'est pas exporté"; exit 1; }
done
path=$(readlink -f "$dll")
"$wine" regsvr32 /s "Z:${path//\//\\}" || { echo "ÉCHEC : regsvr32 QVcmd.dll"; exit 1; }
"$wine" regsvr32 /s /u "Z:${path//\//\\}" || { echo "ÉCHEC : regsvr32 /u QVcmd.dll"; exit 1; }
echo "QVcmd.dll : points d'entrée exportés, enregistrée puis désenregistrée par regsvr32"
