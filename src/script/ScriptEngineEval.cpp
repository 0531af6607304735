// The evaluator: values, places, expressions and statements of the node tree.
#include "script/ScriptEngineInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace ScriptEngineDetail;

// ---------------------------------------------------------------------------------------------
// Values

int64_t ScriptEngine::Wrap(ScriptTypeId t, int64_t v) const {
  // Keeps the low bits that fit the type and extends them by sign or with zeros: 300 as Byte is
  // 44, and 200 as ShortInt is -56. Nothing is reported when bits are lost.
  const ScriptType& ty = m_->TypeOf(t);
  switch (ty.Kind) {
    case stkByte: case stkChar: return v & 0xFF;
    case stkShortInt: return int8_t(uint8_t(v));
    case stkWord: return v & 0xFFFF;
    case stkSmallInt: return int16_t(uint16_t(v));
    case stkInteger: return int32_t(uint32_t(v));
    case stkCardinal: return int64_t(uint32_t(v));
    case stkBoolean: return v != 0 ? 1 : 0;
    // Only the width of the base type counts here; the bounds of the subrange itself are not
    // looked at.
    case stkSubrange: return ty.Base >= 0 ? Wrap(ty.Base, v) : v;
    default: return v;
  }
}

// Arithmetic results pass through here so that a NaN or infinity becomes a script fault at node n
// instead of spreading into later calculations.
double ScriptEngine::Real(double v, int32_t n) {
  if (std::isnan(v)) Fail("Invalid floating point operation", n);
  if (std::isinf(v)) Fail("Floating point overflow", n);
  return v;
}

int64_t ScriptEngine::ToInt64(double v, int32_t n) {
  // The upper bound is exclusive because 2^63 is exact as a double but one too large for int64,
  // and casting it would be undefined. NaN fails both comparisons and is refused by the negation.
  if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0))
    Fail("Invalid floating point operation", n);
  return int64_t(v);
}

ScriptEngine::Str* ScriptEngine::Chars(const char* a, int64_t alen, const char* b, int64_t blen,
                                       int32_t n) {
  // The caller owns the returned reference. Null can mean an empty text as well as a stopped call,
  // so a caller that must tell them apart looks at stopped_.
  Str* s = NewStr(alen + blen, n);
  if (!s) return nullptr;
  if (alen) std::memcpy(s->Data(), a, size_t(alen));
  if (blen) std::memcpy(s->Data() + alen, b, size_t(blen));
  return s;
}

void ScriptEngine::StrResult(ScriptCell* result, const QByteArray& s, int32_t n) {
  // The old content of the cell is overwritten without being released, so the cell must not own a
  // string on entry.
  result->P = Chars(s.constData(), s.size(), nullptr, 0, n);
}

