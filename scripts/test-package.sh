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
#  4. built in an unstable root (mmdebstrap) as a normal user, tests on,
#     and checked by unstable's lintian; QORVAN_SKIP_UNSTABLE=1 leaves
#     this step out.
# 4 and the root for 3 wait mostly on the archive: they run beside the
# other steps, and the table of times says what each took.
# The symbols file is also checked for i386 (scripts/symbols-32bit.sh).
# QORVAN_PACKAGE_REUSE=1 checks the previous run's root build again
# instead of building anew.
# Needs root (or sudo) for the packages the build needs, the root build and
# the build user; apt waits up to 10 minutes for a dpkg lock another
# program holds. The host keeps no package, user or file of ours.
#   bash scripts/test-package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ $(id -u) -ne 0 ]]; then
  exec sudo --preserve-env=QORVAN_SKIP_UNSTABLE,QORVAN_PACKAGE_REUSE,DEB_BUILD_OPTIONS bash "$0" "$@"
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
  # What runs in the background stops with the script.
  local pid
  for pid in ${bookworm_pid:-} ${unstable_pid:-}; do
    { kill "$pid" && wait "$pid"; } 2>/dev/null || true
  done
  rm -rf "$work"
  [[ -z $created_user ]] || userdel "$build_user" 2>/dev/null || true
}
as_user() { runuser -u "$build_user" -- env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$work/home" "$@"; }
trap cleanup EXIT
failures=0
fail() { echo "ÉCHEC : $*" >&2; failures=$((failures + 1)); }
die() { echo "ÉCHEC : $*" >&2; exit 1; }
stage_start=$SECONDS
stages=()
row() { # row NAME SECONDS, padded by characters (printf counts bytes)
  local LC_ALL=C.UTF-8
  printf '%s%*s %3d:%02d' "$1" $((36 - ${#1})) "" $(($2 / 60)) $(($2 % 60))
}
stage() { # ends the running stage: its name and minutes:seconds
  local s=$((SECONDS - stage_start))
  stages+=("$(row "$1" "$s")")
  echo "== $1 : $((s / 60)) min $((s % 60)) s"
  stage_start=$SECONDS
}


# --- 1. Built as root, then checked. QORVAN_PACKAGE_REUSE=1 takes the
# packages of the previous run's root build instead (to check again).
build_as_root() {
  if [[ -n ${QORVAN_PACKAGE_REUSE:-} && -f $dsc ]]; then
    rm -rf "$out/user" "$out/unstable"
    return
  fi
  rm -rf "$out"
  mkdir -p "$out"
  bash scripts/package.sh "$out/root" >"$out/root.log" 2>&1 || { tail -n 40 "$out/root.log" >&2; die "package.sh"; }
}

check_root_build() {
  local pkg
  debs=()
  for pkg in "${packages[@]}" libqvcmd2-dbgsym qorvan-dererezi-dbgsym; do
    [[ -f $(deb "$pkg") ]] || die "$(basename "$(deb "$pkg")") absent"
    debs+=("$(deb "$pkg")")
  done
  [[ -f $dsc && -f $out/root/qorvan-dererezi_${version}_$arch.changes ]] || die "paquet source absent"
  bash scripts/package-checks.sh "$top" "$out/root" "$version" "$arch" || fail "contrôles des paquets"
  # The symbols file holds on 32-bit architectures too.
  bash scripts/symbols-32bit.sh "$top" "$out/root/qorvan-dererezi-$version/obj-"* || fail "symboles en 32 bits"
}

# A normal user of our own (not a system user: it gets the subordinate
# ids autopkgtest's unshare runner maps), removed on the way out.
add_build_user() {
  if ! id "$build_user" >/dev/null 2>&1; then
    useradd --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$build_user"
    created_user=yes
  fi
  mkdir -p "$work/home"
  chown "$build_user:" "$work/home"
}

# --- 2. Built again from the source package by the normal user, with a
# reproducibility tester's variations; its tests run, unless the caller's
# DEB_BUILD_OPTIONS says nocheck.
build_varied() {
  local dir=$work/user clock=() options=$caller_options f same=0
  mkdir -p "$dir"
  cp "$dsc" "$out/root/qorvan-dererezi_$version.tar.xz" "$dir/"
  chown -R "$build_user:" "$dir"
  if faketime '+400 days' true 2>/dev/null &&
    (($(faketime '+400 days' date +%s) - $(date +%s) > 399 * 86400)); then
    clock=(faketime '+400 days')
  else
    echo "faketime ne décale pas l'horloge : construction sans lui"
  fi
  [[ $options == *parallel=* ]] || options+=" parallel=$(nproc)"
  # shellcheck disable=SC2016
  as_user LANG=fr_FR.UTF-8 TZ=Pacific/Kiritimati DEB_BUILD_OPTIONS="$options" \
    "${clock[@]}" bash -c 'set -e; umask 002; cd "$1"
      dpkg-source -x "$2" src >/dev/null; cd src; dpkg-buildpackage -us -uc -b' \
    build "$dir" "$(basename "$dsc")" >"$out/user.log" 2>&1 ||
    { tail -n 60 "$out/user.log" >&2; die "construction en utilisateur ordinaire"; }
  mkdir -p "$out/user"
  cp "$dir"/*.deb "$out/user/"
  for f in "${debs[@]}"; do
    if cmp "$f" "$out/user/${f##*/}"; then
      same=$((same + 1))
    else
      fail "${f##*/} diffère entre les deux constructions"
    fi
  done
  echo "construction en utilisateur ordinaire (umask 002, Pacific/Kiritimati, fr_FR.UTF-8${clock:+, +400 jours}) :" \
    "$same paquets sur ${#debs[@]} identiques"
}

# --- 3. The autopkgtests, in a bookworm root made for them (a tarball),
# unpacked by autopkgtest's unshare runner as the normal user and thrown
# away; its package lists stay in it, for the tests' dependencies. An
# index is taken as valid past its Valid-Until date: a mirror that serves
# a snapshot, or a machine's clock ahead, would refuse it.
make_bookworm_root() {
  # Its own mount namespace and temporary folder (in $work), so that a
  # stop mid-way leaves nothing mounted or behind (see package-unstable.sh);
  # run by timeout, which passes a stop on to every process of the step.
  mkdir -p "$work/tmp"
  TMPDIR=$work/tmp exec timeout 1h unshare --mount --propagation private mmdebstrap --variant=apt --include=ca-certificates --aptopt='Acquire::Check-Valid-Until "false"' \
    --skip=cleanup/apt/lists bookworm "$work/bookworm.tar" \
    "deb $mirror bookworm main" "deb $mirror bookworm-updates main" \
    "deb http://deb.debian.org/debian-security bookworm-security main" >"$work/mmdebstrap.log" 2>&1
}
run_autopkgtests() {
  wait "$bookworm_pid" || { tail -n 20 "$work/mmdebstrap.log" >&2; die "mmdebstrap bookworm"; }
  bookworm_pid=""
  mv "$work/mmdebstrap.log" "$out/mmdebstrap.log"
  chmod 644 "$work/bookworm.tar"
  # The user's own copies: autopkgtest hard-links the packages it is given.
  local dir=$work/autopkgtest
  mkdir -p "$dir"
  cp "${debs[@]:0:3}" "$dsc" "$out/root/qorvan-dererezi_$version.tar.xz" "$dir/"
  chown -R "$build_user:" "$dir"
  as_user autopkgtest "$dir"/*.deb "$dir/${dsc##*/}" \
    -- unshare --release bookworm --arch "$arch" --tarball "$work/bookworm.tar" >"$out/autopkgtest.log" 2>&1 ||
    fail "autopkgtest : $(tail -n 30 "$out/autopkgtest.log")"
  grep -E '^(roundtrip|window|installed|consumer|desktop|purge) ' "$out/autopkgtest.log" | sed 's/^/autopkgtest : /'
  rm -f "$work/bookworm.tar"
}

# --- 4. The build Debian's build machines run: unstable, a normal user,
# tests on. It needs only the source package, so it runs beside 1 to 3.
# QORVAN_DEADLINE (seconds since the epoch, set by CI) leaves it out when
# fewer than 25 minutes remain, and stops it 5 minutes before.
start_unstable() {
  local budget=$((${QORVAN_DEADLINE:-$(($(date +%s) + 24 * 3600))} - $(date +%s) - 5 * 60))
  unstable_pid=""
  if [[ -n ${QORVAN_SKIP_UNSTABLE:-} ]]; then
    echo "QORVAN_SKIP_UNSTABLE : construction dans unstable sautée"
  elif ((budget < 25 * 60)); then
    echo "construction dans unstable sautée : $((budget / 60)) min restantes avant la limite"
  else
    mkdir -p "$work/tmp"
    (
      trap - EXIT
      # timeout passes a stop on to every process of the build.
      TMPDIR=$work/tmp exec timeout "$budget" bash scripts/package-unstable.sh "$dsc" "$out/unstable"
    ) >"$out/unstable.log" 2>&1 &
    unstable_pid=$!
    unstable_began=$SECONDS
  fi
}

finish_unstable() {
  [[ -n $unstable_pid ]] || return 0
  local code=0 s
  wait "$unstable_pid" || code=$?
  unstable_pid=""
  if ((code == 124)); then
    echo "construction dans unstable arrêtée : pas finie avant la limite de temps (journal : $out/unstable.log)"
  elif ((code != 0)); then
    fail "construction dans unstable : $(tail -n 40 "$out/unstable.log")"
  fi
  s=$((SECONDS - unstable_began))
  stages+=("$(row "construction (unstable, à côté)" "$s")")
}

bash scripts/deps.sh dpkg-dev debhelper devscripts lintian autopkgtest mmdebstrap uidmap \
  faketime locales g++-multilib
bash scripts/locale-fr.sh
stage "outils"
# The root for the autopkgtests is made while the packages build.
# (The background steps drop the EXIT trap: a stopped one must not clean
# up the script's files under it.)
(
  trap - EXIT
  make_bookworm_root
) &
bookworm_pid=$!
caller_options=${DEB_BUILD_OPTIONS:-}
export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-nocheck} # the suite ran already
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
deb() { echo "$out/root/$1_${version}_$arch.deb"; }
dsc=$out/root/qorvan-dererezi_$version.dsc
build_as_root
stage "construction (root)"
start_unstable
check_root_build
stage "lintian, hardening, symboles"
add_build_user
build_varied
stage "construction (utilisateur, variée)"
run_autopkgtests
stage "autopkgtest (racine jetable)"
finish_unstable
stage "attente de la construction unstable"

echo "Durées :"
printf '  %s\n' "${stages[@]}"
((failures == 0)) || die "$failures contrôle(s) en échec"
echo "paquets : tout est bon"
