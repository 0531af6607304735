// libFuzzer target: the script compiler on arbitrary 8-bit text (show files are untrusted).
// Built by the project's build and replayed over its seeds by CI (fuzz/README).
#include "script/ScriptCompiler.h"
#include "script/ScriptDump.h"

#include <cstddef>
#include <cstdint>

namespace {

const char* const kDeclarations[] = {
  "function Random(i: integer): integer;",
  "function GetDimmer: byte;",
  "procedure DoTerminate;",
  "procedure RegisterUIValue(uiId: integer; text: string; default, min, max: integer);",
  "function IteratorUIRead(uiId: integer; var nextUiId: integer): boolean;",
  "procedure SetFixColorExtended(fixId: integer; colorId: integer; rgb, ambar, white, uv: boolean);",
  "function GetFixName(fixId: integer): string;",
  "function GetColorRGB(r, g, b: byte): cardinal;",
  "procedure DoLineAngle(x1, y1, r: integer; angle: single; centerOffset: integer);",
  "procedure GetFramePosition(frameId: integer; var x, y, w, h: integer);",
  "procedure Print(s: string);",
};

bool OnUses(ScriptCompiler& c, const QByteArray& unit) {
  if (unit != "SYSTEM") return false;
  c.AddConstant("CL_WHITE", 0);
  c.AddConstant("CT_DIMMER", 11);
  c.AddConstant("CHANNEL_COUNT", 24576);
  for (const char* d : kDeclarations) c.AddRoutine(d);
  c.AddEntryPoint("ONEXECUTE", {tyInteger, tyInteger});
  c.AddEntryPoint("ONSETPARAMETERSTRING", {tyString, tyString});
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
  ScriptCompiler compiler(OnUses);
  if (compiler.Compile(text + " begin end.")) {
    // Walk every compiled tree: any inconsistent index shows up under the sanitizers.
    const ScriptModule& m = *compiler.Module();
    for (const ScriptRoutine& r : m.Routines)
      if (r.Body >= 0) (void)DumpScriptNode(m, r.Body);
    if (m.MainBody >= 0) (void)DumpScriptNode(m, m.MainBody);
    for (int32_t init : m.GlobalInits)
      if (init >= 0) (void)DumpScriptNode(m, init);
  }
  for (const ScriptMessage& msg : compiler.Messages()) (void)msg.Formatted();
  return 0;
}
