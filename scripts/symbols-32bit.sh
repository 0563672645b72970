#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# debian/libqvcmd2.symbols on a 32-bit architecture: the control library's
# objects compiled again with -m32 (g++-multilib) by the very commands of a
# package build (its compile_commands.json), linked into libQVcmd.so.2 with
# the library's version script (Qt's own symbols left unresolved: no
# 32-bit Qt is needed), then held against the symbols file for i386 by
# dpkg-gensymbols at its strictest level (any symbol missing or new fails).
#   symbols-32bit.sh SOURCE_DIR PACKAGE_BUILD_DIR
set -euo pipefail
source=$(realpath "$1")
build=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$build/compile_commands.json" "$work" <<'PY' >"$work/compile.sh"
import json, shlex, sys
entries, out = json.load(open(sys.argv[1])), sys.argv[2]
for i, e in enumerate(x for x in entries if "/QVcmd.dir/" in x["command"]):
    args = shlex.split(e["command"])
    args[args.index("-o") + 1] = f"{out}/{i}.o"
    args.insert(1, "-m32")
    print("cd", shlex.quote(e["directory"]), "&&", shlex.join(args))
PY
bash -e "$work/compile.sh"
lib=$work/root/usr/lib/i386-linux-gnu/libQVcmd.so.2
mkdir -p "$(dirname "$lib")"
g++ -m32 -shared -o "$lib" -Wl,-soname,libQVcmd.so.2 \
  -Wl,--version-script="$source/buttoncontrol/qvcmd.map" -Wl,--unresolved-symbols=ignore-all "$work"/*.o
dpkg-gensymbols -c4 -plibqvcmd2 -ai386 -v"$(cd "$source" && dpkg-parsechangelog -S Version)" \
  -P"$work/root" -e"$lib" -I"$source/debian/libqvcmd2.symbols" -O"$work/symbols"
echo "libqvcmd2.symbols convient à i386 ($(nm -D --defined-only "$lib" | grep -c ' [TDBRVW] ') symboles)"