// Resolves a variable node to the address of its first cell, recursing through fields and indexes
// to the variable that holds them. The address is meant for use at once: script code run
// afterwards may resize an array it points into.
ScriptCell* ScriptEngine::Place(int32_t n) {
  const ScriptNode& x = N(n);
  switch (x.Op) {
    case ScriptOp::opGlobalVar: return &globals_[size_t(x.A)];
    case ScriptOp::opLocalVar: return frame_ + x.A;
    case ScriptOp::opOuterVar: return display_[size_t(x.A)] + x.B;
    // The cell of a reference parameter holds the address of the caller's variable, so one more
    // step is taken than for a local.
    case ScriptOp::opLocalRef: return static_cast<ScriptCell*>(frame_[x.A].P);
    case ScriptOp::opOuterRef: return static_cast<ScriptCell*>(display_[size_t(x.A)][x.B].P);
    case ScriptOp::opIndex: {
      // x.I is the lowest index, x.D the element count and x.C the cells per element. For indexes
      // 5 to 8 and two-cell elements, index 7 gives i = 2 and the address base + 4.
      int64_t i = EvalI(x.B) - x.I;
      ScriptCell* base = Place(x.A);
      if (i < 0 || i >= x.D) {
        if (!stopped_) Fail("Index out of range", n);
        i = 0;  // after a stop the index means nothing and no one writes through the place
      }
      return base + i * x.C;
    }
    case ScriptOp::opDynIndex: {
      // The index comes before the base, because its expression can run script code that resizes
      // this very array.
      int64_t i = EvalI(x.B);
      ScriptCell* base = Place(x.A);
      Arr* a = static_cast<Arr*>(base->P);
      if (!a || i < 0 || i >= a->Len) {
        // A null array faults even after a stop, since it has no element 0 to point to.
        if (!a || !stopped_) Fail("Index out of range", n);
        i = 0;
      }
      // While a pin list is set, the array gets an extra reference, so the element address stays
      // valid even if the script drops or resizes the array. The owner of the list has to give
      // these references back.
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
  // A character inside a string has no cell of its own, so Place cannot address it; it is read
  // from the payload with a 1-based index.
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

// Outside strings v is stored as given, with no narrowing to the type of the place, which is why
// Inc and Dec call Wrap first.
void ScriptEngine::StoreOrdinal(int32_t place, int64_t v) {
  const ScriptNode& x = N(place);
  if (x.Op == ScriptOp::opStrIndex) {
    const int64_t i = EvalI(x.B);
    ScriptCell* c = Place(x.A);
    // After a stop the index may be a placeholder, so this comes before the range check to avoid
    // reporting a fault the script did not cause.
    if (stopped_) return;
    Str* s = static_cast<Str*>(c->P);
    if (!s || i < 1 || i > s->Len) Fail("Index out of range", place);
    if (s->Refs > 1) {  // copy on write
      Str* u = Chars(s->Data(), s->Len, nullptr, 0, place);
      // The shared payload is released only once the private copy exists, so a stop leaves the
      // variable with its old text.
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
// Takes the low 32 bits as a signed number: 2147483648 becomes -2147483648. This gives 32-bit
// operators their wraparound after a 64-bit calculation.
int64_t S32(uint64_t v) { return int32_t(uint32_t(v)); }
int64_t U32(uint64_t v) { return int64_t(uint32_t(v)); }
} // namespace

int64_t ScriptEngine::CompareCharged(const char* a, int64_t al, const char* b, int64_t bl,
                                     bool ignoreCase) {
  const int64_t m = std::min(al, bl);
  for (int64_t off = 0; off < m; off += kScanBlock) {
    const int64_t len = std::min(kScanBlock, m - off);
    ChargeBytes(len);
    // This 0 looks like equality, so a caller has to check stopped_ before acting on the answer.
    if (stopped_) return 0;
    // An equal block is passed in one step; only a block known to differ is read byte by byte.
    // Ignoring case rules this out, since different bytes may still match.
    if (!ignoreCase && std::memcmp(a + off, b + off, size_t(len)) == 0) continue;
    for (int64_t i = off; i < off + len; ++i) {
      const uint8_t ca = ignoreCase ? kFold.Up[uint8_t(a[i])] : uint8_t(a[i]);
      const uint8_t cb = ignoreCase ? kFold.Up[uint8_t(b[i])] : uint8_t(b[i]);
      if (ca != cb) return int64_t(ca) - int64_t(cb);
    }
  }
  // With the shared part equal the lengths decide: 'abc' against 'abcde' gives 3 - 5 = -2.
  return al - bl;
}

int64_t ScriptEngine::FindCharged(const char* hay, int64_t hl, const char* needle, int64_t nl) {
  // Past this line the needle has a first byte and last is not negative, both of which the search
  // relies on.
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
    // The fixed extra per candidate makes false starts cost something, so a text full of the
    // needle's first byte cannot be searched almost for free.
    ChargeBytes(at - i + 1 + kCandidateBytes);
    bool match = !stopped_;
    // Byte 0 was matched by memchr, so checking starts at 1, and a one-byte needle matches without
    // entering the loop.
    for (int64_t k = 1; k < nl && match; k += kScanBlock) {
      const int64_t len = std::min(kScanBlock, nl - k);
      ChargeBytes(len);
      match = !stopped_ && std::memcmp(hay + at + k, needle + k, size_t(len)) == 0;
    }
    if (match) return at + 1;
    if (stopped_) return 0;
    // The next search starts one byte on, not past the compared part, because matches can overlap
    // a failed try: 'aab' in 'aaab' fails at offset 0 and is found at offset 1, giving 2.
    i = at + 1;
  }
  return 0;
}

// Evaluates a node to an integer; booleans are 0 or 1. The first switch returns for loads,
// conversions, calls and operators with special operands. What falls through is treated as a
// binary integer operator, with both operands evaluated left to right and combined as unsigned
// values so that overflow wraps.
int64_t ScriptEngine::EvalI(int32_t n) {
  const ScriptNode& x = N(n);
  using O = ScriptOp;
  switch (x.Op) {
    case O::opConstInt: return x.I;
    case O::opLoad: return LoadOrdinal(x.A);
    case O::opStrCharAt: {
      // The reference held by s keeps the text alive while the index expression runs, which may
      // assign to the variable it came from.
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
    // Negating in unsigned arithmetic is defined for the lowest value too: -2147483648 yields
    // itself.
    case O::opNeg32: return S32(0 - uint64_t(EvalI(x.A)));
    case O::opNegU32: return U32(0 - uint64_t(EvalI(x.A)));
    case O::opNeg64: return int64_t(0 - uint64_t(EvalI(x.A)));
    case O::opNot32: return S32(~uint64_t(EvalI(x.A)));
    case O::opNotU32: return U32(~uint64_t(EvalI(x.A)));
    case O::opNot64: return int64_t(~uint64_t(EvalI(x.A)));
    case O::opNotB: return EvalI(x.A) ? 0 : 1;
    // The right operand is evaluated only when the left one is true, so a script can guard an
    // index or a call with the left side.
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
        // A set is contained in another when no bit is left over: {1,2} is 6 and {1,2,3} is 14, so
        // 6 & ~14 is 0 and le holds, while 14 & ~6 is 8 and ge does not.
        le = le && (a[i] & ~b[i]) == 0;
        ge = ge && (b[i] & ~a[i]) == 0;
      }
      return x.Op == O::opSetEq ? eq : x.Op == O::opSetNe ? !eq : x.Op == O::opSetLe ? le : ge;
    }
    case O::opInSet: {
      const int64_t v = EvalI(x.A);
      uint64_t s[4];
      EvalSet(x.B, s);
      // Each word holds 64 members, so 70 is bit 6 of word 1. Values outside 0 to 255 are not
      // members, and the range test keeps them from indexing past s.
      return v >= 0 && v < 256 && ((s[v >> 6] >> (v & 63)) & 1);
    }
    case O::opCallScript: case O::opCallHost: case O::opBuiltin: {
      // Starts at zero so that a call that ends without writing its result still yields a defined
      // value.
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
        // After a stop operands may be placeholder zeros, so a zero divisor is no fault of the
        // script then.
        if (stopped_) return 0;
        Fail("Division by zero", n);
      }
      // The lowest value divided by -1 does not fit and can trap in C++, so this divisor is
      // handled by a wrapping negation; the remainder is 0.
      if (ib == -1) return x.Op == O::opDiv32 ? S32(0 - uint64_t(ia)) : 0;
      return x.Op == O::opDiv32 ? ia / ib : ia % ib;
    }
    case O::opAnd32: return S32(ua & ub);
    case O::opOr32: return S32(ua | ub);
    case O::opXor32: return S32(ua ^ ub);
    // Masking the count keeps the C++ shift defined and makes it repeat every 32: 1 shifted left
    // by 33 gives 2.
    case O::opShl32: return S32(uint64_t(uint32_t(ua) << (ub & 31)));
    // The shift runs on the unsigned form, so zeros come in from the left: -1 shifted right by 28
    // gives 15.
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
    // Rounding to single precision can itself overflow: 1e39 turns into infinity, which Real
    // reports.
    case O::opToSingle: return Real(double(float(EvalF(x.A))), n);
    case O::opNegF: return -EvalF(x.A);
    // The left operand gets its own statement because C++ does not fix the evaluation order within
    // a sum, and either side may call script code with side effects.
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
  // An ordinal node where a real is expected is converted; beyond 2^53 in magnitude the double may
  // not hold the integer exactly.
  if (m_->IsOrdinal(x.Type)) return double(EvalI(n));
  Fail("Invalid operation", n);
}

// The last StrRef argument settles ownership: true where the payload still belongs to a constant
// or variable and needs a reference of its own, false where the one from Chars or a call is taken
// over.
ScriptEngine::StrRef ScriptEngine::EvalS(int32_t n) {
  const ScriptNode& x = N(n);
  using O = ScriptOp;
  switch (x.Op) {
    case O::opConstStr: return StrRef(this, constStrs_[size_t(x.I)], true);
    case O::opLoad: {
      // A Char variable holds an ordinal, not a payload pointer, so it leaves the switch and is
      // converted to a one-byte text below.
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
      // With one side empty the other is passed on without a new payload or a copy.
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
        // Clamping drops members outside 0 to 255: a single 300 becomes lo 300 and hi 255, an
        // empty range that the word loop skips.
        lo = std::max<int64_t>(lo, 0);
        hi = std::min<int64_t>(hi, 255);
        // a range sets whole words at once, so its cost does not grow with its width
        for (int64_t w = lo >> 6; lo <= hi && w <= hi >> 6; ++w) {
          // For 60..70 word 0 gets bits 60 to 63 and word 1 gets bits 0 to 6. A full word is
          // treated apart below because shifting by 64 is undefined.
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
  // An integer constant of a set type stands for the empty set; its number is not read.
  if (x.Op == O::opConstInt && x.Type >= 0 && m_->TypeOf(x.Type).Kind == stkSet) {
    std::memset(out, 0, 32);
    return;
  }
  Fail("Invalid operation", n);
}

// Writes over out without releasing anything, so out must not own a value on entry; afterwards the
// caller owns what it holds.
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
    // The bitwise copy made a second holder of each string and array inside, so their counts are
    // raised before anyone can release either copy.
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
    // The new text is complete before the old one is released, so an assignment that reads its own
    // target works.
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
  // The value is built aside because its expression may read dst. Zeroed cells also let
  // ReleaseCells run over the parts that a stop left unwritten.
  std::vector<ScriptCell> tmp(size_t(ty.Cells), ScriptCell{0});
  EvalInto(value, tmp.data());
  if (stopped_) return ReleaseCells(tmp.data(), t);
  ReleaseCells(dst, t);
  // Ownership moves with the bytes: tmp is not released, or its strings and arrays would be
  // dropped while dst still uses them.
  std::memcpy(dst, tmp.data(), size_t(ty.Cells) * 8);
}

void ScriptEngine::Assign(int32_t n) {
  const ScriptNode& x = N(n);
  const ScriptType& ty = m_->TypeOf(x.Type);
  if (N(x.A).Op == ScriptOp::opStrIndex || (m_->IsOrdinal(x.Type) && ty.Cells == 1)) {
    // The value is evaluated before the target is resolved, here and in the cases below, since its
    // expression can run script code that resizes the array holding the target.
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
        // The full text is handed to a guard, so it is released whether the cut succeeds or the
        // call stops. With a MaxLength of 5, 'abcdefg' is stored as 'abcde'.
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
  // A call without a type has no value, so a null result tells the callee to deliver nothing.
  if (t == tyNone || t < 0) {
    if (x.Op == ScriptOp::opCallScript) CallScript(n, nullptr);
    else if (x.Op == ScriptOp::opCallHost) CallHost(n, nullptr);
    else Builtin(n, nullptr);
    return;
  }
  ChargeBytes(int64_t(m_->TypeOf(t).Cells) * 8);
  std::vector<ScriptCell> tmp(size_t(m_->TypeOf(t).Cells), ScriptCell{0});
  EvalInto(n, tmp.data());
  // The unused value may own strings or arrays, whose references would otherwise never be given
  // back.
  ReleaseCells(tmp.data(), t);
}

// ---------------------------------------------------------------------------------------------
// Statements

ScriptEngine::Flow ScriptEngine::ExecList(int32_t listOff, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const Flow f = Exec(L(listOff, i));
    // A break, continue, exit or stop skips the rest of the list and is passed up unchanged to the
    // loop or routine it concerns.
    if (f != fNormal) return f;
  }
  return fNormal;
}

// Whenever the budget has stopped the call, Exec returns fStop.
ScriptEngine::Flow ScriptEngine::Exec(int32_t n) {
  if (stopped_) return fStop;
  // A negative node is an absent part, such as a missing else or an empty loop body, and does
  // nothing.
  if (n < 0) return fNormal;
  const ScriptNode& x = N(n);
  using O = ScriptOp;
  // Set before the charge, so an overrun in Tick is put down to this statement.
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
        // Each test is charged, so a loop with an empty body still uses up the budget and ends.
        Tick(StatementUnits(x.A));
        const bool go = !stopped_ && EvalI(x.A) != 0;
        if (stopped_) return fStop;
        if (!go) return fNormal;
        const Flow f = Exec(x.B);
        if (f == fBreak) return fNormal;
        // Relies on the order of Flow: fExit and fStop leave the loop, while fNormal and fContinue
        // go on to the next test.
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
      // Both bounds are evaluated once, before the variable is first written, so changing what
      // they depend on inside the body has no effect on the number of passes.
      const int64_t from = EvalI(x.B), to = EvalI(x.C);
      if (stopped_) return fStop;
      const bool down = x.I != 0;
      if (down ? from < to : from > to) return fNormal;
      // The count is kept in v, and the script's variable is rewritten from it on each pass, so
      // assigning to that variable in the body does not alter the loop.
      for (int64_t v = from;; v = down ? v - 1 : v + 1) {
        StoreOrdinal(x.A, v);
        if (stopped_) return fStop;
        const Flow f = Exec(x.D);
        if (f == fBreak) return fNormal;
        if (f >= fExit) return f;
        // Testing for the last value before stepping keeps v within the bounds: a Byte loop up to
        // 255 never stores 256, and one ending at the largest int64 does not overflow.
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
            // Labels come in pairs. For strings the first entry is an index into Strings and the
            // second is not used; for ordinals the pair is an inclusive range.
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
      // A stop makes CompareCharged return 0, which looks like a matching label, so this has to
      // come before an arm is run.
      if (stopped_) return fStop;
      if (arm) return Exec(arm->A);
      return Exec(x.D);
    }
    case O::opBreak: return fBreak;
    case O::opContinue: return fContinue;
    case O::opExit:
      if (x.A >= 0 && routine_ >= 0) {
        const ScriptRoutine& r = m_->Routines[size_t(routine_)];
        // StoreValue releases an earlier result in the slot, so setting the result before leaving
        // with another value drops no reference.
        StoreValue(frame_ + r.ResultSlot, r.Sig.Result, x.A);
      }
      return stopped_ ? fStop : fExit;
    case O::opTryExcept: {
      // The handler reaches its variables through frame_, so this routine's state is saved here
      // and put back when a fault arrives from a deeper call.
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
      // Runs after the catch block has ended, so a fault in the handler goes to the next enclosing
      // try. A stop comes back as fStop, not as a fault, and does not start the handler.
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
        // The flow of the finally part is ignored here: even a break in it does not end the fault,
        // which is thrown on afterwards.
        Exec(x.B);
        throw;
      }
      const Flow g = Exec(x.B);
      // A break or exit in the finally part replaces that of the body; otherwise the body's own
      // flow resumes, so an exit takes effect after the cleanup. After a stop the cleanup is
      // skipped and g is fStop.
      return g != fNormal ? g : f;
    }
    default: break;
  }
  Fail("Invalid statement", n);
}
