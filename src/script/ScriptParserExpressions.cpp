/*
 * Turns the tokens of script expressions into typed nodes by recursive descent, with one method
 * per precedence level: ParseExpr calls ParseSimple, which calls ParseTerm, which calls
 * ParseFactor. The parsing methods hand operands to MakeBinary and MakeUnary, which check types,
 * choose the opcode and fold constants, so an expression made of constants usually ends up as a
 * single constant node. Names go through ParseDesignator, which yields either a place (a variable,
 * field or element that can be written) or a value; Value turns a place into a load. Nodes refer
 * to each other by index, and cur_ is the one token of lookahead that the parsing methods share.
 * Coerce and Narrow convert a finished node to the type its context needs.
 */
#include "script/ScriptParser.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <unordered_set>

using namespace ScriptInternal;

// ---------------------------------------------------------------------------------------------
// Expressions

int32_t ScriptParser::ParseConstExpr(const char* what) {
  const ScriptToken at = cur_;
  const int32_t n = ParseExpr();
  // Folding has already happened while the operands were being combined, so a constant expression
  // such as 2 + 3 arrives here as one constant node. The saved first token makes the error point
  // at the start of the expression.
  if (!IsConst(n)) Error(at, QByteArray(what) + " must be a constant expression");
  return n;
}

// Wraps a place in opLoad to read its content and returns a node that is already a value
// unchanged. Code that must write to or index a variable has to use the place before this step.
int32_t ScriptParser::Value(int32_t n) {
  if (!IsPlaceOp(N(n).Op)) return n;
  ScriptNode l = Make(ScriptOp::opLoad, N(n).Type, N(n).Line, N(n).Column);
  l.A = n;
  return Add(l, {n});
}

// Comparisons and `in` bind weakest, so `a < b and c` is read as `a < (b and c)`. The loop folds
// each result back into l, which makes chains group from the left.
int32_t ScriptParser::ParseExpr() {
  int32_t l = ParseSimple();
  for (;;) {
    switch (cur_.Kind) {
      case ScriptTok::tkEq: case ScriptTok::tkNe: case ScriptTok::tkLt: case ScriptTok::tkLe:
      case ScriptTok::tkGt: case ScriptTok::tkGe: case ScriptTok::kwIn: {
        // The operator token is copied because Advance replaces cur_, while MakeBinary still needs
        // its kind and position.
        const ScriptToken op = cur_;
        Advance();
        const int32_t r = ParseSimple();
        l = MakeBinary(op.Kind, l, r, op);
        break;
      }
      case ScriptTok::kwIs: case ScriptTok::kwAs:
        RefuseWord(cur_);
      default:
        return l;
    }
  }
}

// In this grammar `or` and `xor` share the level of + and -, and `and` shares the level of * in
// ParseTerm.
int32_t ScriptParser::ParseSimple() {
  int32_t l = ParseTerm();
  for (;;) {
    switch (cur_.Kind) {
      case ScriptTok::tkPlus: case ScriptTok::tkMinus: case ScriptTok::kwOr: case ScriptTok::kwXor: {
        const ScriptToken op = cur_;
        Advance();
        const int32_t r = ParseTerm();
        l = MakeBinary(op.Kind, l, r, op);
        break;
      }
      default:
        return l;
    }
  }
}

int32_t ScriptParser::ParseTerm() {
  int32_t l = ParseFactor();
  for (;;) {
    switch (cur_.Kind) {
      case ScriptTok::tkStar: case ScriptTok::tkSlash: case ScriptTok::kwDiv: case ScriptTok::kwMod:
      case ScriptTok::kwAnd: case ScriptTok::kwShl: case ScriptTok::kwShr: {
        const ScriptToken op = cur_;
        Advance();
        const int32_t r = ParseFactor();
        l = MakeBinary(op.Kind, l, r, op);
        break;
      }
      default:
        return l;
    }
  }
}

// Prefix operators are handled at this level, so they bind tighter than any binary operator: `-a *
// b` is `(-a) * b`, and `not a = b` is `(not a) = b`.
int32_t ScriptParser::ParseFactor() {
  // Nested parentheses, prefix operators, indexes and arguments all recurse through this method,
  // so a guard here sees each further level of nesting.
  NestGuard guard(*this);
  const ScriptToken at = cur_;
  switch (cur_.Kind) {
    case ScriptTok::tkInt: {
      Advance();
      // The final true marks the literal as untyped: its type is only provisional, and MakeBinary
      // may let it take on the integer class of the other operand.
      return ConstInt(at.IntValue, TypeOfClass(ClassForValue(at.IntValue)), at.Line, at.Column, true);
    }
    case ScriptTok::tkReal:
      Advance();
      return ConstReal(at.RealValue, at.Line, at.Column);
    case ScriptTok::tkString: {
      Advance();
      if (at.Text.size() > kMaxSourceBytes) Error(at, "String constant too long");
      // A literal of exactly one character becomes a Char constant. ToStr turns it back into a
      // string where one is needed, for example when it is concatenated.
      if (at.Text.size() == 1)
        return ConstInt(static_cast<unsigned char>(at.Text[0]), tyChar, at.Line, at.Column);
      return ConstStr(at.Text, at.Line, at.Column);
    }
    case ScriptTok::tkIdent: {
      Advance();
      const int32_t d = ParseDesignator(at, false);
      // The type has to be tested on the designator itself, before Value, because a call to a
      // procedure comes back as a node of type tyNone.
      if (N(d).Type == tyNone)
        Error(at, Quote(at.Text) + " has no value: a procedure cannot be used in an expression");
      return Value(d);
    }
    case ScriptTok::tkLParen: {
      Advance();
      const int32_t e = ParseExpr();
      Expect(ScriptTok::tkRParen);
      return e;
    }
    case ScriptTok::kwNot: case ScriptTok::tkMinus: case ScriptTok::tkPlus: {
      Advance();
      const int32_t x = ParseFactor();
      return MakeUnary(at.Kind, x, at);
    }
    case ScriptTok::tkLBracket:
      return ParseSetConstructor();
    case ScriptTok::kwNil: case ScriptTok::tkAt: case ScriptTok::tkCaret:
    case ScriptTok::kwInherited:
      RefuseWord(at);
    default:
      Expected("Expression");
  }
}

