// libFuzzer target: compile and run arbitrary script text with a small budget. Whatever the
// text, the call must return (no crash, no sanitizer report, no escaping exception).
// Built by the project's build and replayed over its seeds by CI (fuzz/README).
#include "script/ScriptCompiler.h"
#include "script/ScriptRuntime.h"
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>

namespace {

bool OnUses(ScriptCompiler& c, const QByteArray& unit) {
  if (unit != "SYSTEM") return false;
  c.AddConstant("CL_WHITE", 0);
  c.AddRoutine("procedure Print(s: string);");
  c.AddRoutine("function GetDimmer: byte;");
  c.AddRoutine("function IteratorUIRead(uiId: integer; var nextUiId: integer): boolean;");
  c.AddEntryPoint("MAIN", {});
  c.AddEntryPoint("ONEXECUTE", {tyInteger, tyInteger});
  c.AddEntryPoint("ONSETPARAMETERSTRING", {tyString, tyString});
  return true;
}

} // namespace

// What the script engine logs about the inputs it refuses stays off: over millions of inputs that would be
// all the run does.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  FuzzQuietLogging();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16)) return 0;
  const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
  ScriptCompiler compiler(OnUses);
  if (!compiler.Compile(text + " begin end.")) return 0;
  ScriptRuntime rt;
  rt.Register("PRINT", "procedure Print(s: string);",
              MakeScriptHostFunction([](void*, QString) {}));
  rt.Register("GETDIMMER", "function GetDimmer: byte;",
              MakeScriptHostFunction([](void*) -> uint8_t { return 200; }));
  rt.Register("ITERATORUIREAD", "function IteratorUIRead(uiId: integer; var nextUiId: integer): boolean;",
              MakeScriptHostFunction([](void*, int32_t id, int32_t& next) -> bool {
                next = id + 1;
                return id < 3;
              }));
  ScriptLimits limits;
  limits.Units = 20000;
  limits.MaxMemory = 1 << 20;
  limits.MaxString = 1 << 16;
  rt.SetLimits(limits);
  if (!rt.Load(compiler.Module())) return 0;
  rt.Call(rt.FindEntry("MAIN"));
  rt.Call(rt.FindEntry("ONEXECUTE", {tyInteger, tyInteger}), {64, -3});
  rt.Call(rt.FindEntry("ONSETPARAMETERSTRING", {tyString, tyString}), {"name", "value"});
  return 0;
}
