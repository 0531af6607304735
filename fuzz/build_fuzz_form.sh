#!/bin/sh
# Builds the libFuzzer target of ".form" files (a free-form panel's export, read as its import
# reads it) with clang, AddressSanitizer and UndefinedBehaviorSanitizer, into build-fuzz/ (not
# part of the normal build or of CI).
#   fuzz/build_fuzz_form.sh
#   build-fuzz/fuzz_form -dict=fuzz/form.dict -max_len=8192 -max_total_time=600 \
#       build-fuzz/corpus-form tests/data/fuzz/form
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-fuzz"
mkdir -p "$out/corpus-form"
clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer -ffunction-sections -fdata-sections \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" $(pkg-config --cflags Qt6Core Qt6Gui pugixml) -fPIC \
  "$root/fuzz/fuzz_form.cpp" "$root/src/freeform/FreeFormReader.cpp" \
  "$root/src/freeform/classXMLInterface.cpp" "$root/src/freeform/classFreeFormMIDIFeedback.cpp" \
  "$root/src/model/XMLUtil.cpp" "$root/src/platform/Rtl.cpp" \
  -Wl,--gc-sections $(pkg-config --libs Qt6Core Qt6Gui pugixml) -o "$out/fuzz_form"
echo "built $out/fuzz_form"