// Chooses the opcode by comparing the symbol's depth with the current one: depth 0 is global, an
// equal depth is local, and any other depth belongs to an enclosing routine. Only the outer forms
// need two numbers, the depth in A and the slot in B; the others keep the slot in A.
int32_t ScriptParser::VarPlace(const Symbol& s, const ScriptToken& at) {
  ScriptNode n = Make(ScriptOp::opGlobalVar, s.Type, at.Line, at.Column);
  if (s.Depth == 0) {
    n.A = s.Slot;
  } else if (s.Depth == Ctx().Depth) {
    n.Op = s.ByRef ? ScriptOp::opLocalRef : ScriptOp::opLocalVar;
    n.A = s.Slot;
  } else {
    n.Op = s.ByRef ? ScriptOp::opOuterRef : ScriptOp::opOuterVar;
    n.A = s.Depth;
    n.B = s.Slot;
  }
  // D carries the read-only mark along with the place, so the node itself records it after the
  // symbol is no longer at hand.
  n.D = s.ReadOnly ? 1 : 0;
  return Add(n);
}

// Expects the identifier in id to be consumed already, with cur_ on the token after it. The result
// may be a place or a value, and callers tell them apart with IsPlaceOp. assignTarget matters only
// for a function name followed by an assignment.
int32_t ScriptParser::ParseDesignator(const ScriptToken& id, bool assignTarget) {
  Symbol* found = Lookup(id.Upper);
  if (!found) UnknownIdent(id);
  const Symbol s = *found;
  switch (s.Kind) {
    case SymKind::skConst: {
      // The declared constant's node is copied and the copy gets the position of this use, so
      // later messages point here and the declaration's node stays as it was.
      ScriptNode c = N(s.ConstNode);
      c.Line = id.Line;
      c.Column = id.Column;
      return ParseSelectors(Add(c));
    }
    case SymKind::skVar:
      return ParseSelectors(VarPlace(s, id));
    case SymKind::skField: {
      ScriptNode f = Make(ScriptOp::opField, s.Type, id.Line, id.Column);
      // The name was found as a field of a record opened by `with`, so the node starts from the
      // stored place of that record, just as an explicit selection with a dot would.
      f.A = s.WithPlace;
      f.C = s.FieldOffset;
      return ParseSelectors(Add(f, {s.WithPlace}));
    }
    case SymKind::skType:
      if (cur_.Kind != ScriptTok::tkLParen)
        Error(id, "Type " + Quote(id.Text) + " cannot be used as a value");
      return ParseTypecast(id, s.Type);
    case SymKind::skRoutine: {
      // All the conditions are needed: elsewhere the same name is a call, which is what makes
      // recursion work. Searching the whole routineStack_ instead of its top lets a nested routine
      // set the result of an enclosing function; VarPlace then picks the outer form from r.Depth.
      if (assignTarget && cur_.Kind == ScriptTok::tkAssign &&
          std::find(routineStack_.begin(), routineStack_.end(), s.Index) != routineStack_.end() &&
          m_->Routines[size_t(s.Index)].Sig.Result != tyNone) {
        // Assigning to the function's own name sets its result.
        const ScriptRoutine& r = m_->Routines[size_t(s.Index)];
        Symbol res;
        res.Kind = SymKind::skVar;
        res.Type = r.Sig.Result;
        res.Depth = r.Depth;
        res.Slot = r.ResultSlot;
        return VarPlace(res, id);
      }
      return ParseSelectors(ParseCall(id, s));
    }
    case SymKind::skHost:
      return ParseSelectors(ParseCall(id, s));
    case SymKind::skBuiltin:
      // This relies on the order of the builtin numbers: those from pbBreak upwards are refused in
      // expressions, so a builtin that yields a value must be numbered below it.
      if (s.Index >= pbBreak) Error(id, Quote(id.Text) + " cannot be used in an expression");
      return ParseBuiltin(id, s.Index);
  }
  UnknownIdent(id);
}

