#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian packages, checked as the archive, a reproducibility tester and
# a user would check them; results and logs in build-package/:
#  1. built as root (scripts/package.sh, nocheck: scripts/test.sh ran the
#     tests), then lintian --pedantic, hardening-check, the fields, no
#     build folder in any file;
#  2. built again from the source package as a normal user (qorvanbuild,
#     created and removed here), tests on, with umask 002, TZ far from
#     UTC, the French locale and the clock 400 days ahead (faketime): the
#     binary packages must be those of 1, byte for byte;
#  3. the autopkgtests (debian/tests) on these packages in a throwaway
#     bookworm root (mmdebstrap, autopkgtest's unshare runner): the host
#     never gets our packages, and its dpkg lock plays no part;
#  4. built in an unstable root (mmdebstrap) as a normal user, tests on;
#     QORVAN_SKIP_UNSTABLE=1 leaves this step out.
# Needs root (or sudo) for the packages the build needs, the root build and
# the build user; apt waits up to 10 minutes for a dpkg lock another
# program holds. The host keeps no package, user or file of ours.
#   bash scripts/test-package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ $(id -u) -ne 0 ]]; then
  exec sudo --preserve-env=QORVAN_SKIP_UNSTABLE,DEB_BUILD_OPTIONS bash "$0" "$@"
fi
top=$PWD
out=$top/build-package
mirror=http://deb.debian.org/debian
build_user=qorvanbuild
packages=(libqvcmd2 libqvcmd-dev qorvan-dererezi)
work=$(mktemp -d)
chmod 755 "$work"
created_user=""
cleanup() {
  rm -rf "$work"
  [[ -z $created_user ]] || userdel "$build_user" 2>/dev/null || true
}
trap cleanup EXIT
failures=0
fail() { echo "ÉCHEC : $*" >&2; failures=$((failures + 1)); }
die() { echo "ÉCHEC : $*" >&2; exit 1; }
stage_start=$SECONDS
stages=()
stage() { # ends the running stage: its name and minutes:seconds
  local s=$((SECONDS - stage_start))
  stages+=("$(printf '%-34s %3d:%02d' "$1" $((s / 60)) $((s % 60)))")
  echo "== $1 : $((s / 60)) min $((s % 60)) s"
  stage_start=$SECONDS
}

bash scripts/deps.sh dpkg-dev debhelper devscripts lintian autopkgtest mmdebstrap faketime locales g++-multilib
bash scripts/locale-fr.sh
rm -rf "$out"
mkdir -p "$out"
stage "outils"

# --- 1. Built as root, then checked.
caller_options=${DEB_BUILD_OPTIONS:-}
export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-nocheck}
bash scripts/package.sh "$out/root" >"$out/root.log" 2>&1 || { tail -n 40 "$out/root.log" >&2; die "package.sh"; }
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
deb() { echo "$out/root/$1_${version}_$arch.deb"; }
debs=()
for pkg in "${packages[@]}" libqvcmd2-dbgsym qorvan-dererezi-dbgsym; do
  [[ -f $(deb "$pkg") ]] || die "$(basename "$(deb "$pkg")") absent"
  debs+=("$(deb "$pkg")")
done
dsc=$out/root/qorvan-dererezi_$version.dsc
changes=$out/root/qorvan-dererezi_${version}_$arch.changes
[[ -f $dsc && -f $changes ]] || die "paquet source absent"
stage "construction (root)"
bash scripts/package-checks.sh "$top" "$out/root" "$version" "$arch" || fail "contrôles des paquets"
# The symbols file holds on 32-bit architectures too.
bash scripts/symbols-32bit.sh "$top" "$out/root/qorvan-dererezi-$version/obj-"* || fail "symboles en 32 bits"
stage "lintian, hardening, symboles"

# --- 2. Built again from the source package by a normal user, with a
# reproducibility tester's variations.
if ! id "$build_user" >/dev/null 2>&1; then
  useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$build_user"
  created_user=yes
