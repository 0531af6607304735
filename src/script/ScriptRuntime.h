#pragma once
// The runtime of the script dialect: runs the entry points of one compiled ScriptModule for one
// host object (one extra function, one LED effect instance).
//
// Life cycle: create, register the host routines (one table row each: upper-case name,
// declaration text, typed C++ callable), load a module (binds every host routine the module
// declares; a declared routine without an implementation makes the load fail and every entry
// point then counts as absent), find entry points, call them. The script's globals live as long
// as the loaded module; locals and Result are zeroed at every call.
//
// Every call runs under a deterministic budget with a wall-clock backstop checked every 1,024
// units and after every host routine that paid for a block of work. Units: one per statement,
// loop test and call, one more per 32 expression nodes a statement or loop test evaluates, and
// one per 64 bytes (8 cells) that any operation touches: copies, comparisons, searches, scans
// for blanks, conversions, texts passed to the host, case labels, frames and arrays zeroed or
// freed. Host routines pay for their own work at the same rates (ScriptHostCall::Charge). Work is paid for before it runs (a block of at
// most 256 bytes at a time), so an overrun stops a call before the work it could not pay for and
// UnitsUsed() stays within the budget, whatever the built-ins are given (only freeing what a
// call drops as it unwinds is counted without being refused). An overrun aborts the
// call in a way no script `try` can catch; three overruns in a row disable the runtime until a
// module is loaded again. Call depth, the native stack used by the interpreter
// and the memory held by strings and dynamic arrays are capped. Whatever a script does, Call
// returns: run-time errors come back as a ScriptRunError, never as an exception or a crash.
//
// A runtime is used by one thread at a time and must not be destroyed during a call.
#include "script/ScriptModule.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// One 8-byte storage cell (see ScriptModule.h).
union ScriptCell {
  int64_t I;
  double R;
  void* P;
};

// A view of an 8-bit (Windows-1252) text: a string argument as the script holds it, or a string
// result the runtime copies into the script (the bytes must live until the routine returns).
struct ScriptHostText {
  const char* Data = "";
  int64_t Size = 0;
};

// What a host routine sees of one call.
struct ScriptHostCall {
  void* Context = nullptr;      // the per-call host context given to ScriptRuntime::Call
  const ScriptCell* Args = nullptr;  // values (strings: 8-bit payloads, see HostString)
  ScriptCell* const* Refs = nullptr; // var parameters: the script variable's cell, else null
  ScriptCell Result{0};
  QByteArray ResultString;      // for String results (8-bit, Windows-1252)
  ScriptHostText ResultText;    // or a view of one, used when ResultIsText
  bool ResultIsText = false;

  // Pays `units` of the call's budget for work the routine is about to do, at the engine's own
  // rates (see ScriptRuntime). When the budget cannot pay, Charge returns false and the call into
  // the script stops: the routine returns at once without that work (and without any work
  // after it); its result and var parameters are then not used. A routine whose work grows with
  // the show pays before each piece of it.
  [[nodiscard]] bool Charge(int64_t units) {
    if (Stopped) return false;
    if (units <= 0) return true;
    Charged += units;
    if (ChargeHook && !ChargeHook(ChargeTarget, units)) Stopped = true;
    return !Stopped;
  }
  int64_t Charged = 0;  // units paid by this call so far
  bool Stopped = false;  // a charge was refused
  bool (*ChargeHook)(void*, int64_t) = nullptr;
  void* ChargeTarget = nullptr;
};

// Host-side conversions of one argument or result type.
namespace ScriptHostTypes {
QString StringArg(const ScriptCell& c);
QByteArray ByteStringArg(const ScriptCell& c);
ScriptHostText TextArg(const ScriptCell& c);  // no copy: valid while the call runs
template <typename T> struct Conv;
template <> struct Conv<int32_t> {
  static constexpr ScriptTypeKind Kind = stkInteger;
  static int32_t From(const ScriptCell& c) { return int32_t(c.I); }
  static void Set(ScriptHostCall& h, int32_t v) { h.Result.I = v; }
};
template <> struct Conv<uint8_t> {  // a Byte keeps its low 8 bits
  static constexpr ScriptTypeKind Kind = stkByte;
  static uint8_t From(const ScriptCell& c) { return uint8_t(c.I); }
  static void Set(ScriptHostCall& h, uint8_t v) { h.Result.I = v; }
};
template <> struct Conv<uint32_t> {
  static constexpr ScriptTypeKind Kind = stkCardinal;
  static uint32_t From(const ScriptCell& c) { return uint32_t(c.I); }
  static void Set(ScriptHostCall& h, uint32_t v) { h.Result.I = int64_t(v); }
};
template <> struct Conv<bool> {
  static constexpr ScriptTypeKind Kind = stkBoolean;
  static bool From(const ScriptCell& c) { return c.I != 0; }
  static void Set(ScriptHostCall& h, bool v) { h.Result.I = v ? 1 : 0; }
};
template <> struct Conv<float> {
  static constexpr ScriptTypeKind Kind = stkSingle;
  static float From(const ScriptCell& c) { return float(c.R); }
};
template <> struct Conv<QString> {
  static constexpr ScriptTypeKind Kind = stkString;
  static QString From(const ScriptCell& c) { return StringArg(c); }
  static void Set(ScriptHostCall& h, const QString& v);
};
template <> struct Conv<ScriptHostText> {  // a string without a copy or a conversion
  static constexpr ScriptTypeKind Kind = stkString;
  static ScriptHostText From(const ScriptCell& c) { return TextArg(c); }
  static void Set(ScriptHostCall& h, ScriptHostText v) {
    h.ResultText = v;
    h.ResultIsText = true;
  }
};
} // namespace ScriptHostTypes