// Applies indexes and field selections one after another, each new node taking the previous one as
// its base. It stops at the first token that is no selector and returns n, which is unchanged if
// there was none.
int32_t ScriptParser::ParseSelectors(int32_t n) {
  for (;;) {
    if (cur_.Kind == ScriptTok::tkLBracket) {
      Advance();
      // A comma carries on with the element just selected, so `a[i, j]` builds the same nodes as
      // `a[i][j]`.
      for (;;) {
        const ScriptToken iat = cur_;
        const int32_t idx = ParseExpr();
        const ScriptTypeId t = N(n).Type;
        const ScriptTypeId it = N(idx).Type;
        const ScriptType& ty = T(t);
        ScriptNode x = Make(ScriptOp::opIndex, tyChar, iat.Line, iat.Column);
        x.A = n;
        x.B = idx;
        if (ty.Kind == stkStaticArray) {
          if (!IsPlaceOp(N(n).Op)) Error(iat, "Only array variables can be indexed");
          // An array indexed by integers accepts any integer type as index. For other index types,
          // such as Char or an enumeration, the base types must match.
          const bool ok = IsOrdinal(it) && ((IsInteger(it) && ty.Index == tyInteger) ||
                                             OrdBase(it) == ty.Index);
          if (!ok) Incompatible(it, ty.Index, iat.Line, iat.Column);
          // Only a constant index can be checked at this point. The bounds are also stored in the
          // node for indexes that are not known yet.
          if (IsConst(idx) && (N(idx).I < ty.Low || N(idx).I > ty.High))
            Error(iat, "Index " + QByteArray::number(N(idx).I) + " is out of the array's bounds");
          x.Type = ty.Base;
          x.I = ty.Low;
          x.C = T(ty.Base).Cells;
          x.D = int32_t(ty.High - ty.Low + 1);
        } else if (ty.Kind == stkDynArray) {
          if (!IsInteger(it)) Incompatible(it, tyInteger, iat.Line, iat.Column);
          x.Op = ScriptOp::opDynIndex;
          x.Type = ty.Base;
          x.C = T(ty.Base).Cells;
          if (!IsPlaceOp(N(n).Op)) Error(iat, "Only array variables can be indexed");
        } else if (ty.Kind == stkString) {
          if (!IsInteger(it)) Incompatible(it, tyInteger, iat.Line, iat.Column);
          // A string variable is indexed as a place, while a computed string, such as the result
          // of a concatenation, has no storage and only gives the character. Both keep the type
          // tyChar set when the node was made.
          x.Op = IsPlaceOp(N(n).Op) ? ScriptOp::opStrIndex : ScriptOp::opStrCharAt;
        } else {
          Error(iat, "Only arrays and strings can be indexed");
        }
        n = Add(x, {n, idx});
        if (Accept(ScriptTok::tkComma)) continue;
        Expect(ScriptTok::tkRBracket);
        break;
      }
    } else if (cur_.Kind == ScriptTok::tkDot) {
      Advance();
      const ScriptToken f = ExpectIdent();
      const ScriptType& ty = T(N(n).Type);
      if (ty.Kind != stkRecord) Error(f, "Only records have fields");
      // A record that is only a value, such as a function result, has to be stored in a variable
      // before its fields can be selected.
      if (!IsPlaceOp(N(n).Op)) Error(f, "Only fields of record variables can be selected");
      const int32_t fi = FieldIndex(N(n).Type, f.Upper);
      if (fi < 0) Error(f, "Unknown field " + Quote(f.Text));
      const ScriptField* field = &ty.Fields[size_t(fi)];
      ScriptNode x = Make(ScriptOp::opField, field->Type, f.Line, f.Column);
      x.A = n;
      x.C = field->Offset;
      n = Add(x, {n});
    } else if (cur_.Kind == ScriptTok::tkCaret) {
      RefuseWord(cur_);
    } else {
      return n;
    }
  }
}

std::vector<int32_t> ScriptParser::ParseArgs(const ScriptSignature& sig,
                                             const std::vector<int32_t>* defaults,
                                             const ScriptToken& id) {
  std::vector<int32_t> args;
  // A missing list and an empty pair of parentheses both leave args empty, so `f` and `f()` mean
  // the same call.
  if (Accept(ScriptTok::tkLParen) && !Accept(ScriptTok::tkRParen)) {
    for (;;) {
      const size_t i = args.size();
      const ScriptToken at = cur_;
      if (i >= sig.Params.size()) Error(at, "Too many arguments for " + Quote(id.Text));
      const ScriptParam& p = sig.Params[i];
      if (p.Mode == ScriptParamMode::pmVar || p.Mode == ScriptParamMode::pmOut) {
        if (cur_.Kind != ScriptTok::tkIdent)
          Error(at, "A variable is required for var parameter " + Quote(p.Name));
        Advance();
        const int32_t place = ParseDesignator(at, false);
        // After the designator only a comma or a closing parenthesis may follow. Without this
        // test, `x + 1` would pass as the variable x, and the error would only appear later at the
        // plus sign.
        if (!IsPlaceOp(N(place).Op) ||
            (cur_.Kind != ScriptTok::tkComma && cur_.Kind != ScriptTok::tkRParen))
          Error(at, "A variable is required for var parameter " + Quote(p.Name));
        CheckWritable(place, at);
        // Var and out arguments are passed as places and get no conversion, so the type has to
        // match, whereas the value parameters below go through Coerce.
        if (!SameType(N(place).Type, p.Type))
          Error(at, "The variable for var parameter " + Quote(p.Name) + " must be of type " +
                        Quote(TypeName(p.Type)) + ", not " + Quote(TypeName(N(place).Type)));
        args.push_back(place);
      } else {
        args.push_back(Coerce(ParseExpr(), p.Type, at.Line, at.Column));
      }
      if (Accept(ScriptTok::tkComma)) continue;
      Expect(ScriptTok::tkRParen);
      break;
    }
  }
  for (size_t i = args.size(); i < sig.Params.size(); ++i) {
    // defaults runs parallel to the parameters, and a negative entry means that there is no
    // default. With defaults {-1, -1, n}, a call with two arguments gets n as its third, while a
    // call with one argument fails at index 1.
    if (!defaults || i >= defaults->size() || (*defaults)[i] < 0)
      Error(id, "Not enough arguments for " + Quote(id.Text));
    ScriptNode c = N((*defaults)[i]);
    c.Line = id.Line;
    c.Column = id.Column;
    args.push_back(Add(c));
  }
  return args;
}

