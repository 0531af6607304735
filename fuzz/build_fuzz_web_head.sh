#!/bin/sh
# Builds the libFuzzer target of the web remote's request head (where it ends, and the answer)
# with clang, AddressSanitizer and UndefinedBehaviorSanitizer, into build-fuzz/ (not part of the
# normal build or of CI).
#   fuzz/build_fuzz_web_head.sh
#   build-fuzz/fuzz_web_head -dict=fuzz/web_head.dict -max_len=4096 -max_total_time=600 \
#       build-fuzz/corpus-web-head tests/data/fuzz/webhead
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-fuzz"
mkdir -p "$out/corpus-web-head"
moc=$(pkg-config --variable=libexecdir Qt6Core 2>/dev/null)/moc
[ -x "$moc" ] || moc=/usr/lib/qt6/libexec/moc
"$moc" "$root/src/remote/frWebServer.h" -o "$out/moc_frWebServer.cpp"
clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" $(pkg-config --cflags Qt6Core Qt6Network) -fPIC \
  "$root/fuzz/fuzz_web_head.cpp" "$out/moc_frWebServer.cpp" \
  "$root/src/remote/frWebServer.cpp" "$root/src/remote/RemoteBind.cpp" "$root/src/platform/classUDPFactory.cpp" \
  "$root/src/platform/Clock.cpp" "$root/src/platform/LogRateLimit.cpp" \
  $(pkg-config --libs Qt6Core Qt6Network) -o "$out/fuzz_web_head"
echo "built $out/fuzz_web_head"
