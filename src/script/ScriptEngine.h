#pragma once
// The interpreter behind ScriptRuntime: walks the typed node tree of a ScriptModule.
// Internal to the runtime; hosts use ScriptRuntime. Its code: ScriptEngine.cpp (loading, budget,
// memory, frames, calls and the bridge to host routines), ScriptEngineEval.cpp (values,
// expressions and statements), ScriptEngineBuiltins.cpp (the built-in routines).
#include "script/ScriptRuntime.h"
#include "script/ScriptTextBlocks.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>
#include <vector>

class ScriptEngine {
public:
  ScriptEngine();
  ~ScriptEngine();

  bool Load(std::shared_ptr<const ScriptModule> module,
            std::vector<const ScriptHostFunction*> host, QString* error);
  void Unload();
  bool Loaded() const { return module_ != nullptr; }
  std::shared_ptr<const ScriptModule> Module() const { return module_; }
  ScriptRunError Call(int32_t entry, const std::vector<ScriptArg>& args, void* context);

  bool Disabled() const { return disabled_; }
  // The limit of the overrun that disabled it (rsBudget or rsProcessorTime).
  ScriptRunStatus DisabledBy() const { return disabledBy_; }
  int32_t Overruns() const { return overruns_; }
  int64_t UnitsUsed() const { return units_; }
  int64_t MemoryInUse() const { return memory_; }

  // The 8-bit text of a string cell; TextOf without a copy.
  static QByteArray StringOf(const ScriptCell& c);
  static ScriptHostText TextOf(const ScriptCell& c);

  ScriptLimits Limits;

  struct Str;  // reference-counted 8-bit string payload
  struct Arr;  // reference-counted dynamic array payload
  class StrRef;

private:
  // fStop: the budget ran out; it leaves every loop and routine like fExit, up to the call.
  enum Flow { fNormal, fBreak, fContinue, fExit, fStop };
  struct ManagedCell {
    int32_t Offset;
    bool IsArray;
    ScriptTypeId ElemType;  // arrays: element type
  };

  // budget. A charge is made before the work it pays for, so an overrun stops the call before
  // that work runs and UnitsUsed() never counts work that was not done. An overrun sets
  // stopped_ instead of throwing (a thrown object takes a heap block, and a script stopped by
  // its budget every cycle must not allocate): from then on every charge is refused, every
  // statement and loop returns fStop, and nothing the script can see is written any more, so
  // the call unwinds on its own to Call.
  void Tick(int64_t n = 1) {
    units_ += n;
    if (units_ >= nextCheck_) CheckBudget(n);
  }
  // Work that grows with its input: one unit per 64 bytes (or 8 cells) touched. Bytes below a
  // unit carry over to the next charge, so many small operations add up as one large one.
  void ChargeBytes(int64_t bytes) {
    bytes_ += bytes;
    if (bytes_ >= 64) {
      const int64_t units = bytes_ >> 6;
      bytes_ &= 63;
      Tick(units);
    }
  }
  void CheckBudget(int64_t pending);
  // The call ran out: of its units (rsBudget) or its processor time (rsProcessorTime).
  void Stop(ScriptRunStatus why = ScriptRunStatus::rsBudget);
  // Whether the calling thread has used up the call's processor time.
  bool PastProcessorTime() const;
  // A statement's units: one, plus one per 32 expression nodes it evaluates, so a
  // statement with an enormous expression is not as cheap as a small one.
  int64_t StatementUnits(int32_t n) const { return 1 + (weight_[size_t(n)] >> 5); }
  void ComputeWeights();
  // Byte-wise comparison (optionally ignoring ASCII letter case) that pays for the bytes it
  // reads, block by block before reading them: the difference of the first unequal bytes, or
  // of the lengths when one text starts the other.
  int64_t CompareCharged(const char* a, int64_t al, const char* b, int64_t bl, bool ignoreCase);
  // 1-based position of the first occurrence of the needle, 0 when absent; pays for every byte
  // it reads (at most one block after reading it), so no texts can make it outrun the budget.
  int64_t FindCharged(const char* hay, int64_t hl, const char* needle, int64_t nl);
  [[noreturn]] void Fail(const char* kind, int32_t node);

  // memory
  Str* NewStr(int64_t len, int32_t node);
  Arr* NewArr(int64_t len, ScriptTypeId elem, int32_t node);
  void Release(void* p, bool isArray);
  void ReleaseCells(ScriptCell* c, ScriptTypeId t);
  void CopyCells(ScriptCell* dst, const ScriptCell* src, ScriptTypeId t);  // dst owned
  void AddRefCells(ScriptCell* c, ScriptTypeId t);
  const std::vector<ManagedCell>& Managed(ScriptTypeId t);

