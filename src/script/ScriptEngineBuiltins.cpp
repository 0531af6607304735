/*
 * Runs one call of a built-in routine: a switch over the routine in field A of the call node, with
 * the arguments listed at B and counted in C. Each case evaluates its own arguments, so it sets
 * their order and may leave one unevaluated. Numbers are written straight into the result cell,
 * while a string result is handed over with its reference. Cases that change a string or array
 * variable evaluate the other arguments first, then resolve the variable's cell with Place, build
 * the new payload, swap it in and release the old one.
 */
#include "script/ScriptEngineInternal.h"

#include "script/ScriptFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using namespace ScriptEngineDetail;

// ---------------------------------------------------------------------------------------------
// Built-in routines

namespace {
// The cast matters where char is signed: bytes from 128 up would be negative and count as blank.
// Tabs, line ends and the other control bytes are blank here, like the space.
bool IsBlank(char c) { return uint8_t(c) <= ' '; }
} // namespace

void ScriptEngine::Builtin(int32_t n, ScriptCell* result) {
  const ScriptNode& x = N(n);
  using B = ScriptBuiltin;
  // Numeric cases write through r without asking whether the caller wants a value; when result is
  // null the write lands in this dummy.
  ScriptCell dummy{0};
  ScriptCell* r = result ? result : &dummy;
  auto arg = [&](int32_t i) { return L(x.B, i); };
  auto argType = [&](int32_t i) { return N(arg(i)).Type; };
  // Takes over the reference that s brings. Without a result cell nobody else would drop it, so it
  // is released here.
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
      // The sum is formed in unsigned arithmetic, where overflow is defined, and Wrap then cuts it
      // to the variable's type: a Byte at 255 plus 1 gives 256, stored as 0.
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
        // 0 - uint64_t(v) gives the magnitude even for the lowest int64, whose signed negation
        // would overflow. Wrap can make the result negative: Sqr(50000) as Integer is 2500000000,
        // which becomes -1794967296.
        const uint64_t u = B(x.A) == B::bAbs ? (v < 0 ? 0 - uint64_t(v) : uint64_t(v))
                                             : uint64_t(v) * uint64_t(v);
        r->I = Wrap(x.Type, int64_t(u));
      }
      return;
    }
    case B::bHigh: case B::bLow: {
      // Place resolves variables, not loads, so a load node is unwrapped to the variable it reads.
      // A null array has length 0, which makes High -1, so a loop from Low to High runs zero
      // times.
      const Arr* a = static_cast<const Arr*>(Place(N(arg(0)).Op == ScriptOp::opLoad ? N(arg(0)).A : arg(0))->P);
      r->I = B(x.A) == B::bHigh ? (a ? a->Len : 0) - 1 : 0;
      return;
    }
    case B::bRound: case B::bTrunc: case B::bFloor: case B::bCeil: {
      const double v = EvalF(arg(0));
      // nearbyint follows the current rounding mode; in the default one halves go to the even
      // neighbour, so 2.5 gives 2 and 3.5 gives 4.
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
      // Written as a negation so that NaN is refused along with zero and negative values.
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
      // The lengths are evaluated before the variable is resolved, because their expressions can
      // run script code that changes it and could leave c pointing into a freed array. Negative
      // lengths count as 0.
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
          // Going from length 5 to 8 keeps 5 bytes and zeroes 3; going from 5 to 2 keeps 2 and
          // zeroes none.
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
          // The memcpy duplicated the references held by the old array, so each kept element gains
          // one before the old array is released; otherwise strings or rows now in the new array
          // could be freed.
          for (int64_t i = 0; i < keep; ++i) AddRefCells(a->Data() + i * ec, elem);
        }
        cell->P = a;
        // Passes on to Release that the walk over the old elements was charged above, so that it
        // is not paid for twice.
        releasePaid_ = freesOld;
        Release(old, true);
        if (a && dim + 1 < lens.size())
          for (int64_t i = 0; i < len && !stopped_; ++i) resize(a->Data() + i * a->ElemCells, elem, dim + 1);
      };
      // SetLength(a, 2, 3) gives a 2 rows at dim 0, then resizes each row cell at dim 1 to 3
      // elements.
      resize(c, t, 0);
      return;
    }
    case B::bCopy: {
      StrRef s = EvalS(arg(0));
      int64_t idx = EvalI(arg(1));
      int64_t cnt = x.C > 2 ? EvalI(arg(2)) : INT32_MAX;
      // A start below 1 moves to 1 without shortening the count: Copy('hello', -1, 2) is 'he'.
      if (idx < 1) idx = 1;
      if (idx > s.Len() || cnt <= 0) return setStr(nullptr);
      // Copy('hello', 4, 10) has 5 - 4 + 1 = 2 bytes left, so the count drops to 2 and the result
      // is 'lo'. When the whole text is asked for, its payload is handed on without a copy.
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
      // Joins what lies before and after the cut: Delete from 'abcdef' at 3 for 2 takes 2 bytes
      // from offset 0 and 6 - 2 - 2 = 2 bytes from offset 4, giving 'abef'.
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
      // Positions past the end append and those below 1 prepend. For an empty variable idx is
      // therefore 1, and neither copy from s below runs on its null pointer.
      idx = std::clamp<int64_t>(idx, 1, len + 1);
      Str* ns = NewStr(len + src.Len(), n);
      // After a stop there may be no payload to write to, so this check has to come before the
      // copies.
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
      // The default is evaluated only when the text does not convert, so a call in it does not run
      // otherwise.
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
      // A null payload is an empty text or a stopped call; neither has bytes to convert.
      if (!u) return setStr(u);
      StrRef owned(this, u, false);
      ChargeBytes(u->Len);  // and for the pass that changes them
      // One unsigned comparison below tests both ends of the letter range. For UpperCase 'c' is 99
      // - 97 = 2, below 26, and becomes 67; 'A' is 65 - 97, which wraps to 224 and stays as it is.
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
          // A block that is blank to its end calls for the next one; halting inside it means the
          // first byte to keep was found.
          more = a == end;
        }
      // This end moves down no further than a, so a text of nothing but blanks, used up by the
      // first loop, is not read again.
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
    // Has no effect; returning here keeps the call from reaching the Fail after the switch.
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
