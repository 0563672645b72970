#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything and runs every test: the full build, a short run of the
# join fuzzer, then the engine and the command-line tool once more under
# AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

cmake --preset default
cmake --build --preset default
ctest --preset default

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
