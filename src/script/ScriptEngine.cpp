#include "script/ScriptEngine.h"

#include "script/ScriptFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <new>

namespace {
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
} // namespace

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

ScriptEngine::ScriptEngine() = default;

ScriptEngine::~ScriptEngine() { Unload(); }

QByteArray ScriptEngine::StringOf(const ScriptCell& c) {
  const Str* s = static_cast<const Str*>(c.P);
  return s ? QByteArray(s->Data(), s->Len) : QByteArray();
}

ScriptHostText ScriptEngine::TextOf(const ScriptCell& c) {
  const Str* s = static_cast<const Str*>(c.P);
  return s ? ScriptHostText{s->Data(), s->Len} : ScriptHostText{};
}

// ---------------------------------------------------------------------------------------------
// Loading

bool ScriptEngine::Load(std::shared_ptr<const ScriptModule> module,
                        std::vector<const ScriptHostFunction*> host, QString* error) {
  Unload();
  m_ = module.get();
  managed_.assign(m_->Types.size(), {});
  managedDone_.assign(m_->Types.size(), false);
  display_.assign(size_t(kMaxNesting + 2), nullptr);
  const int64_t globalBytes = int64_t(m_->GlobalCells) * 8;
  if (globalBytes > Limits.MaxMemory) {
    *error = QStringLiteral("The script's variables need more than the memory allowed");
    m_ = nullptr;
    return false;
  }
  module_ = std::move(module);
  host_ = std::move(host);
  // The names a call reports, made once so that a call allocates nothing for them.
  routineNames_.clear();
  routineNames_.reserve(m_->Routines.size());
  for (const ScriptRoutine& r : m_->Routines) routineNames_.push_back(QString::fromLatin1(r.UpperName));
  ComputeWeights();
  globals_.assign(size_t(m_->GlobalCells), ScriptCell{0});
  memory_ = globalBytes;
  for (int64_t c : chunkSize_) memory_ += c * 8;
  units_ = 0;
  bytes_ = 0;
  limit_ = int64_t(1) << 62;  // loading is bounded by the module's size
  nextCheck_ = limit_;
  deadline_ = std::chrono::steady_clock::now() + std::chrono::hours(1);
  stopped_ = false;
  try {
  for (const QByteArray& s : m_->Strings) {
    Str* p = nullptr;
    if (!s.isEmpty()) {
      p = NewStr(s.size(), -1);
      std::memcpy(p->Data(), s.constData(), size_t(s.size()));
    }
    constStrs_.push_back(p);
  }
  disabled_ = false;
  overruns_ = 0;
  // Initialised globals (constant initialisers only).
    frame_ = nullptr;
    routine_ = -1;
    for (size_t g = 0; g < m_->GlobalInits.size(); ++g) {
      const int32_t init = m_->GlobalInits[g];
      if (init < 0) continue;
      StoreValue(&globals_[size_t(m_->GlobalSlots[g])], m_->GlobalTypes[g], init);
    }
  } catch (...) {
    *error = QStringLiteral("A global variable could not be initialised");
    Unload();
    return false;
  }
  return true;
}

void ScriptEngine::Unload() {
  if (!m_) return;
  for (size_t g = 0; g < m_->GlobalTypes.size(); ++g)
    ReleaseCells(&globals_[size_t(m_->GlobalSlots[g])], m_->GlobalTypes[g]);
  for (Str* s : constStrs_)
    if (s) Release(s, false);
  constStrs_.clear();
  routineNames_.clear();
  globals_.clear();
  host_.clear();
  m_ = nullptr;
  module_.reset();
  memory_ = 0;
  for (int64_t s : chunkSize_) memory_ += s * 8;
}

// Children are added before their parent, so one pass in node order sees every child's
// weight before the parent needs it. A statement's weight counts its own expressions only
// (nested statements are paid for when they run); an expression's counts its whole tree.
void ScriptEngine::ComputeWeights() {
  const std::vector<ScriptNode>& nodes = m_->Nodes;
  weight_.assign(nodes.size(), 0);
  for (size_t i = 0; i < nodes.size(); ++i) {
    const ScriptNode& x = nodes[i];
    int64_t w = 0;
    const auto add = [&](int32_t k) {
      if (k >= 0 && size_t(k) < i) w += weight_[size_t(k)];
    };
    const auto addList = [&](int32_t off, int32_t count) {
      for (int32_t j = 0; j < count; ++j)
        if (off >= 0 && size_t(off + j) < m_->Lists.size()) add(m_->Lists[size_t(off + j)]);
    };
    using O = ScriptOp;
    switch (x.Op) {
      case O::opConstInt: case O::opConstReal: case O::opConstStr: case O::opGlobalVar:
      case O::opLocalVar: case O::opOuterVar: case O::opLocalRef: case O::opOuterRef:
      case O::opBlock: case O::opCaseArm: case O::opBreak: case O::opContinue:
      case O::opTryExcept: case O::opTryFinally:
        break;
      case O::opField: case O::opLoad: case O::opIntToReal: case O::opToSingle:
      case O::opCharToStr: case O::opRetype: case O::opNarrowU8: case O::opNarrowI8:
      case O::opNarrowU16: case O::opNarrowI16: case O::opNarrowI32: case O::opNarrowU32:
      case O::opNeg32: case O::opNegU32: case O::opNeg64: case O::opNot32: case O::opNotU32:
      case O::opNot64: case O::opNegF: case O::opNotB: case O::opExprStmt: case O::opIf:
      case O::opWhile: case O::opRepeat: case O::opCase: case O::opExit:
        add(x.A);
        break;
      case O::opFor: add(x.A); add(x.B); add(x.C); break;
      case O::opSetBuild: case O::opCallScript: case O::opCallHost: case O::opBuiltin:
        addList(x.B, x.C);
        break;
      default:  // operators, indexing and assignment: A and B
        add(x.A);
        add(x.B);
        break;
    }
    const bool statement = x.Op >= O::opBlock;
    weight_[i] = int32_t(std::min<int64_t>(w + (statement ? 0 : 1), INT32_MAX));
  }
}

// ---------------------------------------------------------------------------------------------
// Budget, errors, memory

void ScriptEngine::CheckBudget(int64_t pending) {
  if (stopped_ || units_ > limit_) {
    units_ -= pending;  // the work this charge was for does not run
    Stop();
    return;
  }
  nextCheck_ = std::min(units_ + 1024, limit_ + 1);
  if (std::chrono::steady_clock::now() > deadline_) Stop();
}

void ScriptEngine::Stop() {
  if (stopped_) return;
  stopped_ = true;
  stopAt_ = stmt_;
  // Every later charge comes to CheckBudget, which refuses it.
  nextCheck_ = std::numeric_limits<int64_t>::min();
}

void ScriptEngine::Fail(const char* kind, int32_t node) {
  if (stopped_) throw ScriptAbort{stopAt_};
  throw ScriptFault{kind, node >= 0 ? node : stmt_};
}

ScriptEngine::Str* ScriptEngine::NewStr(int64_t len, int32_t node) {
  if (len <= 0 || stopped_) return nullptr;
  if (len > Limits.MaxString) Fail("String too long", node);
  const int64_t bytes = kStrHeader + len;
  if (memory_ + bytes > Limits.MaxMemory) Fail("Out of memory", node);
  ChargeBytes(len);
  if (stopped_) return nullptr;
  Str* s = static_cast<Str*>(strBlocks_.Take(int64_t(sizeof(Str)), len));
  if (!s) Fail("Out of memory", node);
  s->Refs = 1;
  s->Len = int32_t(len);
  memory_ += bytes;
  return s;
}

ScriptEngine::Arr* ScriptEngine::NewArr(int64_t len, ScriptTypeId elem, int32_t node) {
  if (len <= 0 || stopped_) return nullptr;
  const int64_t cells = m_->TypeOf(elem).Cells;
  if (len > (Limits.MaxMemory / 8) / std::max<int64_t>(cells, 1)) Fail("Out of memory", node);
  const int64_t bytes = kArrHeader + len * cells * 8;
  if (memory_ + bytes > Limits.MaxMemory) Fail("Out of memory", node);
  ChargeBytes(len * cells * 8);
  if (stopped_) return nullptr;
  Arr* a = static_cast<Arr*>(std::calloc(1, size_t(bytes)));
  if (!a) Fail("Out of memory", node);
  a->Refs = 1;
  a->Len = int32_t(len);
  a->ElemCells = int32_t(cells);
  a->Elem = elem;
  memory_ += bytes;
  return a;
}

