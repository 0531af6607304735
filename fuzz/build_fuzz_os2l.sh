#!/bin/sh
# Builds the libFuzzer target of the OS2L server's reading path (line cutter, ring, parser,
# commands) with clang, AddressSanitizer and UndefinedBehaviorSanitizer, into build-fuzz/ (not
# part of the normal build or of CI).
#   fuzz/build_fuzz_os2l.sh
#   build-fuzz/fuzz_os2l -dict=fuzz/os2l.dict -max_len=2048 -max_total_time=600 \
#       build-fuzz/corpus-os2l tests/data/fuzz/os2l
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-fuzz"
mkdir -p "$out/corpus-os2l"
clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" $(pkg-config --cflags Qt6Core) -fPIC \
  "$root/fuzz/fuzz_os2l.cpp" \
  "$root/src/remote/OS2LCommands.cpp" "$root/src/remote/OS2LJsonReader.cpp" \
  $(pkg-config --libs Qt6Core) -o "$out/fuzz_os2l"
echo "built $out/fuzz_os2l"
