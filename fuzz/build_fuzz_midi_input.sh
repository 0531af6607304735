#!/bin/sh
# Builds the libFuzzer target of the MIDI input path (a MIDI system of its own, the main
# window's ports and drain, the binding sets) with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, into build-fuzz/ (not part of the normal build or of CI).
#   fuzz/build_fuzz_midi_input.sh
#   build-fuzz/fuzz_midi_input -dict=fuzz/midi_input.dict -max_len=1024 -max_total_time=600 \
#       build-fuzz/corpus-midi tests/data/fuzz/midi
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-fuzz"
mkdir -p "$out/corpus-midi"
clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" $(pkg-config --cflags Qt6Core Qt6Gui pugixml rtmidi) -fPIC \
  "$root/fuzz/fuzz_midi_input.cpp" \
  "$root/src/bindings/MainMIDIPorts.cpp" "$root/src/bindings/classAction.cpp" "$root/src/bindings/classMIDIEncoders.cpp" \
  "$root/src/bindings/classMIDIFeedbackColorTable.cpp" "$root/src/bindings/MIDILearn.cpp" \
  "$root/src/bindings/BindingTargets.cpp" "$root/src/bindings/classMMMIDIController.cpp" \
  "$root/src/bindings/MIDIBackendRtMidi.cpp" \
  "$root/src/model/XMLUtil.cpp" "$root/src/model/DMXPublic.cpp" \
  "$root/src/platform/Clock.cpp" "$root/src/platform/Rtl.cpp" "$root/src/platform/LogRateLimit.cpp" \
  "$root/src/platform/ProcessRun.cpp" \
  $(pkg-config --libs Qt6Core Qt6Gui pugixml rtmidi) -o "$out/fuzz_midi_input"
echo "built $out/fuzz_midi_input"
