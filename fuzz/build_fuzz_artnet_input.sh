#!/bin/sh
# Builds the libFuzzer target of the Art-Net input (ArtDmx into the input slots, ArtPollReply of
# the adapter search) with clang, AddressSanitizer and UndefinedBehaviorSanitizer, into
# build-fuzz/ (not part of the normal build or of CI).
#   fuzz/build_fuzz_artnet_input.sh
#   build-fuzz/fuzz_artnet_input -dict=fuzz/artnet.dict -max_len=1502 -max_total_time=600 \
#       build-fuzz/corpus-artnet tests/data/fuzz/artnet
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-fuzz"
mkdir -p "$out/corpus-artnet"
clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" $(pkg-config --cflags Qt6Core) -fPIC \
  "$root/fuzz/fuzz_artnet_input.cpp" "$root/src/interfaces/ArtNetInput.cpp" "$root/src/interfaces/ArtNetPublic.cpp" \
  $(pkg-config --libs Qt6Core) -o "$out/fuzz_artnet_input"
echo "built $out/fuzz_artnet_input"