  // frames
  struct FrameMark {
    size_t Chunk;
    int64_t Top;
  };
  ScriptCell* PushFrame(int32_t cells, int32_t node, FrameMark& mark);
  void PopFrame(const FrameMark& mark);

  // evaluation
  int64_t EvalI(int32_t n);
  double EvalF(int32_t n);
  StrRef EvalS(int32_t n);
  void EvalSet(int32_t n, uint64_t out[4]);
  void EvalInto(int32_t n, ScriptCell* out);  // any type; out receives an owned value
  ScriptCell* Place(int32_t n);
  int64_t LoadOrdinal(int32_t place);
  void StoreOrdinal(int32_t place, int64_t v);
  int64_t Wrap(ScriptTypeId t, int64_t v) const;
  double Real(double v, int32_t n);
  int64_t ToInt64(double v, int32_t n);
  Flow Exec(int32_t n);
  Flow ExecList(int32_t listOff, int32_t count);
  void StoreValue(ScriptCell* dst, ScriptTypeId t, int32_t value);  // assign a value node
  void EvalDiscard(int32_t n);
  int32_t L(int32_t listOff, int32_t i) const { return m_->Lists[size_t(listOff + i)]; }
  const ScriptNode& N(int32_t n) const { return m_->Nodes[size_t(n)]; }
  Str* Chars(const char* a, int64_t alen, const char* b, int64_t blen, int32_t n);
  void Assign(int32_t n);
  void CallScript(int32_t n, ScriptCell* result);
  void CallHost(int32_t n, ScriptCell* result);
  static bool ChargeHost(void* engine, int64_t units);
  void Builtin(int32_t n, ScriptCell* result);
  void StrResult(ScriptCell* result, const QByteArray& s, int32_t n);

  std::shared_ptr<const ScriptModule> module_;
  const ScriptModule* m_ = nullptr;
  std::vector<const ScriptHostFunction*> host_;
  std::vector<ScriptCell> globals_;
  std::vector<std::vector<ManagedCell>> managed_;
  std::vector<bool> managedDone_;
  std::vector<ScriptCell*> display_;
  // Frame stack: chunks that never move, so addresses of variables stay valid.
  std::vector<std::unique_ptr<ScriptCell[]>> chunks_;
  std::vector<int64_t> chunkSize_;
  size_t chunk_ = 0;
  int64_t top_ = 0;
  int64_t memory_ = 0;
  int64_t units_ = 0, nextCheck_ = 0, limit_ = 0;
  int64_t bytes_ = 0;  // bytes touched that have not made a whole unit yet
  bool releasePaid_ = false;  // the next array release was paid for in advance
  std::vector<int32_t> weight_;  // per node: expression nodes evaluated by it (see ComputeWeights)
  // The calling thread's processor time (ThreadProcessorNs) at which the call stops, and the
  // units at which that is looked at next (the clock costs a system call: every few thousand
  // units, which the backstop's milliseconds hold many times over).
  static constexpr int64_t kTimeCheckUnits = 4096;
  int64_t processorDeadlineNs_ = 0;
  int64_t nextTimeCheck_ = 0;
  int32_t depth_ = 0;
  const char* stackBase_ = nullptr;
  bool disabled_ = false;
  ScriptRunStatus disabledBy_ = ScriptRunStatus::rsBudget;
  int32_t overruns_ = 0;
  void* context_ = nullptr;
  ScriptCell* frame_ = nullptr;  // frame of the routine being run
  int32_t routine_ = -1;
  int32_t stmt_ = -1;  // statement being run (for the place of an overrun)
  bool stopped_ = false;  // the budget ran out: the call is unwinding (see Tick)
  ScriptRunStatus stoppedBy_ = ScriptRunStatus::rsBudget;  // which limit
  int32_t stopAt_ = -1;   // the statement that was running when it ran out
  std::vector<Str*> constStrs_;  // the module's string constants, one reference each
  TScriptTextBlocks strBlocks_;  // string payloads, reused once the script dropped them
  std::vector<QString> routineNames_;  // per routine: the name a call reports
  std::vector<Arr*>* pins_ = nullptr;  // while evaluating var arguments: arrays to keep alive
  // The pinned arrays of the host calls being prepared, one list per nesting level (an argument
  // can call the host again), kept between calls so that a call allocates nothing.
  std::vector<std::unique_ptr<std::vector<Arr*>>> hostPins_;
  int32_t hostDepth_ = 0;
  friend struct FrameGuard;
};
