// Loading, the budget, memory and frames of the interpreter, and its calls: script routines,
// host routines and the entry points the runtime calls.
#include "script/ScriptEngineInternal.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <new>

using namespace ScriptEngineDetail;

ScriptEngine::ScriptEngine() = default;

// Strings and arrays are reference-counted blocks that the cells hold as raw pointers, so
// destroying the member vectors alone would not free them.
ScriptEngine::~ScriptEngine() { Unload(); }

// A null pointer is the empty string, since NewStr makes no block for length zero. The bytes are
// copied, so the result outlives the cell.
QByteArray ScriptEngine::StringOf(const ScriptCell& c) {
  const Str* s = static_cast<const Str*>(c.P);
  return s ? QByteArray(s->Data(), s->Len) : QByteArray();
}

// Points into the string block without taking a reference, so the text is valid only while
// something else keeps that block alive.
ScriptHostText ScriptEngine::TextOf(const ScriptCell& c) {
  const Str* s = static_cast<const Str*>(c.P);
  return s ? ScriptHostText{s->Data(), s->Len} : ScriptHostText{};
}

// ---------------------------------------------------------------------------------------------
// Loading

bool ScriptEngine::Load(std::shared_ptr<const ScriptModule> module,
                        std::vector<const ScriptHostFunction*> host, QString* error) {
  // The old module's values must go while its types are still known, so this comes before m_
  // changes.
  Unload();
  m_ = module.get();
  // Both caches are indexed by type id, and an id means a different type in another module, so
  // they start afresh.
  managed_.assign(m_->Types.size(), {});
  managedDone_.assign(m_->Types.size(), false);
  display_.assign(size_t(kMaxNesting + 2), nullptr);
  // A cell is 8 bytes; widening first keeps the product from overflowing 32 bits.
  const int64_t globalBytes = int64_t(m_->GlobalCells) * 8;
  if (globalBytes > Limits.MaxMemory) {
    *error = QStringLiteral("The script's variables need more than the memory allowed");
    // module_ has not been set yet, so the raw pointer would dangle once the parameter is gone.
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
  // Frame chunks survive a change of module, so their bytes are added to those of the new globals.
  memory_ = globalBytes;
  for (int64_t c : chunkSize_) memory_ += c * 8;
  units_ = 0;
  bytes_ = 0;
  limit_ = int64_t(1) << 62;  // loading is bounded by the module's size
  nextCheck_ = limit_;
  // With the deadline at the maximum, PastProcessorTime cannot report true while loading.
  processorDeadlineNs_ = std::numeric_limits<int64_t>::max();
  nextTimeCheck_ = limit_;
  // A stop left over from an earlier call would make NewStr return null, and the copy below would
  // write through it.
  stopped_ = false;
  try {
  for (const QByteArray& s : m_->Strings) {
    Str* p = nullptr;
    // An empty text still gets an entry, a null one, so that positions in constStrs_ match those
    // in Strings.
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
      // A negative entry means no initialiser; the global keeps the zero given by assign above,
      // which is also the empty string or array.
      if (init < 0) continue;
      StoreValue(&globals_[size_t(m_->GlobalSlots[g])], m_->GlobalTypes[g], init);
    }
  } catch (...) {
    *error = QStringLiteral("A global variable could not be initialised");
    // m_ is set by now, so this releases the constants and globals made before the failure.
    Unload();
    return false;
  }
  return true;
}

void ScriptEngine::Unload() {
  if (!m_) return;
  // Releasing an array looks up its element type through m_, so all values go before m_ is
  // cleared.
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
  // The frame chunks stay allocated for the next module and remain in the count.
  memory_ = 0;
  for (int64_t s : chunkSize_) memory_ += s * 8;
}

// Children are added before their parent, so one pass in node order sees every child's
// weight before the parent needs it. A statement's weight counts its own expressions only
// (nested statements are paid for when they run); an expression's counts its whole tree.
void ScriptEngine::ComputeWeights() {
  // For x := x + 1 on a local: the variable weighs 1, its Load 2, the constant 1 and the Add32 4,
  // so the Assign weighs 1 + 4 = 5, with nothing for itself.
  const std::vector<ScriptNode>& nodes = m_->Nodes;
  weight_.assign(nodes.size(), 0);
  for (size_t i = 0; i < nodes.size(); ++i) {
    const ScriptNode& x = nodes[i];
    int64_t w = 0;
    const auto add = [&](int32_t k) {
      // Skips absent children, and any id not below the parent's, whose weight would not be known
      // yet.
      if (k >= 0 && size_t(k) < i) w += weight_[size_t(k)];
    };
    const auto addList = [&](int32_t off, int32_t count) {
      for (int32_t j = 0; j < count; ++j)
        if (off >= 0 && size_t(off + j) < m_->Lists.size()) add(m_->Lists[size_t(off + j)]);
    };
    using O = ScriptOp;
    switch (x.Op) {
      // Leaves end up with weight 1 from the line that stores it. The statements listed here have
      // only nested statements to show, so they weigh 0.
      case O::opConstInt: case O::opConstReal: case O::opConstStr: case O::opGlobalVar:
      case O::opLocalVar: case O::opOuterVar: case O::opLocalRef: case O::opOuterRef:
      case O::opBlock: case O::opCaseArm: case O::opBreak: case O::opContinue:
      case O::opTryExcept: case O::opTryFinally:
        break;
      // Only A is an expression of the node itself. The branches of an If or the body of a loop
      // are left out, as they may run many times or not at all.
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
    // Relies on the order of the enumeration: expression ops must come before opBlock and
    // statements from it on.
    const bool statement = x.Op >= O::opBlock;
    // Weights are 32-bit, so a huge sum is held at the maximum instead of wrapping to a negative
    // charge.
    weight_[i] = int32_t(std::min<int64_t>(w + (statement ? 0 : 1), INT32_MAX));
  }
}

// ---------------------------------------------------------------------------------------------
// Budget, errors, memory

void ScriptEngine::CheckBudget(int64_t pending) {
  // pending is already included in units_. It is taken back because the caller, seeing stopped_,
  // skips the work.
  if (stopped_ || units_ > limit_) {
    units_ -= pending;  // the work this charge was for does not run
    Stop();
    return;
  }
  // The next check falls 1024 units on, or at the first unit past the limit if that is nearer: at
  // 1000 units with a limit of 1500 it is 1501, not 2024.
  nextCheck_ = std::min(units_ + 1024, limit_ + 1);
  // The processor clock is read at the wider spacing of kTimeCheckUnits, not at every budget
  // check.
  if (units_ >= nextTimeCheck_) {
    nextTimeCheck_ = units_ + kTimeCheckUnits;
    if (PastProcessorTime()) Stop(ScriptRunStatus::rsProcessorTime);
  }
}

bool ScriptEngine::PastProcessorTime() const { return ThreadProcessorNs() > processorDeadlineNs_; }

void ScriptEngine::Stop(ScriptRunStatus why) {
  // The first stop decides the reason and the position reported; later ones must not overwrite
  // them.
  if (stopped_) return;
  stopped_ = true;
  stoppedBy_ = why;
  stopAt_ = stmt_;
  // Every later charge comes to CheckBudget, which refuses it.
  nextCheck_ = std::numeric_limits<int64_t>::min();
}

// Never returns. After a stop, skipped work leaves meaningless values, so an error they cause is
// thrown as ScriptAbort and the stop remains the outcome. A negative node blames the current
// statement.
void ScriptEngine::Fail(const char* kind, int32_t node) {
  if (stopped_) throw ScriptAbort{stopAt_};
  throw ScriptFault{kind, node >= 0 ? node : stmt_};
}

// Gives the caller a block with one reference and unset text. Null means an empty string or a
// stopped run, so a caller with a positive length must still check.
ScriptEngine::Str* ScriptEngine::NewStr(int64_t len, int32_t node) {
  if (len <= 0 || stopped_) return nullptr;
  if (len > Limits.MaxString) Fail("String too long", node);
  const int64_t bytes = kStrHeader + len;
  if (memory_ + bytes > Limits.MaxMemory) Fail("Out of memory", node);
  // Charged before allocating, so a run that cannot pay never takes the block.
  ChargeBytes(len);
  if (stopped_) return nullptr;
  Str* s = static_cast<Str*>(strBlocks_.Take(int64_t(sizeof(Str)), len));
  if (!s) Fail("Out of memory", node);
  s->Refs = 1;
  s->Len = int32_t(len);
  // Counted only once the block exists; a failure above leaves memory_ correct.
  memory_ += bytes;
  return s;
}

ScriptEngine::Arr* ScriptEngine::NewArr(int64_t len, ScriptTypeId elem, int32_t node) {
  if (len <= 0 || stopped_) return nullptr;
  const int64_t cells = m_->TypeOf(elem).Cells;
  // Divides instead of multiplying, so a huge length cannot overflow the byte count. With 1 MiB
  // allowed and 2 cells per element, the most is 131072 / 2 = 65536 elements.
  if (len > (Limits.MaxMemory / 8) / std::max<int64_t>(cells, 1)) Fail("Out of memory", node);
  const int64_t bytes = kArrHeader + len * cells * 8;
  if (memory_ + bytes > Limits.MaxMemory) Fail("Out of memory", node);
  ChargeBytes(len * cells * 8);
  if (stopped_) return nullptr;
  // Zeroed memory makes every element valid at once: numbers are 0, and strings and inner arrays
  // are null, that is, empty.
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
    // Elements that hold references are released before the block is freed. The work costs an
    // eighth of the cells: 1000 elements of 2 cells add 250 units.
    if (m_ && m_->TypeOf(a->Elem).Managed) {
      // A release may run in a destructor and so never aborts; the next check sees the units.
      if (!releasePaid_) units_ += (int64_t(a->Len) * a->ElemCells) >> 3;
      // Cleared before the elements go, so the exemption covers this array alone and nested arrays
      // are charged for their own.
      releasePaid_ = false;
      for (int32_t i = 0; i < a->Len; ++i) ReleaseCells(a->Data() + int64_t(i) * a->ElemCells, a->Elem);
    }
    memory_ -= kArrHeader + int64_t(a->Len) * a->ElemCells * 8;
    std::free(a);
  } else {
    Str* s = static_cast<Str*>(p);
    if (--s->Refs > 0) return;
    // Must undo exactly what NewStr added, and must come before Give, after which the block is no
    // longer ours to read.
    memory_ -= kStrHeader + s->Len;
    strBlocks_.Give(s, s->Len);
  }
}

// Lists the cells of a type that hold string or array references, as flat offsets from its start.
// The list is built on first use and kept until the next Load.
const std::vector<ScriptEngine::ManagedCell>& ScriptEngine::Managed(ScriptTypeId t) {
  std::vector<ManagedCell>& out = managed_[size_t(t)];
  if (managedDone_[size_t(t)]) return out;
  managedDone_[size_t(t)] = true;
  const ScriptType& ty = m_->TypeOf(t);
  if (!ty.Managed) return out;
  switch (ty.Kind) {
    case stkString: out.push_back({0, false, -1}); break;
    // Only the reference itself is listed; the elements live in another block, and Release handles
    // them.
    case stkDynArray: out.push_back({0, true, ty.Base}); break;
    case stkRecord:
      // A nested list is shifted by the field's offset: a string at cell 1 of a record placed at
      // offset 3 is listed as 4. managed_ does not grow here, so the references into it stay
      // valid.
      for (const ScriptField& f : ty.Fields)
        for (const ManagedCell& c : Managed(f.Type))
          out.push_back({c.Offset + f.Offset, c.IsArray, c.ElemType});
      break;
    case stkStaticArray: {
      const std::vector<ManagedCell> inner = Managed(ty.Base);
      const int32_t cells = m_->TypeOf(ty.Base).Cells;
      // For an array [2..4] whose 2-cell elements have a string at cell 1, this lists offsets 1, 3
      // and 5.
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
    // Cleared before the release, so the cell never points at a freed block and releasing it again
    // does nothing.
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

// Assigns a whole value. If the charge stops the run, the destination keeps its old value and no
// count changes.
void ScriptEngine::CopyCells(ScriptCell* dst, const ScriptCell* src, ScriptTypeId t) {
  if (dst == src) return;
  const int32_t cells = m_->TypeOf(t).Cells;
  ChargeBytes(int64_t(cells) * 8);
  if (stopped_) return;
  // The new references are taken first, so that dropping the old value cannot free a block the
  // source still uses.
  AddRefCells(const_cast<ScriptCell*>(src), t);
  ReleaseCells(dst, t);
  // The counts are already settled, so the cells move as plain bytes.
  std::memmove(dst, src, size_t(cells) * 8);
}

ScriptCell* ScriptEngine::PushFrame(int32_t cells, int32_t node, FrameMark& mark) {
  // A routine without cells still gets one, since a null result means the run was stopped.
  if (cells <= 0) cells = 1;
  ChargeBytes(int64_t(cells) * 8);  // the frame is zeroed, and released at the end
  if (stopped_) return nullptr;
  // Taken before the position changes, so that PopFrame can return to it even from another chunk.
  mark = {chunk_, top_};
  if (chunks_.empty() || top_ + cells > chunkSize_[chunk_]) {
    // A frame never spans chunks: use the next chunk, replacing it when it is too small
    // (every chunk above the current one is free).
    const size_t next = chunks_.empty() ? 0 : chunk_ + 1;
    if (next >= chunks_.size() || chunkSize_[next] < cells) {
      // An oversized frame gets a chunk of its own size; others share one of kChunkCells.
      const int64_t size = std::max<int64_t>(kChunkCells, cells);
      const int64_t old = next < chunks_.size() ? chunkSize_[next] : 0;
      // The chunk being replaced is subtracted, as its bytes are returned when the new one takes
      // its place.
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
  // Chunks are reused, so old cells must be cleared: the guard releases every managed slot,
  // including those not yet filled when an argument fails.
  std::memset(static_cast<void*>(f), 0, size_t(cells) * 8);
  return f;
}

// Frames must be popped in the reverse order of pushing. The chunks themselves are kept for later
// calls.
void ScriptEngine::PopFrame(const FrameMark& mark) {
  chunk_ = mark.Chunk;
  top_ = mark.Top;
}

// ---------------------------------------------------------------------------------------------
// Calls

// Restores the caller's state however a call ends.
struct FrameGuard {
  ScriptEngine* E;
  ScriptEngine::FrameMark Mark;
  // Stays null until PushFrame has succeeded; the destructor then has no cells to release and no
  // position to restore.
  ScriptCell* Frame = nullptr;
  int32_t Routine = -1;
  ScriptCell* SavedFrame;
  int32_t SavedRoutine;
  ScriptCell* SavedDisplay = nullptr;
  int32_t Depth = 0;
  // Arrays kept alive because var arguments point into their elements.
  std::vector<ScriptEngine::Arr*> Pins;
  // Set once display_ has been replaced; before that SavedDisplay holds nothing to restore.
  bool Entered = false;
  ~FrameGuard();
};

FrameGuard::~FrameGuard() {
  if (Frame && E->m_) {
    const ScriptRoutine& r = E->m_->Routines[size_t(Routine)];
    // Var and out slots hold the address of the caller's variable, not an owned value, so they are
    // not released.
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
  // Comes after the cells are released, as the space is free for the next frame from here on.
  if (Frame) E->PopFrame(Mark);
  --E->depth_;
}

// Arguments go straight into the new frame, but frame_ and display_ still belong to the caller
// until all are evaluated, so names in them resolve in the caller's scope.
void ScriptEngine::CallScript(int32_t n, ScriptCell* result) {
  const ScriptNode& x = N(n);
  const ScriptRoutine& r = m_->Routines[size_t(x.A)];
  Tick();
  if (stopped_) return;
  if (depth_ >= Limits.MaxCallDepth) Fail("Stack overflow", n);
  // The address of a local, compared with the one noted in Call, measures the native stack in use,
  // given a stack that grows downwards. Deep expressions can exhaust it before the call depth
  // does.
  const char here = 0;
  if (stackBase_ - &here > Limits.MaxNativeStack) Fail("Stack overflow", n);
  if (r.Body < 0) Fail("Routine without a body", n);
  ++depth_;
  // Created right after the increment of depth_, which its destructor undoes, and while frame_ and
  // routine_ still hold the caller's values.
  FrameGuard g{this, {}, nullptr, x.A, frame_, routine_, nullptr, r.Depth, {}, false};
  ScriptCell* frame = PushFrame(r.FrameCells, n, g.Mark);
  if (!frame) return;  // stopped
  g.Frame = frame;
  for (int32_t i = 0; i < x.C && size_t(i) < r.Sig.Params.size(); ++i) {
    const ScriptParam& p = r.Sig.Params[size_t(i)];
    const int32_t arg = L(x.B, i);
    if (p.Mode == ScriptParamMode::pmVar || p.Mode == ScriptParamMode::pmOut) {
      // Arrays pinned while the place is found go into the guard's list. pins_ is reset on both
      // paths, because that list dies with this call.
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
  // A recursive call has the same Depth, so the outer activation's entry is saved here and put
  // back by the guard.
  g.SavedDisplay = display_[size_t(r.Depth)];
  g.Entered = true;
  display_[size_t(r.Depth)] = frame;
  frame_ = frame;
  routine_ = x.A;
  Exec(r.Body);
  if (result && r.ResultSlot >= 0) {
    const int32_t cells = m_->TypeOf(r.Sig.Result).Cells;
    std::memcpy(result, frame + r.ResultSlot, size_t(cells) * 8);
    // Clearing the slot hands a string or array over to result without touching its count; the
    // frame no longer owns it.
    std::memset(static_cast<void*>(frame + r.ResultSlot), 0, size_t(cells) * 8);  // moved out
  }
}

// A static function with an untyped target, so that a host call can carry it as a plain pointer.
// False tells the routine that it could not pay.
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
  // Each nesting level has its own list, because an argument may itself call a host routine while
  // the outer list is in use. Lists are held by pointer, so they stay put when hostPins_ grows.
  std::vector<Arr*>& pins = *hostPins_[size_t(hostDepth_)];
  struct Held {
    ScriptEngine* E;
    std::vector<Arr*>& Pins;
    Str* Strings[kMax];
    int32_t Count = 0;
    // Runs on return and on a throw alike. The list is emptied but kept for the next call at this
    // level.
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
      // A var argument is also readable through Args; this copy borrows any reference and is not
      // released.
      args[i] = *refs[i];
    } else if (m_->TypeOf(p.Type).Kind == stkString) {
      Str* s = EvalS(arg).Take();
      // Recorded at once, so a failure in a later argument still releases it. Empty strings are
      // null and need no entry.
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
    // host_ runs parallel to HostRoutines, so one index serves both.
    host_[size_t(x.A)]->Invoke(call);
  } catch (...) {
    // No exception of a host routine passes through the interpreter as it is; it becomes a script
    // error at the calling node.
    Fail("Host routine failed", n);
  }
  if (stopped_) return;  // the routine could not pay for its work and left it undone
  // A routine that did a block of work or more may have used the time that was left.
  if (call.Charged >= 1024 && PastProcessorTime()) return Stop(ScriptRunStatus::rsProcessorTime);
  if (!result || h.Sig.Result == tyNone) return;
  // The result is taken over before held releases the arguments, which matters when the returned
  // text points into one of them.
  if (m_->TypeOf(h.Sig.Result).Kind == stkString) {
    if (call.ResultIsText) result->P = Chars(call.ResultText.Data, call.ResultText.Size, nullptr, 0, n);
    else StrResult(result, call.ResultString, n);
  } else {
    result->I = Wrap(h.Sig.Result, call.Result.I);
  }
}

// Runs one entry point from a fresh budget and turns every ending into a status. Unknown entries,
// re-entry and a wrong argument count are refused before any state changes.
ScriptRunError ScriptEngine::Call(int32_t entry, const std::vector<ScriptArg>& args,
                                  void* context) {
  ScriptRunError e;
  if (!m_ || entry < 0 || size_t(entry) >= m_->Routines.size()) {
    e.Status = ScriptRunStatus::rsAbsent;
    return e;
  }
  const ScriptRoutine& r = m_->Routines[size_t(entry)];
  e.Routine = routineNames_[size_t(entry)];
  // Set after too many overruns in a row and cleared only by Load.
  if (disabled_) {
    e.Status = ScriptRunStatus::rsDisabled;
    e.Kind = disabledBy_ == ScriptRunStatus::rsProcessorTime ? QStringLiteral("processor time exceeded")
                                                             : QStringLiteral("time budget exceeded");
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
  // A limit below 1024 must be checked sooner: with 500 units the first check is at 501.
  nextCheck_ = std::min<int64_t>(1024, limit_ + 1);
  // The backstop counts this thread's own processor time: time it waits for the processor (a
  // busy machine, a render thread of low priority) does not count against the script.
  processorDeadlineNs_ = ThreadProcessorNs() + int64_t(Limits.ProcessorTime.count());
  nextTimeCheck_ = kTimeCheckUnits;
  int32_t at = -1;
  stmt_ = -1;
  stopped_ = false;
  stoppedBy_ = ScriptRunStatus::rsBudget;
  stopAt_ = -1;
  try {
    ++depth_;
    // Lives inside the try block, so the frame is already released when a handler below runs.
    FrameGuard g{this, {}, nullptr, entry, nullptr, -1, nullptr, r.Depth, {}, false};
    ScriptCell* frame = PushFrame(r.FrameCells, -1, g.Mark);
    g.Frame = frame;
    for (size_t i = 0; frame && i < args.size(); ++i) {
      const ScriptParam& p = r.Sig.Params[i];
      const ScriptTypeKind k = m_->TypeOf(p.Type).Kind;
      // A string passed to a parameter of another type leaves the slot at its zero value.
      if (args[i].IsString) {
        if (k == stkString) frame[p.Slot].P = Chars(args[i].Str.constData(), args[i].Str.size(), nullptr, 0, -1);
      } else if (k == stkSingle) {
        // Rounded to single precision first, as a Single would hold it: 16777217 becomes 16777216.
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
    // A run that finishes, or fails with an error, resets the count, so only consecutive overruns
    // disable the script.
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
  // A normal finish has returned already and errors have set their status, so rsOk here means a
  // stop.
  if (e.Status == ScriptRunStatus::rsOk) {  // a limit stopped the call
    e.Status = stoppedBy_;
    e.Kind = stoppedBy_ == ScriptRunStatus::rsProcessorTime ? QStringLiteral("Processor time exceeded")
                                                            : QStringLiteral("Time budget exceeded");
    at = stopAt_;
    // With a limit of 3, the third overrun in a row disables the script; two overruns, a good run
    // and another overrun count as one.
    if (++overruns_ >= Limits.OverrunsToDisable) {
      disabled_ = true;
      disabledBy_ = stoppedBy_;
    }
  }
  depth_ = 0;
  frame_ = nullptr;
  routine_ = -1;
  // With no node to blame, the position reported is that of the routine itself.
  if (at >= 0) {
    e.Line = N(at).Line;
    e.Column = N(at).Column;
  } else {
    e.Line = r.Line;
    e.Column = r.Column;
  }
  return e;
}
