#!/bin/sh
# Builds the libFuzzer target of the script runtime (compile and run) with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, into build-fuzz/ (not part of the normal build or of CI).
#   fuzz/build_fuzz_script_run.sh
#   build-fuzz/fuzz_script_run -dict=fuzz/script.dict -max_len=4096 -max_total_time=600 \
#       build-fuzz/corpus-run tests/data/script/run
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-fuzz"
mkdir -p "$out/corpus-run"
clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" $(pkg-config --cflags Qt6Core) -fPIC \
  "$root/fuzz/fuzz_script_run.cpp" \
  "$root"/src/script/*.cpp \
  "$root/src/platform/CodePage.cpp" \
  $(pkg-config --libs Qt6Core) -o "$out/fuzz_script_run"
echo "built $out/fuzz_script_run"
