#!/bin/sh
# Builds the libFuzzer target of ".points" files (a pad's point set) with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer, into build-fuzz/ (not part of the normal build
# or of CI).
#   fuzz/build_fuzz_points.sh
#   build-fuzz/fuzz_points -dict=fuzz/points.dict -max_len=4096 -max_total_time=600 \
#       build-fuzz/corpus-points tests/data/fuzz/points
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-fuzz"
mkdir -p "$out/corpus-points"
clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer -ffunction-sections -fdata-sections \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" $(pkg-config --cflags Qt6Core Qt6Gui pugixml) -fPIC \
  "$root/fuzz/fuzz_points.cpp" "$root/src/pads/classPadPoint.cpp" "$root/src/pads/PadXML.cpp" \
  "$root/src/model/XMLUtil.cpp" "$root/src/platform/Rtl.cpp" \
  -Wl,--gc-sections $(pkg-config --libs Qt6Core Qt6Gui pugixml) -o "$out/fuzz_points"
echo "built $out/fuzz_points"