void ScriptEngine::Release(void* p, bool isArray) {
  if (!p) return;
  if (isArray) {
    Arr* a = static_cast<Arr*>(p);
    if (--a->Refs > 0) return;
    if (m_ && m_->TypeOf(a->Elem).Managed) {
      // A release may run in a destructor and so never aborts; the next check sees the units.
      if (!releasePaid_) units_ += (int64_t(a->Len) * a->ElemCells) >> 3;
      releasePaid_ = false;
      for (int32_t i = 0; i < a->Len; ++i) ReleaseCells(a->Data() + int64_t(i) * a->ElemCells, a->Elem);
    }
    memory_ -= kArrHeader + int64_t(a->Len) * a->ElemCells * 8;
    std::free(a);
  } else {
    Str* s = static_cast<Str*>(p);
    if (--s->Refs > 0) return;
    memory_ -= kStrHeader + s->Len;
    strBlocks_.Give(s, s->Len);
  }
}

const std::vector<ScriptEngine::ManagedCell>& ScriptEngine::Managed(ScriptTypeId t) {
  std::vector<ManagedCell>& out = managed_[size_t(t)];
  if (managedDone_[size_t(t)]) return out;
  managedDone_[size_t(t)] = true;
  const ScriptType& ty = m_->TypeOf(t);
  if (!ty.Managed) return out;
  switch (ty.Kind) {
    case stkString: out.push_back({0, false, -1}); break;
    case stkDynArray: out.push_back({0, true, ty.Base}); break;
    case stkRecord:
      for (const ScriptField& f : ty.Fields)
        for (const ManagedCell& c : Managed(f.Type))
          out.push_back({c.Offset + f.Offset, c.IsArray, c.ElemType});
      break;
    case stkStaticArray: {
      const std::vector<ManagedCell> inner = Managed(ty.Base);
      const int32_t cells = m_->TypeOf(ty.Base).Cells;
      for (int64_t i = 0; i <= ty.High - ty.Low; ++i)
        for (const ManagedCell& c : inner)
          out.push_back({int32_t(c.Offset + i * cells), c.IsArray, c.ElemType});
      break;
    }
    default: break;
  }
  return managed_[size_t(t)];
}

void ScriptEngine::ReleaseCells(ScriptCell* c, ScriptTypeId t) {
  if (!m_->TypeOf(t).Managed) return;
  for (const ManagedCell& mc : Managed(t)) {
    void* p = c[mc.Offset].P;
    c[mc.Offset].P = nullptr;
    Release(p, mc.IsArray);
  }
}

void ScriptEngine::AddRefCells(ScriptCell* c, ScriptTypeId t) {
  if (!m_->TypeOf(t).Managed) return;
  for (const ManagedCell& mc : Managed(t)) {
    void* p = c[mc.Offset].P;
    if (!p) continue;
    if (mc.IsArray) ++static_cast<Arr*>(p)->Refs;
    else ++static_cast<Str*>(p)->Refs;
  }
}

void ScriptEngine::CopyCells(ScriptCell* dst, const ScriptCell* src, ScriptTypeId t) {
  if (dst == src) return;
  const int32_t cells = m_->TypeOf(t).Cells;
  ChargeBytes(int64_t(cells) * 8);
  if (stopped_) return;
  AddRefCells(const_cast<ScriptCell*>(src), t);
  ReleaseCells(dst, t);
  std::memmove(dst, src, size_t(cells) * 8);
}

ScriptCell* ScriptEngine::PushFrame(int32_t cells, int32_t node, FrameMark& mark) {
  if (cells <= 0) cells = 1;
  ChargeBytes(int64_t(cells) * 8);  // the frame is zeroed, and released at the end
  if (stopped_) return nullptr;
  mark = {chunk_, top_};
  if (chunks_.empty() || top_ + cells > chunkSize_[chunk_]) {
    // A frame never spans chunks: use the next chunk, replacing it when it is too small
    // (every chunk above the current one is free).
    const size_t next = chunks_.empty() ? 0 : chunk_ + 1;
    if (next >= chunks_.size() || chunkSize_[next] < cells) {
      const int64_t size = std::max<int64_t>(kChunkCells, cells);
      const int64_t old = next < chunks_.size() ? chunkSize_[next] : 0;
      if (memory_ - old * 8 + size * 8 > Limits.MaxMemory) Fail("Stack overflow", node);
      std::unique_ptr<ScriptCell[]> c(new (std::nothrow) ScriptCell[size_t(size)]);
      if (!c) Fail("Out of memory", node);
      memory_ += (size - old) * 8;
      if (next < chunks_.size()) {
        chunks_[next] = std::move(c);
        chunkSize_[next] = size;
      } else {
        chunks_.push_back(std::move(c));
        chunkSize_.push_back(size);
      }
    }
    chunk_ = next;
    top_ = 0;
  }
  ScriptCell* f = chunks_[chunk_].get() + top_;
  top_ += cells;
  std::memset(static_cast<void*>(f), 0, size_t(cells) * 8);
  return f;
}

void ScriptEngine::PopFrame(const FrameMark& mark) {
  chunk_ = mark.Chunk;
  top_ = mark.Top;
}

// ---------------------------------------------------------------------------------------------
// Values

int64_t ScriptEngine::Wrap(ScriptTypeId t, int64_t v) const {
  const ScriptType& ty = m_->TypeOf(t);
  switch (ty.Kind) {
    case stkByte: case stkChar: return v & 0xFF;
    case stkShortInt: return int8_t(uint8_t(v));
    case stkWord: return v & 0xFFFF;
    case stkSmallInt: return int16_t(uint16_t(v));
    case stkInteger: return int32_t(uint32_t(v));
    case stkCardinal: return int64_t(uint32_t(v));
    case stkBoolean: return v != 0 ? 1 : 0;
    case stkSubrange: return ty.Base >= 0 ? Wrap(ty.Base, v) : v;
    default: return v;
  }
}

double ScriptEngine::Real(double v, int32_t n) {
  if (std::isnan(v)) Fail("Invalid floating point operation", n);
  if (std::isinf(v)) Fail("Floating point overflow", n);
  return v;
}

int64_t ScriptEngine::ToInt64(double v, int32_t n) {
  if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0))
    Fail("Invalid floating point operation", n);
  return int64_t(v);
}

ScriptEngine::Str* ScriptEngine::Chars(const char* a, int64_t alen, const char* b, int64_t blen,
                                       int32_t n) {
  Str* s = NewStr(alen + blen, n);
  if (!s) return nullptr;
  if (alen) std::memcpy(s->Data(), a, size_t(alen));
  if (blen) std::memcpy(s->Data() + alen, b, size_t(blen));
  return s;
}

void ScriptEngine::StrResult(ScriptCell* result, const QByteArray& s, int32_t n) {
  result->P = Chars(s.constData(), s.size(), nullptr, 0, n);
}

ScriptCell* ScriptEngine::Place(int32_t n) {
  const ScriptNode& x = N(n);
  switch (x.Op) {
    case ScriptOp::opGlobalVar: return &globals_[size_t(x.A)];
    case ScriptOp::opLocalVar: return frame_ + x.A;
    case ScriptOp::opOuterVar: return display_[size_t(x.A)] + x.B;
    case ScriptOp::opLocalRef: return static_cast<ScriptCell*>(frame_[x.A].P);
    case ScriptOp::opOuterRef: return static_cast<ScriptCell*>(display_[size_t(x.A)][x.B].P);
    case ScriptOp::opIndex: {
      int64_t i = EvalI(x.B) - x.I;
      ScriptCell* base = Place(x.A);
      if (i < 0 || i >= x.D) {
        if (!stopped_) Fail("Index out of range", n);
        i = 0;  // after a stop the index means nothing and no one writes through the place
      }
      return base + i * x.C;
    }
    case ScriptOp::opDynIndex: {
      int64_t i = EvalI(x.B);
      ScriptCell* base = Place(x.A);
      Arr* a = static_cast<Arr*>(base->P);
      if (!a || i < 0 || i >= a->Len) {
        if (!a || !stopped_) Fail("Index out of range", n);
        i = 0;
      }
      if (pins_) {
        ++a->Refs;
        pins_->push_back(a);
      }
      return a->Data() + i * x.C;
    }
    case ScriptOp::opField: return Place(x.A) + x.C;
    default: break;
  }
  Fail("Invalid variable", n);
}

int64_t ScriptEngine::LoadOrdinal(int32_t place) {
  const ScriptNode& x = N(place);
  if (x.Op == ScriptOp::opStrIndex) {
    const int64_t i = EvalI(x.B);
    const Str* s = static_cast<const Str*>(Place(x.A)->P);
    if (!s || i < 1 || i > s->Len) {
      if (stopped_) return 0;
      Fail("Index out of range", place);
    }
    return uint8_t(s->Data()[i - 1]);
  }
  return Place(place)->I;
}

