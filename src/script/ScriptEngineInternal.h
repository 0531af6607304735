#pragma once
// The engine's own pieces that its source files share: the exceptions a call unwinds with, the
// payload headers of strings and arrays, and the owned string reference. Internal to the engine.
#include "script/ScriptEngine.h"

#include <cstdint>

namespace ScriptEngineDetail {
// A script run-time error: the call aborts unless a script `try` catches it.
struct ScriptFault {
  const char* Kind;
  int32_t Node;
};
// A run-time error met while a call stopped by its budget unwinds (a value computed after the
// stop means nothing): the stop is the call's outcome. Never caught by script code.
struct ScriptAbort {
  int32_t Node;
};
constexpr int64_t kStrHeader = 16;
constexpr int64_t kArrHeader = 24;
constexpr int64_t kChunkCells = 1 << 14;
// Scans and comparisons charge for their bytes in blocks of this size, before reading them.
constexpr int64_t kScanBlock = 256;
// A candidate of a search costs as much as reading this many bytes, whatever its length (found
// with bench_script_run: a text of one repeated letter gives a candidate at every byte).
constexpr int64_t kCandidateBytes = 16;
} // namespace ScriptEngineDetail

// Payload headers; the characters or cells follow the header in the same allocation.
struct ScriptEngine::Str {
  int32_t Refs;
  int32_t Len;
  char* Data() { return reinterpret_cast<char*>(this + 1); }
  const char* Data() const { return reinterpret_cast<const char*>(this + 1); }
};
struct ScriptEngine::Arr {
  int32_t Refs;
  int32_t Len;
  int32_t ElemCells;
  ScriptTypeId Elem;
  ScriptCell* Data() { return reinterpret_cast<ScriptCell*>(this + 1); }
};
static_assert(sizeof(ScriptEngine::Str) == 8 && sizeof(ScriptEngine::Arr) == 16);

// An owned reference to a string payload (null = '').
class ScriptEngine::StrRef {
public:
  StrRef(ScriptEngine* e, Str* s, bool addRef) : e_(e), s_(s) {
    if (s_ && addRef) ++s_->Refs;
  }
  StrRef(StrRef&& o) noexcept : e_(o.e_), s_(o.s_) { o.s_ = nullptr; }
  StrRef(const StrRef&) = delete;
  StrRef& operator=(const StrRef&) = delete;
  StrRef& operator=(StrRef&&) = delete;
  ~StrRef() {
    if (s_) e_->Release(s_, false);
  }
  Str* Take() {
    Str* s = s_;
    s_ = nullptr;
    return s;
  }
  Str* Get() const { return s_; }
  const char* Data() const { return s_ ? s_->Data() : ""; }
  int64_t Len() const { return s_ ? s_->Len : 0; }
  QByteArray Bytes() const { return QByteArray(Data(), qsizetype(Len())); }

private:
  ScriptEngine* e_;
  Str* s_;
};