int32_t ScriptParser::ParseCall(const ScriptToken& id, const Symbol& s) {
  // Local copies keep the parameter references held by ParseArgs valid while nested calls in the
  // arguments are parsed, whatever happens to the routine tables. Host routines leave defaults
  // empty, so each of their parameters must be given.
  ScriptSignature sig;
  std::vector<int32_t> defaults;
  ScriptNode n = Make(ScriptOp::opCallScript, tyNone, id.Line, id.Column);
  if (s.Kind == SymKind::skRoutine) {
    sig = m_->Routines[size_t(s.Index)].Sig;
    defaults = m_->Routines[size_t(s.Index)].Defaults;
  } else {
    sig = m_->HostRoutines[size_t(s.Index)].Sig;
    n.Op = ScriptOp::opCallHost;
  }
  const std::vector<int32_t> args = ParseArgs(sig, &defaults, id);
  int depth = 0;
  n.Type = sig.Result;
  n.A = s.Index;
  // The arguments hang from a list and not directly from the node, so AddList reports their depth
  // and AddWithDepth takes it over for the call.
  n.B = AddList(args, &depth);
  n.C = int32_t(args.size());
  return AddWithDepth(n, depth);
}

int32_t ScriptParser::ParseTypecast(const ScriptToken& id, ScriptTypeId t) {
  Expect(ScriptTok::tkLParen);
  const int32_t x = ParseExpr();
  Expect(ScriptTok::tkRParen);
  const ScriptTypeId xt = N(x).Type;
  // Ordinals convert among each other except for Boolean, which only casts to Boolean. A real
  // accepts any number, but the reverse is refused, so an integer cannot be cast from a real.
  const bool ok = (IsOrdinal(t) && IsOrdinal(xt) && !IsBool(t) && !IsBool(xt)) ||
                  (IsBool(t) && IsBool(xt)) || (IsReal(t) && IsNumeric(xt)) ||
                  (IsString(t) && IsStrOrChar(xt)) || SameType(t, xt);
  if (!ok) Error(id, "Invalid type cast from " + Quote(TypeName(xt)) + " to " + Quote(TypeName(t)));
  return Coerce(x, t, id.Line, id.Column, true);
}

int32_t ScriptParser::ParseSetConstructor() {
  const ScriptToken at = cur_;
  Advance();
  std::vector<int32_t> items;
  // A base of -1 means that no element has fixed the element type yet. It stays that way for `[]`,
  // which setsCompatible and Coerce then accept next to a set of any element type.
  ScriptTypeId base = -1;
  auto element = [&](int32_t e, const ScriptToken& eat) {
    const ScriptTypeId et = N(e).Type;
    if (!IsOrdinal(et)) Error(eat, "Set elements must be ordinal values");
    // All integer types count as tyByte here, so elements of different integer types can be mixed,
    // while an integer next to a Char is refused.
    const ScriptTypeId b = IsInteger(et) ? tyByte : OrdBase(et);
    if (base < 0) base = b;
    else if (b != base) Incompatible(et, base, eat.Line, eat.Column);
    if (IsConst(e) && (N(e).I < 0 || N(e).I > 255))
      Error(eat, "Set elements must be from 0 to 255");
  };
  if (!Accept(ScriptTok::tkRBracket)) {
    for (;;) {
      const ScriptToken eat = cur_;
      int32_t e = ParseExpr();
      element(e, eat);
      if (Accept(ScriptTok::tkDotDot)) {
        const ScriptToken hat = cur_;
        const int32_t h = ParseExpr();
        element(h, hat);
        // A range becomes one item whose node has type tyNone and holds both ends. Each end has
        // passed the same element checks as a single value.
        ScriptNode r = Make(ScriptOp::opSetRange, tyNone, eat.Line, eat.Column);
        r.A = e;
        r.B = h;
        e = Add(r, {e, h});
      }
      items.push_back(e);
      if (!Accept(ScriptTok::tkComma)) break;
    }
    Expect(ScriptTok::tkRBracket);
  }
  int depth = 0;
  ScriptNode n = Make(ScriptOp::opSetBuild, SetTypeOf(base), at.Line, at.Column);
  n.B = AddList(items, &depth);
  n.C = int32_t(items.size());
  return AddWithDepth(n, depth);
}

namespace {
// The order must match the opcodes of each integer class, since IntOp adds these values to the
// first opcode of the class and FoldBinary takes them back out.
enum ArithKind { kAdd, kSub, kMul, kDiv, kMod, kAnd, kOr, kXor, kShl, kShr };

ScriptOp IntOp(IntClass c, int k) {
  const int base = c == icI32 ? int(ScriptOp::opAdd32) : c == icU32 ? int(ScriptOp::opAddU32)
                                                                     : int(ScriptOp::opAdd64);
  return ScriptOp(base + k);
}
} // namespace

