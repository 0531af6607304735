#pragma once
// A small host for running scripts in tests: unit SYSTEM declares Print and a few routines of
// every parameter shape the real hosts use; MAIN is the entry point.
#include "script/ScriptCompiler.h"
#include "script/ScriptRuntime.h"

#include <QStringList>
#include <stdexcept>

// The runtime's default limits with an ample wall-clock backstop. The tests check the unit
// budget, which is the same on every machine; the default backstop of a few milliseconds would
// also stop a short call that a loaded machine merely preempted. Tests of the backstop set their
// own.
inline ScriptLimits TestLimits() {
  ScriptLimits limits;
  limits.ProcessorTime = std::chrono::seconds(30);
  return limits;
}

struct ScriptRunHost {
  QStringList Printed;

  static std::vector<ScriptHostRow> Table() {
    return {
        {"PRINT", "procedure Print(s: string);",
         MakeScriptHostFunction([](void* ctx, QString s) {
           static_cast<ScriptRunHost*>(ctx)->Printed << s;
         })},
        {"HOSTADD", "function HostAdd(a: integer; b: byte): integer;",
         MakeScriptHostFunction([](void*, int32_t a, uint8_t b) -> int32_t { return a + b; })},
        {"HOSTBYTE", "function HostByte(v: integer): byte;",
         MakeScriptHostFunction([](void*, int32_t v) -> uint8_t { return uint8_t(v); })},
        {"HOSTCARD", "function HostCard(c: cardinal; b: boolean): cardinal;",
         MakeScriptHostFunction([](void*, uint32_t c, bool b) -> uint32_t { return b ? c + 1 : c; })},
        {"HOSTVAR", "function HostVar(id: integer; var x, y: integer): boolean;",
         MakeScriptHostFunction([](void*, int32_t id, int32_t& x, int32_t& y) -> bool {
           if (id < 0) return false;
           x = id * 2;
           y = id * 3;
           return true;
         })},
        {"HOSTSTR", "function HostStr(s: string; n: integer): string;",
         MakeScriptHostFunction([](void*, QString s, int32_t n) -> QString { return s.repeated(n); })},
        {"HOSTSINGLE", "function HostSingle(x: single): integer;",
         MakeScriptHostFunction([](void*, float x) -> int32_t { return int32_t(x * 100); })},
        {"HOSTTHROW", "procedure HostThrow;",
         MakeScriptHostFunction([](void*) { throw std::runtime_error("host failure"); })},
    };
  }

  static ScriptUsesCallback Uses() {
    return [](ScriptCompiler& c, const QByteArray& unit) {
      if (unit != "SYSTEM") return false;
      for (const ScriptHostRow& r : Table()) c.AddRoutine(r.Declaration);
      c.AddEntryPoint("MAIN", {});
      c.AddEntryPoint("ONEXECUTE", {tyInteger, tyInteger});
      c.AddEntryPoint("ONSETPARAMETERSTRING", {tyString, tyString});
      return true;
    };
  }

  static void RegisterAll(ScriptRuntime& rt) {
    for (ScriptHostRow& r : Table()) rt.Register(std::move(r));
  }

  // Printed lines, then "!error L <kind>" when the call ended in an error, and "!compile
  // L <text>" when the source did not compile.
  static QStringList Run(const QString& source, ScriptLimits limits = TestLimits()) {
    const ScriptCompileResult c = CompileScriptSource(source, Uses());
    if (!c.CanRun) {
      for (const ScriptMessage& m : c.Messages)
        if (m.IsError) return {QStringLiteral("!compile %1 %2").arg(m.Line).arg(m.Text)};
    }
    ScriptRuntime rt;
    rt.SetLimits(limits);
    RegisterAll(rt);
    if (!rt.Load(c.Module)) return {QStringLiteral("!load ") + rt.LoadError()};
    ScriptRunHost host;
    const ScriptRunError e = rt.Call(rt.FindEntry("MAIN"), {}, &host);
    QStringList out = host.Printed;
    if (e.Status == ScriptRunStatus::rsAbsent) out << QStringLiteral("!absent");
    else if (e.Status != ScriptRunStatus::rsOk)
      out << QStringLiteral("!error %1 %2").arg(e.Line).arg(e.Kind);
    return out;
  }
};
