#!/bin/sh
# Builds the libFuzzer target of the script compiler with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, into build-fuzz/ (not part of the normal build or of CI).
#   fuzz/build_fuzz_script_compile.sh
#   build-fuzz/fuzz_script_compile -dict=fuzz/script.dict -max_len=4096 -max_total_time=600 \
#       build-fuzz/corpus tests/data/script/corpus
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-fuzz"
mkdir -p "$out/corpus"
clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" $(pkg-config --cflags Qt6Core Qt6Gui) -fPIC \
  "$root/fuzz/fuzz_script_compile.cpp" \
  "$root"/src/script/ScriptCompiler.cpp "$root"/src/script/ScriptDump.cpp "$root"/src/script/ScriptEngine.cpp \
  "$root"/src/script/ScriptFormat.cpp "$root"/src/script/ScriptLexer.cpp "$root"/src/script/ScriptModule.cpp \
  "$root"/src/script/ScriptParser*.cpp "$root"/src/script/ScriptRuntime.cpp \
  "$root/src/platform/CodePage.cpp" "$root/src/platform/LogRateLimit.cpp" "$root/src/platform/Clock.cpp" \
  $(pkg-config --libs Qt6Core Qt6Gui) -o "$out/fuzz_script_compile"
echo "built $out/fuzz_script_compile"