int32_t ScriptParser::MakeBinary(ScriptTok op, int32_t l, int32_t r, const ScriptToken& at) {
  const ScriptTypeId lt = N(l).Type, rt = N(r).Type;
  // Every foldable operator ends here: FoldBinary returns the index of a constant node, or -1 if
  // the operation has to be done at run time. a and b must already be converted, since they can
  // differ from l and r.
  auto finish = [&](ScriptOp o, ScriptTypeId t, int32_t a, int32_t b) {
    ScriptNode n = Make(o, t, at.Line, at.Column);
    n.A = a;
    n.B = b;
    const int32_t folded = FoldBinary(o, a, b, t, n);
    return folded >= 0 ? folded : Add(n, {a, b});
  };
  // Finds the class in which both operands are computed. A literal takes the class of the typed
  // operand if its value fits, so a Cardinal plus 1 stays a Cardinal. With -1 the value does not
  // fit, the classes differ and the result is an Int64.
  auto intClass = [&]() {
    // Two literals are computed in 64 bits, so `100000 * 100000` gives 10000000000 instead of
    // wrapping at 32 bits. FoldBinary then picks the type again from the result.
    if (IsUntyped(l) && IsUntyped(r)) return icI64;
    IntClass lc = ClassOf(lt), rc = ClassOf(rt);
    if (IsUntyped(l) && FitsClass(N(l).I, rc)) lc = rc;
    if (IsUntyped(r) && FitsClass(N(r).I, lc)) rc = lc;
    if (lc == rc) return lc;
    return icI64;  // mixed Integer/Cardinal, or anything with Int64
  };
  auto setsCompatible = [&]() {
    return Kind(lt) == stkSet && Kind(rt) == stkSet &&
           (T(lt).Base < 0 || T(rt).Base < 0 || T(lt).Base == T(rt).Base);
  };
  const bool ints = IsInteger(lt) && IsInteger(rt);
  const bool nums = IsNumeric(lt) && IsNumeric(rt);
  const bool reals = nums && (IsReal(lt) || IsReal(rt));
  switch (op) {
    case ScriptTok::kwAnd: case ScriptTok::kwOr: case ScriptTok::kwXor: {
      const int k = op == ScriptTok::kwAnd ? kAnd : op == ScriptTok::kwOr ? kOr : kXor;
      if (IsBool(lt) && IsBool(rt))
        return finish(k == kAnd ? ScriptOp::opAndB : k == kOr ? ScriptOp::opOrB : ScriptOp::opXorB,
                      tyBoolean, l, r);
      if (!ints) BadOperands(op, lt, rt, at);
      const IntClass c = intClass();
      return finish(IntOp(c, k), TypeOfClass(c), l, r);
    }
    case ScriptTok::tkPlus: case ScriptTok::tkMinus: case ScriptTok::tkStar: {
      const int k = op == ScriptTok::tkPlus ? kAdd : op == ScriptTok::tkMinus ? kSub : kMul;
      // Two Char operands also end up here, so adding characters gives a string.
      if (k == kAdd && IsStrOrChar(lt) && IsStrOrChar(rt))
        return finish(ScriptOp::opConcat, tyString, ToStr(l), ToStr(r));
      if (Kind(lt) == stkSet || Kind(rt) == stkSet) {
        if (!setsCompatible()) BadOperands(op, lt, rt, at);
        return finish(k == kAdd ? ScriptOp::opSetUnion : k == kSub ? ScriptOp::opSetDiff
                                                                   : ScriptOp::opSetInter,
                      T(lt).Base >= 0 ? lt : rt, l, r);
      }
      if (reals)
        return finish(ScriptOp(int(ScriptOp::opAddF) + k), tyDouble, ToReal(l), ToReal(r));
      if (!ints) BadOperands(op, lt, rt, at);
      const IntClass c = intClass();
      return finish(IntOp(c, k), TypeOfClass(c), l, r);
    }
    case ScriptTok::tkSlash:
      if (!nums) BadOperands(op, lt, rt, at);
      // The slash gives a Double even for two integers: `1 / 2` is 0.5, where `div` would give 0.
      return finish(ScriptOp::opDivF, tyDouble, ToReal(l), ToReal(r));
    case ScriptTok::kwDiv: case ScriptTok::kwMod: {
      if (!ints) BadOperands(op, lt, rt, at);
      const IntClass c = intClass();
      return finish(IntOp(c, op == ScriptTok::kwDiv ? kDiv : kMod), TypeOfClass(c), l, r);
    }
    case ScriptTok::kwShl: case ScriptTok::kwShr: {
      if (!ints) BadOperands(op, lt, rt, at);
      // The shift works at the width of the (promoted) left operand.
      const IntClass c = IsUntyped(l) ? ClassForValue(N(l).I) : ClassOf(lt);
      return finish(IntOp(c, op == ScriptTok::kwShl ? kShl : kShr), TypeOfClass(c), l, r);
    }
    case ScriptTok::kwIn: {
      if (!IsOrdinal(lt) || Kind(rt) != stkSet) BadOperands(op, lt, rt, at);
      const ScriptTypeId b = IsInteger(lt) ? tyByte : OrdBase(lt);
      if (T(rt).Base >= 0 && T(rt).Base != b) BadOperands(op, lt, rt, at);
      ScriptNode n = Make(ScriptOp::opInSet, tyBoolean, at.Line, at.Column);
      n.A = l;
      n.B = r;
      return Add(n, {l, r});
    }
    case ScriptTok::tkEq: case ScriptTok::tkNe: case ScriptTok::tkLt: case ScriptTok::tkLe:
    case ScriptTok::tkGt: case ScriptTok::tkGe: {
      // The same offset is added to opEqF, opEqI and opEqS below, so those opcode groups must keep
      // the order of the comparison tokens.
      const int k = int(op) - int(ScriptTok::tkEq);  // Eq Ne Lt Le Gt Ge in token order
      if (Kind(lt) == stkSet || Kind(rt) == stkSet) {
        if (!setsCompatible()) BadOperands(op, lt, rt, at);
        static const ScriptOp setOps[6] = {ScriptOp::opSetEq, ScriptOp::opSetNe, ScriptOp::opSetEq,
                                           ScriptOp::opSetLe, ScriptOp::opSetEq, ScriptOp::opSetGe};
        // Sets have no strict comparison: `<` is 2 and `>` is 4, and both are refused. Their
        // entries in setOps only keep the table aligned with k.
        if (k == 2 || k == 4) BadOperands(op, lt, rt, at);
        ScriptNode n = Make(setOps[k], tyBoolean, at.Line, at.Column);
        n.A = l;
        n.B = r;
        return Add(n, {l, r});
      }
      if (reals) return finish(ScriptOp(int(ScriptOp::opEqF) + k), tyBoolean, ToReal(l), ToReal(r));
      if (ints) return finish(ScriptOp(int(ScriptOp::opEqI) + k), tyBoolean, l, r);
      // Non-integer ordinals compare by their ordinal number, but only within one base type. Two
      // Char values are handled here, so the string comparison below gets a Char only when the
      // other side is a string.
      if (IsOrdinal(lt) && IsOrdinal(rt) && !IsInteger(lt) && !IsInteger(rt) &&
          OrdBase(lt) == OrdBase(rt))
        return finish(ScriptOp(int(ScriptOp::opEqI) + k), tyBoolean, l, r);
      if (IsStrOrChar(lt) && IsStrOrChar(rt))
        return finish(ScriptOp(int(ScriptOp::opEqS) + k), tyBoolean, ToStr(l), ToStr(r));
      BadOperands(op, lt, rt, at);
    }
    default:
      BadOperands(op, lt, rt, at);
  }
}

