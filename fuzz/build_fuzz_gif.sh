#!/bin/sh
# Builds the libFuzzer target of the GIF frame library's decoder (work bound, Qt's GIF reader,
# scaling) with clang, AddressSanitizer and UndefinedBehaviorSanitizer, into build-fuzz/ (not
# part of the normal build or of CI). Qt's own GIF reader is not instrumented: the target finds
# faults in what our code does with it and in the bound.
#   fuzz/build_fuzz_gif.sh
#   cd build-fuzz && ./fuzz_gif -max_len=65536 -max_total_time=600 corpus-gif ../tests/data/fuzz/gif
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-fuzz"
mkdir -p "$out/corpus-gif"
clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" $(pkg-config --cflags Qt6Core Qt6Gui) -fPIC \
  "$root/fuzz/fuzz_gif.cpp" "$root/src/ledfx/engine/classGIFlibrary.cpp" \
  $(pkg-config --libs Qt6Core Qt6Gui) -o "$out/fuzz_gif"
echo "built $out/fuzz_gif"
