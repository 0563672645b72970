#!/usr/bin/env bash
# Makes the Debian package from this build with CPack, as scripts/package.sh
# does, and reads back its control fields and contents:
#   package_test.sh CPACK BUILD_DIR APP_ID
set -uo pipefail

cpack=$1 build=$2 app_id=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "ÉCHEC : $*" >&2; failures=$((failures + 1)); }

"$cpack" -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  echo "ÉCHEC : cpack" >&2
  exit 1
}
deb=("$work"/qorvan-dererezi_1.0.0_*.deb)
[[ -f ${deb[0]} ]] || { echo "ÉCHEC : pas de qorvan-dererezi_1.0.0_*.deb" >&2; exit 1; }

field() { dpkg-deb -f "${deb[0]}" "$1"; }
[[ $(field Package) == qorvan-dererezi ]] || fail "Package : $(field Package)"
[[ $(field Version) == 1.0.0 ]] || fail "Version : $(field Version)"
[[ $(field Maintainer) == "L'équipe Qorvan <contact@qorvan.example>" ]] || fail "Maintainer : $(field Maintainer)"
depends=$(field Depends)
for dep in libc6 libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 qt6-qpa-plugins; do
  [[ $depends == *"$dep"* ]] || fail "Depends sans $dep : $depends"
done
description=$(field Description)
[[ $(head -n 1 <<<"$description") == "découpe un fichier en parties et les rassemble" ]] ||
  fail "description courte : $(head -n 1 <<<"$description")"
(($(wc -l <<<"$description") > 5)) || fail "description longue absente"

contents=$(dpkg-deb -c "${deb[0]}" | awk '{print $6}')
for f in ./usr/bin/qorvan-dererezi ./usr/bin/dererezi "/libQVcmd.so.2" \
  "./usr/share/applications/$app_id.desktop" "./usr/share/icons/hicolor/48x48/apps/$app_id.png" \
  "./usr/share/metainfo/$app_id.metainfo.xml" ./usr/share/man/man1/dererezi.1 \
  ./usr/share/man/man1/qorvan-dererezi.1 ./usr/share/bash-completion/completions/dererezi \
  "/cmake/QVcmd/QVcmdConfig.cmake"; do
  grep -qF -- "$f" <<<"$contents" || fail "$f absent du paquet"
done
((failures == 0))