fi
user_dir=$work/user
mkdir -p "$user_dir/home"
cp "$dsc" "$out/root/qorvan-dererezi_$version.tar.xz" "$user_dir/"
chown -R "$build_user:" "$user_dir"
clock=()
if faketime '+400 days' true 2>/dev/null &&
  (($(faketime '+400 days' date +%s) - $(date +%s) > 399 * 86400)); then
  clock=(faketime '+400 days')
else
  echo "faketime ne décale pas l'horloge : construction sans lui"
fi
# Its tests run, unless the caller's DEB_BUILD_OPTIONS says nocheck.
user_options=$caller_options
[[ $user_options == *parallel=* ]] || user_options+=" parallel=$(nproc)"
# shellcheck disable=SC2016
runuser -u "$build_user" -- env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$user_dir/home" \
  LANG=fr_FR.UTF-8 TZ=Pacific/Kiritimati DEB_BUILD_OPTIONS="$user_options" \
  "${clock[@]}" bash -c 'set -e; umask 002; cd "$1"
    dpkg-source -x "$2" src >/dev/null; cd src; dpkg-buildpackage -us -uc -b' \
  build "$user_dir" "$(basename "$dsc")" >"$out/user.log" 2>&1 ||
  { tail -n 60 "$out/user.log" >&2; die "construction en utilisateur ordinaire"; }
mkdir -p "$out/user"
cp "$user_dir"/*.deb "$out/user/"
same=0
for f in "${debs[@]}"; do
  if cmp "$f" "$out/user/${f##*/}"; then
    same=$((same + 1))
  else
    fail "${f##*/} diffère entre les deux constructions"
  fi
done
echo "construction en utilisateur ordinaire (umask 002, Pacific/Kiritimati, fr_FR.UTF-8${clock:+, +400 jours}) : $same paquets sur ${#debs[@]} identiques"
stage "construction (utilisateur, variée)"

# --- 3. The autopkgtests, in a bookworm root made for them and thrown away.
# An index is taken as valid past its Valid-Until date: a mirror that
# serves a snapshot, or a machine's clock ahead, would refuse it.
mmdebstrap --variant=apt --include=ca-certificates --aptopt='Acquire::Check-Valid-Until "false"' \
  bookworm "$work/bookworm.tar" \
  "deb $mirror bookworm main" "deb $mirror bookworm-updates main" \
  "deb http://deb.debian.org/debian-security bookworm-security main" >"$out/mmdebstrap.log" 2>&1 ||
  { tail -n 20 "$out/mmdebstrap.log" >&2; die "mmdebstrap bookworm"; }
autopkgtest "${debs[@]:0:3}" "$dsc" \
  -- unshare --release bookworm --arch "$arch" --tarball "$work/bookworm.tar" >"$out/autopkgtest.log" 2>&1 ||
  fail "autopkgtest : $(tail -n 30 "$out/autopkgtest.log")"
grep -E '^(roundtrip|window|installed|consumer|desktop|purge) ' "$out/autopkgtest.log" | sed 's/^/autopkgtest : /'
rm -f "$work/bookworm.tar"
stage "autopkgtest (racine jetable)"

# --- 4. The build Debian's build machines run: unstable, a normal user,
# tests on.
if [[ -z ${QORVAN_SKIP_UNSTABLE:-} ]]; then
  bash scripts/package-unstable.sh "$dsc" "$out/unstable" >"$out/unstable.log" 2>&1 ||
    fail "construction dans unstable : $(tail -n 40 "$out/unstable.log")"
  stage "construction (unstable, tests)"
else
  echo "QORVAN_SKIP_UNSTABLE : construction dans unstable sautée"
fi

echo "Durées :"
printf '  %s\n' "${stages[@]}"
((failures == 0)) || die "$failures contrôle(s) en échec"
echo "paquets : tout est bon"