int32_t ScriptParser::FoldBinary(ScriptOp op, int32_t a, int32_t b, ScriptTypeId type,
                                 const ScriptNode& at) {
  // With -1 the caller builds a normal node, so this must stay the answer for anything that cannot
  // be folded.
  if (!IsConst(a) || !IsConst(b)) return -1;
  const ScriptNode x = N(a), y = N(b);
  const int opi = int(op);
  auto boolean = [&](bool v) { return ConstInt(v ? 1 : 0, tyBoolean, at.Line, at.Column); };
  if (opi >= int(ScriptOp::opAdd32) && opi <= int(ScriptOp::opShr64)) {
    // The integer opcodes form three blocks of ten, in the order of the IntClass values. For
    // opAddU32 + 4 the distance from opAdd32 is 14: 14 / 10 gives icU32 and 14 % 10 gives kMod.
    const IntClass c = IntClass(icI32 + (opi - int(ScriptOp::opAdd32)) / 10);
    const int k = (opi - int(ScriptOp::opAdd32)) % 10;
    // The arithmetic is done on unsigned values, where overflow wraps by definition; with signed
    // values it would be undefined behaviour in C++. WrapClass then brings the result to class c.
    const uint64_t ua = uint64_t(x.I), ub = uint64_t(y.I);
    const int width = c == icI64 ? 64 : 32;
    int64_t v = 0;
    switch (k) {
      case kAdd: v = WrapClass(ua + ub, c); break;
      case kSub: v = WrapClass(ua - ub, c); break;
      case kMul: v = WrapClass(ua * ub, c); break;
      case kDiv: case kMod:
        if (y.I == 0) Error(at.Line, at.Column, "Division by zero");
        if (c == icU32) {
          const uint32_t p = uint32_t(ua), q = uint32_t(ub);
          v = k == kDiv ? int64_t(p / q) : int64_t(p % q);
        } else if (y.I == -1) {
          v = k == kDiv ? WrapClass(0 - ua, c) : 0;
        } else {
          v = WrapClass(uint64_t(k == kDiv ? x.I / y.I : x.I % y.I), c);
        }
        break;
      case kAnd: v = WrapClass(ua & ub, c); break;
      case kOr: v = WrapClass(ua | ub, c); break;
      case kXor: v = WrapClass(ua ^ ub, c); break;
      // The count is masked to the width, so in a 32-bit class a shift by 33 moves the value by 1.
      case kShl: v = WrapClass(ua << (ub & uint64_t(width - 1)), c); break;
      case kShr:
        // The shift right fills with zeros, also for negative values. In 32 bits, -8 is
        // 0xFFFFFFF8, and shifted by 1 it becomes 0x7FFFFFFC, which is 2147483644. Cutting to 32
        // bits first keeps the sign bits of the 64-bit storage out of the result.
        v = WrapClass(width == 32 ? uint64_t(uint32_t(ua) >> (ub & 31)) : ua >> (ub & 63), c);
        break;
      default: break;
    }
    // The result stays untyped only if both operands were, so it can still adapt to a later
    // operand. As soon as one side has a real type, the type chosen by MakeBinary is kept.
    const bool untyped = IsUntyped(a) && IsUntyped(b);
    if (untyped) type = TypeOfClass(ClassForValue(v));
    return ConstInt(v, type, at.Line, at.Column, untyped);
  }
  switch (op) {
    case ScriptOp::opAddF: return ConstReal(x.R + y.R, at.Line, at.Column);
    case ScriptOp::opSubF: return ConstReal(x.R - y.R, at.Line, at.Column);
    case ScriptOp::opMulF: return ConstReal(x.R * y.R, at.Line, at.Column);
    case ScriptOp::opDivF:
      if (y.R == 0.0) Error(at.Line, at.Column, "Division by zero");
      return ConstReal(x.R / y.R, at.Line, at.Column);
    case ScriptOp::opAndB: return boolean(x.I && y.I);
    case ScriptOp::opOrB: return boolean(x.I || y.I);
    case ScriptOp::opXorB: return boolean((x.I != 0) != (y.I != 0));
    case ScriptOp::opEqI: return boolean(x.I == y.I);
    case ScriptOp::opNeI: return boolean(x.I != y.I);
    case ScriptOp::opLtI: return boolean(x.I < y.I);
    case ScriptOp::opLeI: return boolean(x.I <= y.I);
    case ScriptOp::opGtI: return boolean(x.I > y.I);
    case ScriptOp::opGeI: return boolean(x.I >= y.I);
    case ScriptOp::opEqF: return boolean(x.R == y.R);
    case ScriptOp::opNeF: return boolean(x.R != y.R);
    case ScriptOp::opLtF: return boolean(x.R < y.R);
    case ScriptOp::opLeF: return boolean(x.R <= y.R);
    case ScriptOp::opGtF: return boolean(x.R > y.R);
    case ScriptOp::opGeF: return boolean(x.R >= y.R);
    case ScriptOp::opEqS: case ScriptOp::opNeS: case ScriptOp::opLtS: case ScriptOp::opLeS:
    case ScriptOp::opGtS: case ScriptOp::opGeS: {
      const QByteArray& p = StrOf(a);
      const QByteArray& q = StrOf(b);
      // Strings compare byte by byte over the common length, and if that part is equal the shorter
      // one is smaller. For 'ab' and 'abc' the first two bytes match, so c is -1 and `<` holds.
      const int cmp = std::memcmp(p.constData(), q.constData(), size_t(std::min(p.size(), q.size())));
      const int c = cmp != 0 ? cmp : (p.size() < q.size() ? -1 : p.size() > q.size() ? 1 : 0);
      switch (op) {
        case ScriptOp::opEqS: return boolean(c == 0);
        case ScriptOp::opNeS: return boolean(c != 0);
        case ScriptOp::opLtS: return boolean(c < 0);
        case ScriptOp::opLeS: return boolean(c <= 0);
        case ScriptOp::opGtS: return boolean(c > 0);
        default: return boolean(c >= 0);
      }
    }
    case ScriptOp::opConcat: {
      // Applies the limit for a single literal to joined constants too, so a chain of
      // concatenations cannot build a longer one.
      if (StrOf(a).size() + StrOf(b).size() > kMaxSourceBytes)
        Error(at.Line, at.Column, "String constant too long");
      return ConstStr(StrOf(a) + StrOf(b), at.Line, at.Column);
    }
    default:
      return -1;
  }
}