// A bound host routine: the adapter plus the parameter kinds it expects, checked at load
// against the declaration the module was compiled with.
struct ScriptHostFunction {
  std::function<void(ScriptHostCall&)> Invoke;
  std::vector<ScriptTypeKind> ParamKinds;
  std::vector<bool> ParamVar;
  ScriptTypeKind ResultKind = stkNone;
};

namespace ScriptHostDetail {
// A routine takes the call's context (void*) or the whole call (ScriptHostCall&, to pay for its
// work) as its first parameter.
template <typename T> struct Sig;
template <typename C, typename R, typename... A> struct Sig<R (C::*)(void*, A...) const> {
  using Result = R;
  using Args = std::tuple<A...>;
  static constexpr bool WithCall = false;
};
template <typename C, typename R, typename... A> struct Sig<R (C::*)(void*, A...)> {
  using Result = R;
  using Args = std::tuple<A...>;
  static constexpr bool WithCall = false;
};
template <typename C, typename R, typename... A> struct Sig<R (C::*)(ScriptHostCall&, A...) const> {
  using Result = R;
  using Args = std::tuple<A...>;
  static constexpr bool WithCall = true;
};
template <typename C, typename R, typename... A> struct Sig<R (C::*)(ScriptHostCall&, A...)> {
  using Result = R;
  using Args = std::tuple<A...>;
  static constexpr bool WithCall = true;
};

template <bool WithCall> auto& FirstArg(ScriptHostCall& h) {
  if constexpr (WithCall) return h;
  else return h.Context;
}

template <typename A, typename V> void WriteBack(ScriptCell* ref, const V& v) {
  if constexpr (std::is_lvalue_reference_v<A> && std::is_integral_v<V>) {
    if (ref) ref->I = int64_t(v);
  } else {
    (void)ref;
    (void)v;
  }
}

template <bool WithCall, typename F, typename R, typename... A, size_t... I>
void Invoke(F& f, ScriptHostCall& h, std::index_sequence<I...>) {
  std::tuple<std::decay_t<A>...> vals{
      ScriptHostTypes::Conv<std::decay_t<A>>::From(h.Args[I])...};
  if constexpr (std::is_void_v<R>) {
    f(FirstArg<WithCall>(h), std::get<I>(vals)...);
  } else {
    ScriptHostTypes::Conv<std::decay_t<R>>::Set(h, f(FirstArg<WithCall>(h), std::get<I>(vals)...));
  }
  // var parameters: write the value back into the script's variable, unless the routine was
  // stopped by the budget before its work
  if (!h.Stopped) (WriteBack<A>(h.Refs[I], std::get<I>(vals)), ...);
}

template <bool WithCall, typename F, typename R, typename Tuple> struct Maker;
template <bool WithCall, typename F, typename R, typename... A> struct Maker<WithCall, F, R, std::tuple<A...>> {
  static ScriptHostFunction Make(F f) {
    ScriptHostFunction r;
    r.ParamKinds = {ScriptHostTypes::Conv<std::decay_t<A>>::Kind...};
    r.ParamVar = {std::is_lvalue_reference_v<A>...};
    if constexpr (!std::is_void_v<R>) r.ResultKind = ScriptHostTypes::Conv<std::decay_t<R>>::Kind;
    r.Invoke = [f](ScriptHostCall& h) mutable {
      Invoke<WithCall, F, R, A...>(f, h, std::index_sequence_for<A...>{});
    };
    return r;
  }
};
} // namespace ScriptHostDetail

