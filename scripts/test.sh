#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything and runs every test: the full build, a short run of the
# join fuzzer, then the engine and the command-line tool once more under
# AddressSanitizer and UBSan. Root is needed only when deps.sh has something
# to install; any user can run it once the packages are there.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

cmake --preset default
cmake --build --preset default
# In the program's own locale (deps.sh makes it); the sanitized run below
# stays in the caller's.
LC_ALL=fr_FR.UTF-8 ctest --preset default

# The join fuzzer (libFuzzer, clang) for about 20 seconds, from the seeds
# in fuzz/corpus; docs/testing.md says how to run it longer.
cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++
cmake --build build-fuzz
mkdir -p build-fuzz/corpus
build-fuzz/bin/join_fuzzer -max_total_time=20 -artifact_prefix=build-fuzz/ \
  build-fuzz/corpus fuzz/corpus 2>&1 | tail -n 3

cmake --preset asan
cmake --build --preset asan
ctest --preset asan