int32_t ScriptParser::MakeUnary(ScriptTok op, int32_t x, const ScriptToken& at) {
  const ScriptTypeId t = N(x).Type;
  const bool isConst = IsConst(x);
  ScriptNode n = Make(ScriptOp::opNotB, t, at.Line, at.Column);
  n.A = x;
  if (op == ScriptTok::kwNot) {
    if (IsBool(t)) {
      if (isConst) return ConstInt(N(x).I ? 0 : 1, tyBoolean, at.Line, at.Column);
      n.Type = tyBoolean;
      return Add(n, {x});
    }
    if (IsInteger(t)) {
      // An untyped literal gets its class from its value here, and once more from the result,
      // because the complement may need a different one.
      const IntClass c = IsUntyped(x) ? ClassForValue(N(x).I) : ClassOf(t);
      if (isConst) {  // folded as an Integer, also after a cast (not Byte(5) = -6, as fpc)
        const int64_t v = WrapClass(~uint64_t(N(x).I), c);
        return ConstInt(v, TypeOfClass(IsUntyped(x) ? ClassForValue(v) : c), at.Line, at.Column,
                        IsUntyped(x));
      }
      n.Op = c == icI32 ? ScriptOp::opNot32 : c == icU32 ? ScriptOp::opNotU32 : ScriptOp::opNot64;
      n.Type = TypeOfClass(c);
      const int32_t r = Add(n, {x});
      // `not` keeps an unsigned narrow operand's type: not of a Byte 5 is the Byte 250
      const ScriptTypeKind narrow = Kind(OrdBase(t));
      if (narrow == stkByte || narrow == stkWord)
        return Narrow(r, narrow == stkByte ? tyByte : tyWord, false);
      return r;
    }
  } else if (op == ScriptTok::tkMinus) {
    if (IsInteger(t)) {
      if (IsUntyped(x)) {
        // Negating as unsigned avoids signed overflow for the smallest Int64. The type is then
        // chosen from the negated value, so -2147483648 is not tied to the class of the literal
        // 2147483648.
        const int64_t v = int64_t(0 - uint64_t(N(x).I));
        return ConstInt(v, TypeOfClass(ClassForValue(v)), at.Line, at.Column, true);
      }
      const IntClass c = ClassOf(t) == icI32 ? icI32 : icI64;  // -Cardinal is an Int64
      if (isConst)
        return ConstInt(WrapClass(0 - uint64_t(N(x).I), c), TypeOfClass(c), at.Line, at.Column);
      n.Op = c == icI32 ? ScriptOp::opNeg32 : ScriptOp::opNeg64;
      n.Type = TypeOfClass(c);
      return Add(n, {x});
    }
    if (IsReal(t)) {
      if (isConst) return ConstReal(-N(x).R, at.Line, at.Column);
      n.Op = ScriptOp::opNegF;
      n.Type = tyDouble;
      return Add(n, {x});
    }
  } else if (op == ScriptTok::tkPlus) {
    // A plus sign adds no node, but it still requires a number, so `+'a'` fails with the error
    // below.
    if (IsNumeric(t)) return x;
  }
  Error(at, "Operator " + TokQuoted(op) + " is not applicable to " + Quote(TypeName(t)));
}

// The caller must have checked that n is numeric, since any type that is not real is treated as an
// integer. Constants are converted right away, which keeps them foldable.
int32_t ScriptParser::ToReal(int32_t n) {
  const ScriptTypeId t = N(n).Type;
  if (IsReal(t)) return n;
  if (IsConst(n)) return ConstReal(double(N(n).I), N(n).Line, N(n).Column);
  ScriptNode c = Make(ScriptOp::opIntToReal, tyDouble, N(n).Line, N(n).Column);
  c.A = n;
  return Add(c, {n});
}

int32_t ScriptParser::ToStr(int32_t n) {
  // Anything that is not a Char is returned as it is, so callers test with IsStrOrChar first.
  if (!IsChar(N(n).Type)) return n;
  if (IsConst(n)) return ConstStr(QByteArray(1, char(N(n).I)), N(n).Line, N(n).Column);
  ScriptNode c = Make(ScriptOp::opCharToStr, tyString, N(n).Line, N(n).Column);
  c.A = n;
  return Add(c, {n});
}