// Wraps a typed callable `R (void* context, A...)` or `R (ScriptHostCall& call, A...)` with A
// among int32_t, uint8_t (Byte), uint32_t (Cardinal), bool, float (Single), QString,
// ScriptHostText and int32_t& (var Integer), and R void or one of int32_t, uint8_t, uint32_t,
// bool, QString, ScriptHostText.
template <typename F> ScriptHostFunction MakeScriptHostFunction(F f) {
  using S = ScriptHostDetail::Sig<decltype(&F::operator())>;
  return ScriptHostDetail::Maker<S::WithCall, F, typename S::Result, typename S::Args>::Make(std::move(f));
}

// One row of a host table.
struct ScriptHostRow {
  QByteArray UpperName;    // run-time name (upper case of the declared name)
  QByteArray Declaration;  // exact declaration text, as the compiler received it
  ScriptHostFunction Function;
};

// An argument of an entry-point call: Integer or String.
struct ScriptArg {
  ScriptArg(int32_t v) : IsString(false), Int(v) {}
  ScriptArg(const QString& s);
  ScriptArg(const char* s) : ScriptArg(QString::fromUtf8(s)) {}
  bool IsString;
  int32_t Int = 0;
  QByteArray Str;  // 8-bit
};

// rsBudget: the call used its whole unit budget; rsProcessorTime: it ran past its processor time
// (the backstop). Either stops the call; OverrunsToDisable of them in a row stop the runtime
// (rsDisabled) until a module is loaded again.
enum class ScriptRunStatus { rsOk, rsError, rsBudget, rsAbsent, rsDisabled, rsProcessorTime };

struct ScriptRunError {
  ScriptRunStatus Status = ScriptRunStatus::rsOk;
  QString Kind;   // "Division by zero", "Time budget exceeded", ...
  int32_t Line = 0, Column = 0;
  QString Routine;  // entry point called
  // "Time budget exceeded in ONEXECUTE at line 3, column 5"
  QString Formatted() const;
};

// The defaults keep one call under 5 ms on the build machine (bench_script_run: a plain loop
// runs about 65 million units a second, a loop calling the host about 20 million; the 128 x 128
// pixel loop takes about 49,000 units). The backstop counts the processor time of the thread that
// runs the call, never the time it waits for the processor: a render thread preempted on a busy
// machine does not stop a script that keeps within its units. A host on the UI thread may allow
// a longer backstop.
struct ScriptLimits {
  int64_t Units = 100000;                                                 // per call
  std::chrono::nanoseconds ProcessorTime = std::chrono::milliseconds(5);  // backstop per call
  int32_t MaxCallDepth = 256;
  int64_t MaxNativeStack = 1 << 20;   // bytes of native stack used by nested script calls
  int64_t MaxMemory = 16 << 20;       // strings, dynamic arrays, frames and globals
  int64_t MaxString = 1 << 20;        // one string
  int32_t OverrunsToDisable = 3;
};

class ScriptEngine;

class ScriptRuntime {
public:
  ScriptRuntime();
  ~ScriptRuntime();
  ScriptRuntime(const ScriptRuntime&) = delete;
  ScriptRuntime& operator=(const ScriptRuntime&) = delete;

  // Registers (or replaces) a host routine. Call before Load.
  void Register(ScriptHostRow row);
  void Register(const QByteArray& upperName, const QByteArray& declaration, ScriptHostFunction fn) {
    Register(ScriptHostRow{upperName, declaration, std::move(fn)});
  }
  const std::vector<ScriptHostRow>& Rows() const { return rows_; }

  // Loads and binds a module; false (with LoadError) when a declared host routine has no
  // implementation (or one of another shape). Globals are zeroed or initialised; the runtime
  // is enabled again. A null module unloads.
  bool Load(std::shared_ptr<const ScriptModule> module);
  bool Loaded() const;
  QString LoadError() const { return loadError_; }
  std::shared_ptr<const ScriptModule> Module() const;

  // The top-level routine of that upper-case name that can receive the arguments, or -1
  // (absent: not there, not loaded, or a failed load).
  int32_t FindEntry(const QByteArray& upperName, const std::vector<ScriptTypeId>& args = {}) const;

  // Runs an entry point. Never throws.
  ScriptRunError Call(int32_t entry, const std::vector<ScriptArg>& args = {},
                      void* context = nullptr);

  void SetLimits(const ScriptLimits& limits);
  const ScriptLimits& Limits() const;
  bool Disabled() const;
  // What stopped the runtime: rsBudget (the unit budget) or rsProcessorTime (the backstop);
  // rsOk while it is not stopped.
  ScriptRunStatus DisabledBy() const;
  int32_t ConsecutiveOverruns() const;
  int64_t UnitsUsed() const;     // by the last call
  int64_t MemoryInUse() const;   // bytes held by strings, arrays, frames and globals

private:
  std::vector<ScriptHostRow> rows_;
  QString loadError_;
  std::unique_ptr<ScriptEngine> engine_;
};