void ScriptEngine::StoreOrdinal(int32_t place, int64_t v) {
  const ScriptNode& x = N(place);
  if (x.Op == ScriptOp::opStrIndex) {
    const int64_t i = EvalI(x.B);
    ScriptCell* c = Place(x.A);
    if (stopped_) return;
    Str* s = static_cast<Str*>(c->P);
    if (!s || i < 1 || i > s->Len) Fail("Index out of range", place);
    if (s->Refs > 1) {  // copy on write
      Str* u = Chars(s->Data(), s->Len, nullptr, 0, place);
      if (stopped_) return;
      Release(s, false);
      c->P = s = u;
    }
    s->Data()[i - 1] = char(uint8_t(v));
    return;
  }
  ScriptCell* c = Place(place);
  if (!stopped_) c->I = v;
}

namespace {
// ASCII upper case of every byte (the dialect's UpperCase leaves other bytes alone).
struct FoldTable {
  uint8_t Up[256];
  constexpr FoldTable() : Up() {
    for (int c = 0; c < 256; ++c) Up[c] = uint8_t(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
};
constexpr FoldTable kFold;
int64_t S32(uint64_t v) { return int32_t(uint32_t(v)); }
int64_t U32(uint64_t v) { return int64_t(uint32_t(v)); }
} // namespace

int64_t ScriptEngine::CompareCharged(const char* a, int64_t al, const char* b, int64_t bl,
                                     bool ignoreCase) {
  const int64_t m = std::min(al, bl);
  for (int64_t off = 0; off < m; off += kScanBlock) {
    const int64_t len = std::min(kScanBlock, m - off);
    ChargeBytes(len);
    if (stopped_) return 0;
    if (!ignoreCase && std::memcmp(a + off, b + off, size_t(len)) == 0) continue;
    for (int64_t i = off; i < off + len; ++i) {
      const uint8_t ca = ignoreCase ? kFold.Up[uint8_t(a[i])] : uint8_t(a[i]);
      const uint8_t cb = ignoreCase ? kFold.Up[uint8_t(b[i])] : uint8_t(b[i]);
      if (ca != cb) return int64_t(ca) - int64_t(cb);
    }
  }
  return al - bl;
}

int64_t ScriptEngine::FindCharged(const char* hay, int64_t hl, const char* needle, int64_t nl) {
  if (nl <= 0 || nl > hl) return 0;
  // Candidates by the needle's first byte, each checked block by block: the work is the bytes
  // charged (at most one block ahead), whatever the texts; a general search routine may take
  // time quadratic in them.
  const int64_t last = hl - nl;  // last possible start
  for (int64_t i = 0; i <= last;) {
    const int64_t span = std::min(kScanBlock, last - i + 1);
    const void* p = std::memchr(hay + i, needle[0], size_t(span));
    if (!p) {
      ChargeBytes(span);
      if (stopped_) return 0;
      i += span;
      continue;
    }
    const int64_t at = static_cast<const char*>(p) - hay;
    ChargeBytes(at - i + 1 + kCandidateBytes);
    bool match = !stopped_;
    for (int64_t k = 1; k < nl && match; k += kScanBlock) {
      const int64_t len = std::min(kScanBlock, nl - k);
      ChargeBytes(len);
      match = !stopped_ && std::memcmp(hay + at + k, needle + k, size_t(len)) == 0;
    }
    if (match) return at + 1;
    if (stopped_) return 0;
    i = at + 1;
  }
  return 0;
}

int64_t ScriptEngine::EvalI(int32_t n) {
  const ScriptNode& x = N(n);
  using O = ScriptOp;
  switch (x.Op) {
    case O::opConstInt: return x.I;
    case O::opLoad: return LoadOrdinal(x.A);
    case O::opStrCharAt: {
      StrRef s = EvalS(x.A);
      const int64_t i = EvalI(x.B);
      if (i < 1 || i > s.Len()) {
        if (stopped_) return 0;
        Fail("Index out of range", n);
      }
      return uint8_t(s.Data()[i - 1]);
    }
    case O::opRetype: return EvalI(x.A);
    case O::opNarrowU8: return EvalI(x.A) & 0xFF;
    case O::opNarrowI8: return int8_t(uint8_t(EvalI(x.A)));
    case O::opNarrowU16: return EvalI(x.A) & 0xFFFF;
    case O::opNarrowI16: return int16_t(uint16_t(EvalI(x.A)));
    case O::opNarrowI32: return S32(uint64_t(EvalI(x.A)));
    case O::opNarrowU32: return U32(uint64_t(EvalI(x.A)));
    case O::opNeg32: return S32(0 - uint64_t(EvalI(x.A)));
    case O::opNegU32: return U32(0 - uint64_t(EvalI(x.A)));
    case O::opNeg64: return int64_t(0 - uint64_t(EvalI(x.A)));
    case O::opNot32: return S32(~uint64_t(EvalI(x.A)));
    case O::opNotU32: return U32(~uint64_t(EvalI(x.A)));
    case O::opNot64: return int64_t(~uint64_t(EvalI(x.A)));
    case O::opNotB: return EvalI(x.A) ? 0 : 1;
    case O::opAndB: return EvalI(x.A) ? (EvalI(x.B) ? 1 : 0) : 0;
    case O::opOrB: return EvalI(x.A) ? 1 : (EvalI(x.B) ? 1 : 0);
    case O::opXorB: {
      const bool a = EvalI(x.A) != 0;
      return (a != (EvalI(x.B) != 0)) ? 1 : 0;
    }
    case O::opEqF: case O::opNeF: case O::opLtF: case O::opLeF: case O::opGtF: case O::opGeF: {
      const double a = EvalF(x.A), b = EvalF(x.B);
      switch (x.Op) {
        case O::opEqF: return a == b;
        case O::opNeF: return a != b;
        case O::opLtF: return a < b;
        case O::opLeF: return a <= b;
        case O::opGtF: return a > b;
        default: return a >= b;
      }
    }
    case O::opEqS: case O::opNeS: case O::opLtS: case O::opLeS: case O::opGtS: case O::opGeS: {
      StrRef a = EvalS(x.A);
      StrRef b = EvalS(x.B);
      const int64_t c = CompareCharged(a.Data(), a.Len(), b.Data(), b.Len(), false);
      switch (x.Op) {
        case O::opEqS: return c == 0;
        case O::opNeS: return c != 0;
        case O::opLtS: return c < 0;
        case O::opLeS: return c <= 0;
        case O::opGtS: return c > 0;
        default: return c >= 0;
      }
    }
    case O::opSetEq: case O::opSetNe: case O::opSetLe: case O::opSetGe: {
      uint64_t a[4], b[4];
      EvalSet(x.A, a);
      EvalSet(x.B, b);
      bool eq = true, le = true, ge = true;
      for (int i = 0; i < 4; ++i) {
        eq = eq && a[i] == b[i];
        le = le && (a[i] & ~b[i]) == 0;
        ge = ge && (b[i] & ~a[i]) == 0;
      }
      return x.Op == O::opSetEq ? eq : x.Op == O::opSetNe ? !eq : x.Op == O::opSetLe ? le : ge;
    }
    case O::opInSet: {
      const int64_t v = EvalI(x.A);
      uint64_t s[4];
      EvalSet(x.B, s);
      return v >= 0 && v < 256 && ((s[v >> 6] >> (v & 63)) & 1);
    }
    case O::opCallScript: case O::opCallHost: case O::opBuiltin: {
      ScriptCell r{0};
      if (x.Op == O::opCallScript) CallScript(n, &r);
      else if (x.Op == O::opCallHost) CallHost(n, &r);
      else Builtin(n, &r);
      return r.I;
    }
    default: break;
  }
  const int64_t a = EvalI(x.A);
  const int64_t b = EvalI(x.B);
  const uint64_t ua = uint64_t(a), ub = uint64_t(b);
  switch (x.Op) {
    case O::opAdd32: return S32(ua + ub);
    case O::opSub32: return S32(ua - ub);
    case O::opMul32: return S32(ua * ub);
    case O::opDiv32: case O::opMod32: {
      const int32_t ia = int32_t(ua), ib = int32_t(ub);
      if (ib == 0) {
        if (stopped_) return 0;
        Fail("Division by zero", n);
      }
      if (ib == -1) return x.Op == O::opDiv32 ? S32(0 - uint64_t(ia)) : 0;
      return x.Op == O::opDiv32 ? ia / ib : ia % ib;
    }
    case O::opAnd32: return S32(ua & ub);
    case O::opOr32: return S32(ua | ub);
    case O::opXor32: return S32(ua ^ ub);
    case O::opShl32: return S32(uint64_t(uint32_t(ua) << (ub & 31)));
    case O::opShr32: return S32(uint64_t(uint32_t(ua) >> (ub & 31)));
    case O::opAddU32: return U32(ua + ub);
    case O::opSubU32: return U32(ua - ub);
    case O::opMulU32: return U32(ua * ub);
    case O::opDivU32: case O::opModU32: {
      const uint32_t ia = uint32_t(ua), ib = uint32_t(ub);
      if (ib == 0) {
        if (stopped_) return 0;
        Fail("Division by zero", n);
      }
      return x.Op == O::opDivU32 ? ia / ib : ia % ib;
    }
    case O::opAndU32: return U32(ua & ub);
    case O::opOrU32: return U32(ua | ub);
    case O::opXorU32: return U32(ua ^ ub);
    case O::opShlU32: return U32(uint64_t(uint32_t(ua) << (ub & 31)));
    case O::opShrU32: return U32(uint64_t(uint32_t(ua) >> (ub & 31)));
    case O::opAdd64: return int64_t(ua + ub);
    case O::opSub64: return int64_t(ua - ub);
    case O::opMul64: return int64_t(ua * ub);
    case O::opDiv64: case O::opMod64: {
      if (b == 0) {
        if (stopped_) return 0;
        Fail("Division by zero", n);
      }
      if (b == -1) return x.Op == O::opDiv64 ? int64_t(0 - ua) : 0;
      return x.Op == O::opDiv64 ? a / b : a % b;
    }
    case O::opAnd64: return int64_t(ua & ub);
    case O::opOr64: return int64_t(ua | ub);
    case O::opXor64: return int64_t(ua ^ ub);
    case O::opShl64: return int64_t(ua << (ub & 63));
    case O::opShr64: return int64_t(ua >> (ub & 63));
    case O::opEqI: return a == b;
    case O::opNeI: return a != b;
    case O::opLtI: return a < b;
    case O::opLeI: return a <= b;
    case O::opGtI: return a > b;
    case O::opGeI: return a >= b;
    default: break;
  }
  Fail("Invalid operation", n);
}

double ScriptEngine::EvalF(int32_t n) {
  const ScriptNode& x = N(n);
  using O = ScriptOp;
  switch (x.Op) {
    case O::opConstReal: return x.R;
    case O::opConstInt: return double(x.I);
    case O::opLoad: return Place(x.A)->R;
    case O::opIntToReal: {
      const int64_t v = EvalI(x.A);
      return m_->TypeOf(N(x.A).Type).Kind == stkInt64 || true ? double(v) : double(v);
    }
    case O::opToSingle: return Real(double(float(EvalF(x.A))), n);
    case O::opNegF: return -EvalF(x.A);
    case O::opAddF: { const double a = EvalF(x.A); return Real(a + EvalF(x.B), n); }
    case O::opSubF: { const double a = EvalF(x.A); return Real(a - EvalF(x.B), n); }
    case O::opMulF: { const double a = EvalF(x.A); return Real(a * EvalF(x.B), n); }
    case O::opDivF: {
      const double a = EvalF(x.A), b = EvalF(x.B);
      if (b == 0) Fail(a == 0 ? "Invalid floating point operation" : "Division by zero", n);
      return Real(a / b, n);
    }
    case O::opCallScript: case O::opCallHost: case O::opBuiltin: {
      ScriptCell r{0};
      if (x.Op == O::opCallScript) CallScript(n, &r);
      else if (x.Op == O::opCallHost) CallHost(n, &r);
      else Builtin(n, &r);
      return r.R;
    }
    default: break;
  }
  if (m_->IsOrdinal(x.Type)) return double(EvalI(n));
  Fail("Invalid operation", n);
}

ScriptEngine::StrRef ScriptEngine::EvalS(int32_t n) {
  const ScriptNode& x = N(n);
  using O = ScriptOp;
  switch (x.Op) {
    case O::opConstStr: return StrRef(this, constStrs_[size_t(x.I)], true);
    case O::opLoad: {
      if (m_->TypeOf(x.Type).Kind == stkChar) break;
      return StrRef(this, static_cast<Str*>(Place(x.A)->P), true);
    }
    case O::opCharToStr: {
      const char c = char(uint8_t(EvalI(x.A)));
      return StrRef(this, Chars(&c, 1, nullptr, 0, n), false);
    }
    case O::opConcat: {
      StrRef a = EvalS(x.A);
      StrRef b = EvalS(x.B);
      if (b.Len() == 0) return a;
      if (a.Len() == 0) return b;
      return StrRef(this, Chars(a.Data(), a.Len(), b.Data(), b.Len(), n), false);
    }
    case O::opCallScript: case O::opCallHost: case O::opBuiltin: {
      ScriptCell r{0};
      if (x.Op == O::opCallScript) CallScript(n, &r);
      else if (x.Op == O::opCallHost) CallHost(n, &r);
      else Builtin(n, &r);
      return StrRef(this, static_cast<Str*>(r.P), false);
    }
    default: break;
  }
  if (m_->IsOrdinal(x.Type)) {  // a Char where a string is expected
    const char c = char(uint8_t(EvalI(n)));
    return StrRef(this, Chars(&c, 1, nullptr, 0, n), false);
  }
  Fail("Invalid operation", n);
}

void ScriptEngine::EvalSet(int32_t n, uint64_t out[4]) {
  const ScriptNode& x = N(n);
  using O = ScriptOp;
  switch (x.Op) {
    case O::opLoad: std::memcpy(out, Place(x.A), 32); return;
    case O::opSetBuild: {
      std::memset(out, 0, 32);
      for (int32_t i = 0; i < x.C; ++i) {
        const int32_t e = L(x.B, i);
        int64_t lo, hi;
        if (N(e).Op == O::opSetRange) {
          lo = EvalI(N(e).A);
          hi = EvalI(N(e).B);
        } else {
          lo = hi = EvalI(e);
        }
        lo = std::max<int64_t>(lo, 0);
        hi = std::min<int64_t>(hi, 255);
        // a range sets whole words at once, so its cost does not grow with its width
        for (int64_t w = lo >> 6; lo <= hi && w <= hi >> 6; ++w) {
          const int64_t a = std::max(lo, w * 64) & 63, b = std::min(hi, w * 64 + 63) & 63;
          out[w] |= (b - a == 63 ? ~uint64_t(0) : ((uint64_t(1) << (b - a + 1)) - 1)) << a;
        }
      }
      return;
    }
    case O::opSetUnion: case O::opSetDiff: case O::opSetInter: {
      uint64_t b[4];
      EvalSet(x.A, out);
      EvalSet(x.B, b);
      for (int i = 0; i < 4; ++i)
        out[i] = x.Op == O::opSetUnion ? out[i] | b[i] : x.Op == O::opSetDiff ? out[i] & ~b[i]
                                                                                : out[i] & b[i];
      return;
    }
    case O::opCallScript: {
      ScriptCell r[4] = {};
      CallScript(n, r);
      std::memcpy(out, r, 32);
      return;
    }
    default: break;
  }
  if (x.Op == O::opConstInt && x.Type >= 0 && m_->TypeOf(x.Type).Kind == stkSet) {
    std::memset(out, 0, 32);
    return;
  }
  Fail("Invalid operation", n);
}

void ScriptEngine::EvalInto(int32_t n, ScriptCell* out) {
  const ScriptNode& x = N(n);
  const ScriptType& t = m_->TypeOf(x.Type);
  switch (t.Kind) {
    case stkSingle: case stkDouble: out->R = EvalF(n); return;
    case stkString: out->P = EvalS(n).Take(); return;
    case stkSet: {
      uint64_t s[4];
      EvalSet(n, s);
      std::memcpy(out, s, 32);
      return;
    }
    case stkStaticArray: case stkRecord: case stkDynArray: break;
    default: out->I = EvalI(n); return;
  }
  if (x.Op == ScriptOp::opLoad) {
    const ScriptCell* src = Place(x.A);
    ChargeBytes(int64_t(t.Cells) * 8);
    std::memcpy(out, src, size_t(t.Cells) * 8);
    AddRefCells(out, x.Type);
    return;
  }
  if (x.Op == ScriptOp::opCallScript) return CallScript(n, out);
  if (x.Op == ScriptOp::opCallHost) return CallHost(n, out);
  if (x.Op == ScriptOp::opBuiltin) return Builtin(n, out);
  Fail("Invalid operation", n);
}

// Assigns the value of node `value` to the variable at dst of type t.
void ScriptEngine::StoreValue(ScriptCell* dst, ScriptTypeId t, int32_t value) {
  const ScriptType& ty = m_->TypeOf(t);
  if (!ty.Managed && ty.Cells == 1) {
    EvalInto(value, dst);
    return;
  }
  if (ty.Kind == stkString) {
    Str* s = EvalS(value).Take();
    if (ty.MaxLength > 0 && s && s->Len > ty.MaxLength) {
      Str* cut = Chars(s->Data(), ty.MaxLength, nullptr, 0, value);
      Release(s, false);
      s = cut;
    }
    void* old = dst->P;
    dst->P = s;
    Release(old, false);
    return;
  }
  ChargeBytes(int64_t(ty.Cells) * 8);
  std::vector<ScriptCell> tmp(size_t(ty.Cells), ScriptCell{0});
  EvalInto(value, tmp.data());
  if (stopped_) return ReleaseCells(tmp.data(), t);
  ReleaseCells(dst, t);
  std::memcpy(dst, tmp.data(), size_t(ty.Cells) * 8);
}

void ScriptEngine::Assign(int32_t n) {
  const ScriptNode& x = N(n);
  const ScriptType& ty = m_->TypeOf(x.Type);
  if (N(x.A).Op == ScriptOp::opStrIndex || (m_->IsOrdinal(x.Type) && ty.Cells == 1)) {
    const int64_t v = EvalI(x.B);
    if (!stopped_) StoreOrdinal(x.A, v);
    return;
  }
  switch (ty.Kind) {
    case stkSingle: case stkDouble: {
      const double v = EvalF(x.B);
      ScriptCell* dst = Place(x.A);
      if (!stopped_) dst->R = v;
      return;
    }
    case stkString: {
      StrRef v = EvalS(x.B);
      ScriptCell* dst = Place(x.A);
      if (stopped_) return;
      Str* s = v.Take();
      if (ty.MaxLength > 0 && s && s->Len > ty.MaxLength) {
        StrRef whole(this, s, false);
        s = Chars(whole.Data(), ty.MaxLength, nullptr, 0, n);
        if (stopped_) return;
      }
      void* old = dst->P;
      dst->P = s;
      Release(old, false);
      return;
    }
    case stkSet: {
      uint64_t s[4];
      EvalSet(x.B, s);
      ScriptCell* dst = Place(x.A);
      if (!stopped_) std::memcpy(dst, s, 32);
      return;
    }
    default: break;
  }
  if (N(x.B).Op == ScriptOp::opLoad) {
    // Both places are resolved with no script code running in between.
    ScriptCell* src = Place(N(x.B).A);
    ScriptCell* dst = Place(x.A);
    CopyCells(dst, src, x.Type);
    return;
  }
  ChargeBytes(int64_t(ty.Cells) * 8);
  std::vector<ScriptCell> tmp(size_t(ty.Cells), ScriptCell{0});
  EvalInto(x.B, tmp.data());
  ScriptCell* dst = Place(x.A);
  if (stopped_) return ReleaseCells(tmp.data(), x.Type);
  ReleaseCells(dst, x.Type);
  std::memcpy(dst, tmp.data(), size_t(ty.Cells) * 8);
}

void ScriptEngine::EvalDiscard(int32_t n) {
  const ScriptNode& x = N(n);
  const ScriptTypeId t = x.Type;
  if (t == tyNone || t < 0) {
    if (x.Op == ScriptOp::opCallScript) CallScript(n, nullptr);
    else if (x.Op == ScriptOp::opCallHost) CallHost(n, nullptr);
    else Builtin(n, nullptr);
    return;
  }
  ChargeBytes(int64_t(m_->TypeOf(t).Cells) * 8);
  std::vector<ScriptCell> tmp(size_t(m_->TypeOf(t).Cells), ScriptCell{0});
  EvalInto(n, tmp.data());
  ReleaseCells(tmp.data(), t);
}

// ---------------------------------------------------------------------------------------------
// Statements

ScriptEngine::Flow ScriptEngine::ExecList(int32_t listOff, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const Flow f = Exec(L(listOff, i));
    if (f != fNormal) return f;
  }
  return fNormal;
}

// Whenever the budget has stopped the call, Exec returns fStop.
ScriptEngine::Flow ScriptEngine::Exec(int32_t n) {
  if (stopped_) return fStop;
  if (n < 0) return fNormal;
  const ScriptNode& x = N(n);
  using O = ScriptOp;
  stmt_ = n;
  Tick(StatementUnits(n));
  if (stopped_) return fStop;
  switch (x.Op) {
    case O::opBlock: return ExecList(x.B, x.C);
    case O::opAssign: Assign(n); return stopped_ ? fStop : fNormal;
    case O::opExprStmt: EvalDiscard(x.A); return stopped_ ? fStop : fNormal;
    case O::opCallScript: case O::opCallHost: case O::opBuiltin:
      EvalDiscard(n);
      return stopped_ ? fStop : fNormal;
    case O::opIf: {
      const bool c = EvalI(x.A) != 0;
      if (stopped_) return fStop;
      return c ? Exec(x.B) : Exec(x.C);
    }
    case O::opWhile:
      for (;;) {
        Tick(StatementUnits(x.A));
        const bool go = !stopped_ && EvalI(x.A) != 0;
        if (stopped_) return fStop;
        if (!go) return fNormal;
        const Flow f = Exec(x.B);
        if (f == fBreak) return fNormal;
        if (f >= fExit) return f;
      }
    case O::opRepeat:
      for (;;) {
        const Flow f = ExecList(x.B, x.C);
        if (f == fBreak) return fNormal;
        if (f >= fExit) return f;
        Tick(StatementUnits(x.A));
        const bool end = !stopped_ && EvalI(x.A) != 0;
        if (stopped_) return fStop;
        if (end) return fNormal;
      }
    case O::opFor: {
      const int64_t from = EvalI(x.B), to = EvalI(x.C);
      if (stopped_) return fStop;
      const bool down = x.I != 0;
      if (down ? from < to : from > to) return fNormal;
      for (int64_t v = from;; v = down ? v - 1 : v + 1) {
        StoreOrdinal(x.A, v);
        if (stopped_) return fStop;
        const Flow f = Exec(x.D);
        if (f == fBreak) return fNormal;
        if (f >= fExit) return f;
        if (v == to) return fNormal;
        Tick();
        if (stopped_) return fStop;
      }
    }
    case O::opCase: {
      const ScriptNode* arm = nullptr;
      if (x.I == 1) {
        StrRef s = EvalS(x.A);
        for (int32_t a = 0; a < x.C && !arm; ++a) {
          const ScriptNode& an = N(L(x.B, a));
          for (int32_t l = 0; l < an.C && !arm; ++l) {
            const QByteArray& lab = m_->Strings[size_t(m_->Labels[size_t(an.B + 2 * l)])];
            if (CompareCharged(s.Data(), s.Len(), lab.constData(), lab.size(), false) == 0) arm = &an;
          }
        }
      } else {
        const int64_t v = EvalI(x.A);
        for (int32_t a = 0; a < x.C && !arm; ++a) {
          const ScriptNode& an = N(L(x.B, a));
          ChargeBytes(int64_t(an.C) * 16);  // a case with many labels costs in proportion
          for (int32_t l = 0; l < an.C && !arm; ++l)
            if (v >= m_->Labels[size_t(an.B + 2 * l)] && v <= m_->Labels[size_t(an.B + 2 * l + 1)])
              arm = &an;
        }
      }
      if (stopped_) return fStop;
      if (arm) return Exec(arm->A);
      return Exec(x.D);
    }
    case O::opBreak: return fBreak;
    case O::opContinue: return fContinue;
    case O::opExit:
      if (x.A >= 0 && routine_ >= 0) {
        const ScriptRoutine& r = m_->Routines[size_t(routine_)];
        StoreValue(frame_ + r.ResultSlot, r.Sig.Result, x.A);
      }
      return stopped_ ? fStop : fExit;
    case O::opTryExcept: {
      ScriptCell* frame = frame_;
      const int32_t routine = routine_;
      const int32_t depth = depth_;
      try {
        return Exec(x.A);
      } catch (const ScriptFault&) {
        frame_ = frame;
        routine_ = routine;
        depth_ = depth;
      }
      return Exec(x.B);
    }
    case O::opTryFinally: {
      ScriptCell* frame = frame_;
      const int32_t routine = routine_;
      const int32_t depth = depth_;
      Flow f = fNormal;
      try {
        f = Exec(x.A);
      } catch (const ScriptFault&) {
        frame_ = frame;
        routine_ = routine;
        depth_ = depth;
        Exec(x.B);
        throw;
      }
      const Flow g = Exec(x.B);
      return g != fNormal ? g : f;
    }
    default: break;
  }
  Fail("Invalid statement", n);
}

// ---------------------------------------------------------------------------------------------
// Calls

// Restores the caller's state however a call ends.
struct FrameGuard {
  ScriptEngine* E;
  ScriptEngine::FrameMark Mark;
  ScriptCell* Frame = nullptr;
  int32_t Routine = -1;
  ScriptCell* SavedFrame;
  int32_t SavedRoutine;
  ScriptCell* SavedDisplay = nullptr;
  int32_t Depth = 0;
  std::vector<ScriptEngine::Arr*> Pins;
  bool Entered = false;
  ~FrameGuard();
};

FrameGuard::~FrameGuard() {
  if (Frame && E->m_) {
    const ScriptRoutine& r = E->m_->Routines[size_t(Routine)];
    for (const ScriptParam& p : r.Sig.Params)
      if (p.Mode == ScriptParamMode::pmValue || p.Mode == ScriptParamMode::pmConst)
        E->ReleaseCells(Frame + p.Slot, p.Type);
    for (size_t i = 0; i < r.LocalSlots.size(); ++i)
      E->ReleaseCells(Frame + r.LocalSlots[i], r.LocalTypes[i]);
  }
  for (ScriptEngine::Arr* a : Pins) E->Release(a, true);
  if (Entered) E->display_[size_t(Depth)] = SavedDisplay;
  E->frame_ = SavedFrame;
  E->routine_ = SavedRoutine;
  if (Frame) E->PopFrame(Mark);
  --E->depth_;
}

void ScriptEngine::CallScript(int32_t n, ScriptCell* result) {
  const ScriptNode& x = N(n);
  const ScriptRoutine& r = m_->Routines[size_t(x.A)];
  Tick();
  if (stopped_) return;
  if (depth_ >= Limits.MaxCallDepth) Fail("Stack overflow", n);
  const char here = 0;
  if (stackBase_ - &here > Limits.MaxNativeStack) Fail("Stack overflow", n);
  if (r.Body < 0) Fail("Routine without a body", n);
  ++depth_;
  FrameGuard g{this, {}, nullptr, x.A, frame_, routine_, nullptr, r.Depth, {}, false};
  ScriptCell* frame = PushFrame(r.FrameCells, n, g.Mark);
  if (!frame) return;  // stopped
  g.Frame = frame;
  for (int32_t i = 0; i < x.C && size_t(i) < r.Sig.Params.size(); ++i) {
    const ScriptParam& p = r.Sig.Params[size_t(i)];
    const int32_t arg = L(x.B, i);
    if (p.Mode == ScriptParamMode::pmVar || p.Mode == ScriptParamMode::pmOut) {
      pins_ = &g.Pins;
      ScriptCell* place = nullptr;
      try {
        place = Place(arg);
      } catch (...) {
        pins_ = nullptr;
        throw;
      }
      pins_ = nullptr;
      frame[p.Slot].P = place;
    } else {
      EvalInto(arg, frame + p.Slot);
    }
  }
  g.SavedDisplay = display_[size_t(r.Depth)];
  g.Entered = true;
  display_[size_t(r.Depth)] = frame;
  frame_ = frame;
  routine_ = x.A;
  Exec(r.Body);
  if (result && r.ResultSlot >= 0) {
    const int32_t cells = m_->TypeOf(r.Sig.Result).Cells;
    std::memcpy(result, frame + r.ResultSlot, size_t(cells) * 8);
    std::memset(static_cast<void*>(frame + r.ResultSlot), 0, size_t(cells) * 8);  // moved out
  }
}

bool ScriptEngine::ChargeHost(void* engine, int64_t units) {
  ScriptEngine* e = static_cast<ScriptEngine*>(engine);
  e->Tick(units);
  return !e->stopped_;
}

void ScriptEngine::CallHost(int32_t n, ScriptCell* result) {
  const ScriptNode& x = N(n);
  const ScriptHostRoutine& h = m_->HostRoutines[size_t(x.A)];
  Tick();
  if (stopped_) return;
  constexpr int kMax = 16;
  if (x.C > kMax) Fail("Too many arguments", n);
  ScriptCell args[kMax];
  ScriptCell* refs[kMax];
  // The texts passed and the arrays that var arguments point into stay alive until the routine
  // returns; both live in storage the call does not allocate.
  if (size_t(hostDepth_) == hostPins_.size()) hostPins_.push_back(std::make_unique<std::vector<Arr*>>());
  std::vector<Arr*>& pins = *hostPins_[size_t(hostDepth_)];
  struct Held {
    ScriptEngine* E;
    std::vector<Arr*>& Pins;
    Str* Strings[kMax];
    int32_t Count = 0;
    ~Held() {
      for (int32_t i = 0; i < Count; ++i) E->Release(Strings[i], false);
      for (Arr* a : Pins) E->Release(a, true);
      Pins.clear();
      --E->hostDepth_;
    }
  } held{this, pins, {}};
  ++hostDepth_;
  for (int32_t i = 0; i < x.C; ++i) {
    const ScriptParam& p = h.Sig.Params[size_t(i)];
    const int32_t arg = L(x.B, i);
    refs[i] = nullptr;
    if (p.Mode == ScriptParamMode::pmVar || p.Mode == ScriptParamMode::pmOut) {
      pins_ = &pins;
      try {
        refs[i] = Place(arg);
      } catch (...) {
        pins_ = nullptr;
        throw;
      }
      pins_ = nullptr;
      args[i] = *refs[i];
    } else if (m_->TypeOf(p.Type).Kind == stkString) {
      Str* s = EvalS(arg).Take();
      if (s) held.Strings[held.Count++] = s;
      if (s) ChargeBytes(s->Len);  // the host reads the text it receives
      args[i].P = s;
    } else {
      EvalInto(arg, &args[i]);
    }
  }
  if (stopped_) return;  // while its arguments were worked out
  ScriptHostCall call;
  call.Context = context_;
  call.Args = args;
  call.Refs = refs;
  call.ChargeHook = &ScriptEngine::ChargeHost;
  call.ChargeTarget = this;
  try {
    host_[size_t(x.A)]->Invoke(call);
  } catch (...) {
    Fail("Host routine failed", n);
  }
  if (stopped_) return;  // the routine could not pay for its work and left it undone
  // A routine that did a block of work or more may have used the time that was left.
  if (call.Charged >= 1024 && std::chrono::steady_clock::now() > deadline_) return Stop();
  if (!result || h.Sig.Result == tyNone) return;
  if (m_->TypeOf(h.Sig.Result).Kind == stkString) {
    if (call.ResultIsText) result->P = Chars(call.ResultText.Data, call.ResultText.Size, nullptr, 0, n);
    else StrResult(result, call.ResultString, n);
  } else {
    result->I = Wrap(h.Sig.Result, call.Result.I);
  }
}

ScriptRunError ScriptEngine::Call(int32_t entry, const std::vector<ScriptArg>& args,
                                  void* context) {
  ScriptRunError e;
  if (!m_ || entry < 0 || size_t(entry) >= m_->Routines.size()) {
    e.Status = ScriptRunStatus::rsAbsent;
    return e;
  }
  const ScriptRoutine& r = m_->Routines[size_t(entry)];
  e.Routine = routineNames_[size_t(entry)];
  if (disabled_) {
    e.Status = ScriptRunStatus::rsDisabled;
    e.Kind = QStringLiteral("time budget exceeded");
    return e;
  }
  if (depth_ != 0 || r.Sig.Params.size() != args.size()) {  // re-entry or wrong arguments
    e.Status = ScriptRunStatus::rsAbsent;
    return e;
  }
  const char base = 0;
  stackBase_ = &base;
  context_ = context;
  units_ = 0;
  bytes_ = 0;
  limit_ = Limits.Units;
  nextCheck_ = std::min<int64_t>(1024, limit_ + 1);
  deadline_ = std::chrono::steady_clock::now() + Limits.Wall;
  int32_t at = -1;
  stmt_ = -1;
  stopped_ = false;
  stopAt_ = -1;
  try {
    ++depth_;
    FrameGuard g{this, {}, nullptr, entry, nullptr, -1, nullptr, r.Depth, {}, false};
    ScriptCell* frame = PushFrame(r.FrameCells, -1, g.Mark);
    g.Frame = frame;
    for (size_t i = 0; frame && i < args.size(); ++i) {
      const ScriptParam& p = r.Sig.Params[i];
      const ScriptTypeKind k = m_->TypeOf(p.Type).Kind;
      if (args[i].IsString) {
        if (k == stkString) frame[p.Slot].P = Chars(args[i].Str.constData(), args[i].Str.size(), nullptr, 0, -1);
      } else if (k == stkSingle) {
        frame[p.Slot].R = double(float(args[i].Int));
      } else if (k == stkDouble) {
        frame[p.Slot].R = args[i].Int;
      } else {
        frame[p.Slot].I = Wrap(p.Type, args[i].Int);
      }
    }
    g.SavedDisplay = display_[size_t(r.Depth)];
    g.Entered = true;
    display_[size_t(r.Depth)] = frame;
    frame_ = frame;
    routine_ = entry;
    if (r.Body >= 0) Exec(r.Body);
    if (!stopped_) {
      overruns_ = 0;
      return e;
    }
  } catch (const ScriptFault& f) {
    e.Status = ScriptRunStatus::rsError;
    e.Kind = QString::fromLatin1(f.Kind);
    at = f.Node;
    overruns_ = 0;
  } catch (const ScriptAbort&) {
    // an error of a meaningless value after the stop: the stop below is the outcome
  } catch (const std::bad_alloc&) {
    e.Status = ScriptRunStatus::rsError;
    e.Kind = QStringLiteral("Out of memory");
    overruns_ = 0;
  } catch (...) {
    e.Status = ScriptRunStatus::rsError;
    e.Kind = QStringLiteral("Internal error");
    overruns_ = 0;
  }
  if (e.Status == ScriptRunStatus::rsOk) {  // the budget stopped the call
    e.Status = ScriptRunStatus::rsBudget;
    e.Kind = QStringLiteral("Time budget exceeded");
    at = stopAt_;
    if (++overruns_ >= Limits.OverrunsToDisable) disabled_ = true;
  }
  depth_ = 0;
  frame_ = nullptr;
  routine_ = -1;
  if (at >= 0) {
    e.Line = N(at).Line;
    e.Column = N(at).Column;
  } else {
    e.Line = r.Line;
    e.Column = r.Column;
  }
  return e;
}

// ---------------------------------------------------------------------------------------------
// Built-in routines

namespace {
bool IsBlank(char c) { return uint8_t(c) <= ' '; }
} // namespace

void ScriptEngine::Builtin(int32_t n, ScriptCell* result) {
  const ScriptNode& x = N(n);
  using B = ScriptBuiltin;
  ScriptCell dummy{0};
  ScriptCell* r = result ? result : &dummy;
  auto arg = [&](int32_t i) { return L(x.B, i); };
  auto argType = [&](int32_t i) { return N(arg(i)).Type; };
  auto setStr = [&](Str* s) {
    if (result) result->P = s;
    else Release(s, false);
  };
  auto setBytes = [&](const QByteArray& s) { setStr(Chars(s.constData(), s.size(), nullptr, 0, n)); };
  switch (B(x.A)) {
    case B::bOrd: r->I = EvalI(arg(0)); return;
    case B::bChr: r->I = EvalI(arg(0)) & 0xFF; return;
    case B::bInc: case B::bDec: {
      const int64_t by = x.C > 1 ? EvalI(arg(1)) : 1;
      const int32_t place = arg(0);
      const int64_t v = LoadOrdinal(place);
      const int64_t nv = int64_t(B(x.A) == B::bInc ? uint64_t(v) + uint64_t(by) : uint64_t(v) - uint64_t(by));
      StoreOrdinal(place, Wrap(N(place).Type, nv));
      return;
    }
    case B::bSucc: case B::bPred: {
      const int64_t v = EvalI(arg(0));
      r->I = Wrap(x.Type, int64_t(B(x.A) == B::bSucc ? uint64_t(v) + 1 : uint64_t(v) - 1));
      return;
    }
    case B::bOdd: r->I = EvalI(arg(0)) & 1; return;
    case B::bAbs: case B::bSqr: {
      if (m_->IsReal(x.Type)) {
        const double v = EvalF(arg(0));
        r->R = B(x.A) == B::bAbs ? std::fabs(v) : Real(v * v, n);
      } else {
        const int64_t v = EvalI(arg(0));
        const uint64_t u = B(x.A) == B::bAbs ? (v < 0 ? 0 - uint64_t(v) : uint64_t(v))
                                             : uint64_t(v) * uint64_t(v);
        r->I = Wrap(x.Type, int64_t(u));
      }
      return;
    }
    case B::bHigh: case B::bLow: {
      const Arr* a = static_cast<const Arr*>(Place(N(arg(0)).Op == ScriptOp::opLoad ? N(arg(0)).A : arg(0))->P);
      r->I = B(x.A) == B::bHigh ? (a ? a->Len : 0) - 1 : 0;
      return;
    }
    case B::bRound: case B::bTrunc: case B::bFloor: case B::bCeil: {
      const double v = EvalF(arg(0));
      const double t = B(x.A) == B::bRound ? std::nearbyint(v) : B(x.A) == B::bTrunc ? std::trunc(v)
                     : B(x.A) == B::bFloor ? std::floor(v) : std::ceil(v);
      r->I = ToInt64(t, n);
      return;
    }
    case B::bFrac: { const double v = EvalF(arg(0)); r->R = v - std::trunc(v); return; }
    case B::bInt: r->R = std::trunc(EvalF(arg(0))); return;
    case B::bSqrt: {
      const double v = EvalF(arg(0));
      if (v < 0) Fail("Invalid floating point operation", n);
      r->R = std::sqrt(v);
      return;
    }
    case B::bSin: r->R = Real(std::sin(EvalF(arg(0))), n); return;
    case B::bCos: r->R = Real(std::cos(EvalF(arg(0))), n); return;
    case B::bArcTan: r->R = std::atan(EvalF(arg(0))); return;
    case B::bExp: r->R = Real(std::exp(EvalF(arg(0))), n); return;
    case B::bLn: {
      const double v = EvalF(arg(0));
      if (!(v > 0)) Fail("Invalid floating point operation", n);
      r->R = std::log(v);
      return;
    }
    case B::bPi: r->R = M_PI; return;
    case B::bLength: {
      const ScriptTypeKind k = m_->TypeOf(argType(0)).Kind;
      if (k == stkDynArray) {
        const int32_t a = arg(0);
        const Arr* p = static_cast<const Arr*>(Place(N(a).Op == ScriptOp::opLoad ? N(a).A : a)->P);
        r->I = p ? p->Len : 0;
      } else if (k == stkChar) {
        r->I = 1;
      } else {
        r->I = EvalS(arg(0)).Len();
      }
      return;
    }
    case B::bSetLength: {
      std::vector<int64_t> lens;
      for (int32_t i = 1; i < x.C; ++i) lens.push_back(std::max<int64_t>(0, EvalI(arg(i))));
      const int32_t place = arg(0);
      const ScriptTypeId t = N(place).Type;
      ScriptCell* c = Place(place);
      if (m_->TypeOf(t).Kind == stkString) {
        Str* old = static_cast<Str*>(c->P);
        const int64_t len = lens[0];
        Str* s = NewStr(len, n);
        if (stopped_) return;
        if (s) {
          const int64_t keep = old ? std::min<int64_t>(old->Len, len) : 0;
          if (keep) std::memcpy(s->Data(), old->Data(), size_t(keep));
          std::memset(s->Data() + keep, 0, size_t(len - keep));
        }
        c->P = s;
        Release(old, false);
        return;
      }
      // dynamic arrays, one dimension per length; the array becomes unique
      std::function<void(ScriptCell*, ScriptTypeId, size_t)> resize = [&](ScriptCell* cell,
                                                                          ScriptTypeId at,
                                                                          size_t dim) {
        const ScriptTypeId elem = m_->TypeOf(at).Base;
        Arr* old = static_cast<Arr*>(cell->P);
        const int64_t len = lens[dim];
        // The old array is walked when it is freed below: pay for that first, while the call
        // can still stop cleanly.
        const bool freesOld = old && old->Refs == 1 && m_->TypeOf(elem).Managed;
        if (freesOld) ChargeBytes(int64_t(old->Len) * old->ElemCells * 8);
        Arr* a = NewArr(len, elem, n);
        if (stopped_) return;
        if (a && old) {
          const int64_t keep = std::min<int64_t>(old->Len, len);
          const int32_t ec = a->ElemCells;
          std::memcpy(a->Data(), old->Data(), size_t(keep * ec) * 8);
          for (int64_t i = 0; i < keep; ++i) AddRefCells(a->Data() + i * ec, elem);
        }
        cell->P = a;
        releasePaid_ = freesOld;
        Release(old, true);
        if (a && dim + 1 < lens.size())
          for (int64_t i = 0; i < len && !stopped_; ++i) resize(a->Data() + i * a->ElemCells, elem, dim + 1);
      };
      resize(c, t, 0);
      return;
    }
    case B::bCopy: {
      StrRef s = EvalS(arg(0));
      int64_t idx = EvalI(arg(1));
      int64_t cnt = x.C > 2 ? EvalI(arg(2)) : INT32_MAX;
      if (idx < 1) idx = 1;
      if (idx > s.Len() || cnt <= 0) return setStr(nullptr);
      cnt = std::min(cnt, s.Len() - idx + 1);
      if (idx == 1 && cnt == s.Len()) return setStr(s.Take());
      return setStr(Chars(s.Data() + idx - 1, cnt, nullptr, 0, n));
    }
    case B::bPos: {
      StrRef sub = EvalS(arg(0));
      StrRef s = EvalS(arg(1));
      r->I = FindCharged(s.Data(), s.Len(), sub.Data(), sub.Len());
      return;
    }
    case B::bDelete: {
      int64_t idx = EvalI(arg(1));
      int64_t cnt = EvalI(arg(2));
      ScriptCell* c = Place(arg(0));
      Str* s = static_cast<Str*>(c->P);
      if (!s || idx < 1 || idx > s->Len || cnt <= 0) return;
      cnt = std::min<int64_t>(cnt, s->Len - idx + 1);
      Str* ns = Chars(s->Data(), idx - 1, s->Data() + idx - 1 + cnt, s->Len - (idx - 1) - cnt, n);
      if (stopped_) return;
      c->P = ns;
      Release(s, false);
      return;
    }
    case B::bInsert: {
      StrRef src = EvalS(arg(0));
      int64_t idx = EvalI(arg(2));
      ScriptCell* c = Place(arg(1));
      Str* s = static_cast<Str*>(c->P);
      const int64_t len = s ? s->Len : 0;
      if (src.Len() == 0) return;
      idx = std::clamp<int64_t>(idx, 1, len + 1);
      Str* ns = NewStr(len + src.Len(), n);
      if (stopped_) return;
      if (idx > 1) std::memcpy(ns->Data(), s->Data(), size_t(idx - 1));
      std::memcpy(ns->Data() + idx - 1, src.Data(), size_t(src.Len()));
      if (len - idx + 1 > 0) std::memcpy(ns->Data() + idx - 1 + src.Len(), s->Data() + idx - 1, size_t(len - idx + 1));
      c->P = ns;
      Release(s, false);
      return;
    }
    case B::bIntToStr: return setBytes(QByteArray::number(qlonglong(EvalI(arg(0)))));
    case B::bStrToInt: case B::bStrToIntDef: {
      StrRef s = EvalS(arg(0));
      ChargeBytes(s.Len());  // leading blanks are read however many there are
      if (stopped_) return;
      int32_t v = 0;
      if (ScriptStrToInt(QByteArray::fromRawData(s.Data(), qsizetype(s.Len())), &v)) r->I = v;
      else if (x.C > 1) r->I = int32_t(EvalI(arg(1)));
      else Fail("Invalid integer", n);
      return;
    }
    case B::bIntToHex: {
      const int64_t v = EvalI(arg(0));
      const int64_t d = EvalI(arg(1));
      return setBytes(ScriptIntToHex(v, int(std::clamp<int64_t>(d, 0, 32)),
                                     m_->TypeOf(argType(0)).Kind == stkInt64));
    }
    case B::bFloatToStr: return setBytes(ScriptFloatToStr(EvalF(arg(0))));
    case B::bStrToFloat: {
      double v = 0;
      StrRef s = EvalS(arg(0));
      ChargeBytes(s.Len());
      if (stopped_) return;
      if (!ScriptStrToFloat(QByteArray::fromRawData(s.Data(), qsizetype(s.Len())), &v))
        Fail("Invalid floating point value", n);
      r->R = v;
      return;
    }
    case B::bUpperCase: case B::bLowerCase: {
      StrRef s = EvalS(arg(0));
      Str* u = Chars(s.Data(), s.Len(), nullptr, 0, n);  // pays for the bytes it copies
      if (!u) return setStr(u);
      StrRef owned(this, u, false);
      ChargeBytes(u->Len);  // and for the pass that changes them
      const uint8_t from = B(x.A) == B::bUpperCase ? 'a' : 'A';
      const int delta = B(x.A) == B::bUpperCase ? -32 : 32;
      uint8_t* d = reinterpret_cast<uint8_t*>(u->Data());
      for (int32_t i = 0; i < u->Len; ++i)
        d[i] = uint8_t(d[i] + (uint8_t(d[i] - from) < 26 ? delta : 0));
      return setStr(owned.Take());
    }
    case B::bTrim: case B::bTrimLeft: case B::bTrimRight: {
      StrRef s = EvalS(arg(0));
      int64_t a = 0, b = s.Len();
      // Blanks are paid for block by block before they are read.
      if (B(x.A) != B::bTrimRight)
        for (bool more = true; more && a < b && !stopped_;) {
          const int64_t end = std::min(b, a + kScanBlock);
          ChargeBytes(end - a);
          while (a < end && IsBlank(s.Data()[a])) ++a;
          more = a == end;
        }
      if (B(x.A) != B::bTrimLeft)
        for (bool more = true; more && b > a && !stopped_;) {
          const int64_t end = std::max(a, b - kScanBlock);
          ChargeBytes(b - end);
          while (b > end && IsBlank(s.Data()[b - 1])) --b;
          more = b == end;
        }
      if (a == 0 && b == s.Len()) return setStr(s.Take());
      return setStr(Chars(s.Data() + a, b - a, nullptr, 0, n));
    }
    case B::bCompareText: case B::bCompareStr: case B::bSameText: {
      StrRef a = EvalS(arg(0));
      StrRef b = EvalS(arg(1));
      const bool ci = B(x.A) != B::bCompareStr;
      const int64_t c = CompareCharged(a.Data(), a.Len(), b.Data(), b.Len(), ci);
      r->I = B(x.A) == B::bSameText ? (c == 0 ? 1 : 0) : int32_t(c);
      return;
    }
    case B::bStringOfChar: {
      const char ch = char(uint8_t(EvalI(arg(0))));
      const int64_t cnt = EvalI(arg(1));
      Str* s = NewStr(cnt, n);
      if (s) std::memset(s->Data(), ch, size_t(cnt));
      return setStr(s);
    }
    case B::bBoolToStr: {
      const bool v = EvalI(arg(0)) != 0;
      const bool words = x.C > 1 && EvalI(arg(1)) != 0;
      return setBytes(words ? (v ? "True" : "False") : (v ? "-1" : "0"));
    }
    case B::bMin: case B::bMax: {
      const bool mx = B(x.A) == B::bMax;
      if (m_->IsReal(x.Type)) {
        const double a = EvalF(arg(0)), b = EvalF(arg(1));
        r->R = mx ? (a > b ? a : b) : (a < b ? a : b);
      } else {
        const int64_t a = EvalI(arg(0)), b = EvalI(arg(1));
        r->I = mx ? std::max(a, b) : std::min(a, b);
      }
      return;
    }
    case B::bSign: {
      if (m_->IsReal(argType(0))) {
        const double v = EvalF(arg(0));
        r->I = v > 0 ? 1 : v < 0 ? -1 : 0;
      } else {
        const int64_t v = EvalI(arg(0));
        r->I = v > 0 ? 1 : v < 0 ? -1 : 0;
      }
      return;
    }
    case B::bPower: {
      const double a = EvalF(arg(0)), b = EvalF(arg(1));
      r->R = Real(std::pow(a, b), n);
      return;
    }
    case B::bRandomize: return;
    case B::bFormat: {
      StrRef f = EvalS(arg(0));
      std::vector<ScriptFormatValue> values;
      std::vector<StrRef> texts;  // keeps the string arguments alive while they are read
      texts.reserve(size_t(x.C));
      for (int32_t i = 1; i < x.C; ++i) {
        ScriptFormatValue v;
        const ScriptTypeId t = argType(i);
        if (m_->IsReal(t)) {
          v.K = ScriptFormatValue::fvReal;
          v.R = EvalF(arg(i));
        } else if (m_->TypeOf(t).Kind == stkString) {
          v.K = ScriptFormatValue::fvString;
          texts.push_back(EvalS(arg(i)));
          v.S = QByteArray::fromRawData(texts.back().Data(), qsizetype(texts.back().Len()));
        } else {
          v.I = EvalI(arg(i));
        }
        values.push_back(std::move(v));
      }
      // The text grows piece by piece; each piece is paid for before it is added, and the
      // result may not pass the length of one string.
      int64_t total = 0;
      const auto grow = [&](qsizetype piece) {
        total += piece;
        if (total > Limits.MaxString) Fail("String too long", n);
        ChargeBytes(piece);
      };
      QByteArray out;
      ChargeBytes(f.Len());
      if (!ScriptFormat(QByteArray::fromRawData(f.Data(), qsizetype(f.Len())), values, &out, grow))
        Fail("Invalid format", n);
      if (stopped_) return;
      return setBytes(out);
    }
    default: break;
  }
  Fail("Invalid operation", n);
}