// Converts an ordinal to an ordinal target by keeping its low bits. warn is true for implicit
// conversions: it reports constants out of range, and it also lets a value that fits pass without
// a new node.
int32_t ScriptParser::Narrow(int32_t n, ScriptTypeId target, bool warn) {
  const ScriptTypeId src = N(n).Type;
  ScriptTypeKind k = Kind(OrdBase(target));
  ScriptOp op = ScriptOp::opRetype;
  int64_t lo = INT64_MIN, hi = INT64_MAX;
  switch (k) {
    case stkByte: case stkChar: op = ScriptOp::opNarrowU8; lo = 0; hi = 255; break;
    case stkShortInt: op = ScriptOp::opNarrowI8; lo = -128; hi = 127; break;
    case stkWord: op = ScriptOp::opNarrowU16; lo = 0; hi = 65535; break;
    case stkSmallInt: op = ScriptOp::opNarrowI16; lo = -32768; hi = 32767; break;
    case stkInteger: op = ScriptOp::opNarrowI32; lo = INT32_MIN; hi = INT32_MAX; break;
    case stkCardinal: op = ScriptOp::opNarrowU32; lo = 0; hi = int64_t(UINT32_MAX); break;
    default: break;  // Int64, enumerations: the value is kept
  }
  // Does for constants what the narrowing opcodes stand for: 300 to a Byte is 300 & 0xFF, which is
  // 44, and 200 to a ShortInt is -56.
  auto wrap = [&](int64_t v) -> int64_t {
    switch (op) {
      case ScriptOp::opNarrowU8: return v & 0xFF;
      case ScriptOp::opNarrowI8: return int8_t(uint8_t(v));
      case ScriptOp::opNarrowU16: return v & 0xFFFF;
      case ScriptOp::opNarrowI16: return int16_t(uint16_t(v));
      case ScriptOp::opNarrowI32: return int32_t(uint32_t(v));
      case ScriptOp::opNarrowU32: return int64_t(uint32_t(v));
      default: return v;
    }
  };
  if (IsConst(n)) {
    const int64_t v = N(n).I;
    if (warn && (v < T(target).Low || v > T(target).High))
      Warning(N(n).Line, N(n).Column,
              "Constant " + QByteArray::number(qlonglong(v)) + " is out of the range of type " +
                  Quote(TypeName(target)) + "; only its low bits are kept");
    return ConstInt(wrap(v), target, N(n).Line, N(n).Column);
  }
  // The whole range of the source type is compared, not the actual value. A Byte always fits an
  // Integer, so the implicit conversion returns n, still typed as a Byte, while a cast adds
  // opRetype so that the expression really has the target type.
  if (T(src).Low >= lo && T(src).High <= hi) {
    if (warn) return n;  // fits: nothing to do
    op = ScriptOp::opRetype;
  }
  ScriptNode c = Make(op, target, N(n).Line, N(n).Column);
  c.A = n;
  return Add(c, {n});
}

// Checks whether n may be used as target and adds a conversion where one is needed. The result can
// keep its source type when the values are compatible, so callers should not rely on its type
// being target. explicitCast only widens what is allowed between ordinals.
int32_t ScriptParser::Coerce(int32_t n, ScriptTypeId target, int32_t line, int32_t col,
                             bool explicitCast) {
  const ScriptTypeId src = N(n).Type;
  if (src == target) return n;
  if (src == tyNone) Error(line, col, "Expression has no value");
  if (IsInteger(target)) {
    // Implicit conversions between integers are allowed even when they may lose bits. Only
    // constants get a warning, since their value is already known.
    if (IsInteger(src) || (explicitCast && IsOrdinal(src) && !IsBool(src)))
      return Narrow(n, target, !explicitCast);
    if (IsReal(src)) Error(line, col, "Incompatible types: a real value needs Round or Trunc to become " +
                                          Quote(TypeName(target)));
    Incompatible(src, target, line, col);
  }
  if (IsChar(target)) {
    if (IsChar(src)) return n;
    if (explicitCast && IsOrdinal(src) && !IsBool(src)) return Narrow(n, target, false);
    Incompatible(src, target, line, col);
  }
  if (IsBool(target)) {
    if (IsBool(src)) return n;
    Incompatible(src, target, line, col);
  }
  if (IsOrdinal(target)) {  // enumerations and their subranges
    if (IsOrdinal(src) && OrdBase(src) == OrdBase(target)) return n;
    if (explicitCast && IsOrdinal(src) && !IsBool(src)) return Narrow(n, target, false);
    Incompatible(src, target, line, col);
  }
  if (IsReal(target)) {
    // An integer first becomes a Double, so a Single target then goes through the rounding step
    // below like any other real.
    if (IsInteger(src)) n = ToReal(n);
    else if (!IsReal(src)) Incompatible(src, target, line, col);
    if (Kind(target) == stkSingle && Kind(N(n).Type) != stkSingle) {
      if (IsConst(n)) {
        // The range has to be tested before the cast to float, because converting a value that
        // float cannot represent is undefined in C++.
        if (std::fabs(N(n).R) > double(FLT_MAX))
          Error(line, col, "Constant out of the range of type 'Single'");
        // Works on a copy, since n may be in use elsewhere. Going through float rounds the
        // constant to Single precision, although R itself stays a double.
        ScriptNode c = N(n);
        c.R = double(float(c.R));
        c.Type = tySingle;
        return Add(c);
      }
      ScriptNode c = Make(ScriptOp::opToSingle, tySingle, N(n).Line, N(n).Column);
      c.A = n;
      return Add(c, {n});
    }
    return n;
  }
  if (IsString(target)) {
    if (IsString(src)) return n;
    if (IsChar(src)) return ToStr(n);
    Incompatible(src, target, line, col);
  }
  // An empty set has no element type and fits any set; otherwise the element types must be equal.
  if (Kind(target) == stkSet && Kind(src) == stkSet &&
      (T(src).Base < 0 || T(src).Base == T(target).Base))
    return n;
  if (SameType(src, target)) return n;
  Incompatible(src, target, line, col);
}
