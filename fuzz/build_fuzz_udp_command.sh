#!/bin/sh
# Builds the libFuzzer target of the UDP command port's text (reading, then the command
# dispatcher) with clang, AddressSanitizer and UndefinedBehaviorSanitizer, into build-fuzz/ (not
# part of the normal build or of CI).
#   fuzz/build_fuzz_udp_command.sh
#   build-fuzz/fuzz_udp_command -dict=fuzz/udp_command.dict -max_len=256 -max_total_time=600 \
#       build-fuzz/corpus-udp-command tests/data/fuzz/udpcommand
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-fuzz"
mkdir -p "$out/corpus-udp-command"
clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" $(pkg-config --cflags Qt6Core) -fPIC \
  "$root/fuzz/fuzz_udp_command.cpp" "$root/src/mainwindow/MainCommands.cpp" \
  "$root/src/platform/Rtl.cpp" \
  $(pkg-config --libs Qt6Core) -o "$out/fuzz_udp_command"
echo "built $out/fuzz_udp_command"
