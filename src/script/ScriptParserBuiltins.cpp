/*
 * Turns a call of a built-in routine into an expression node. ParseBuiltin reads the arguments
 * into a list of node indices, with a parallel list of the tokens they start at so that errors
 * point to the right argument. A switch then checks count and types for the routine, converts
 * arguments in place and picks the result type. Some calls with a constant answer become constant
 * nodes; others go through BuiltinNode, which packs the routine and its arguments into one node.
 * Format takes its own path through ParseFormat because its values come in brackets. The code
 * relies on Error not returning, so checks need no exit path.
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
// Built-in routines

int32_t ScriptParser::BuiltinNode(ScriptBuiltin b, ScriptTypeId type,
                                  const std::vector<int32_t>& args, const ScriptToken& at) {
  // AddList stores the arguments as one list and reports their depth here, which AddWithDepth
  // needs for the new node, so the list must be added first. The node then holds the routine in A,
  // the list in B and the argument count in C.
  int depth = 0;
  ScriptNode n = Make(ScriptOp::opBuiltin, type, at.Line, at.Column);
  n.A = int32_t(b);
  n.B = AddList(args, &depth);
  n.C = int32_t(args.size());
  return AddWithDepth(n, depth);
}

// Expects the routine name to be consumed already: id is its token, and cur_ is whatever follows
// it.
int32_t ScriptParser::ParseBuiltin(const ScriptToken& id, int32_t builtin) {
  using B = ScriptBuiltin;
  const B b = B(builtin);
  std::vector<int32_t> args;
  std::vector<ScriptToken> pos;
  ScriptTypeId typeArg = -1;  // High/Low of a type
  if (b == B::bFormat) return ParseFormat(id);
  // Which arguments must be variables.
  uint32_t placeMask = 0;
  if (b == B::bInc || b == B::bDec || b == B::bSetLength || b == B::bDelete) placeMask = 1;
  if (b == B::bInsert) placeMask = 2;
  // Both a bare name and an empty pair of parentheses leave args empty, so Randomize and
  // Randomize() are the same call. A missing argument is reported later by count.
  if (Accept(ScriptTok::tkLParen) && !Accept(ScriptTok::tkRParen)) {
    for (;;) {
      const ScriptToken at = cur_;
      pos.push_back(at);
      // High and Low also take a type name, which is no expression. The placeholder -1 keeps the
      // argument count at 1, but it is not a node index, so type(0) must not be used while typeArg
      // is set. Any other identifier has not been consumed yet and is parsed below as an ordinary
      // argument.
      if ((b == B::bHigh || b == B::bLow) && args.empty() && cur_.Kind == ScriptTok::tkIdent) {
        Symbol* s = Lookup(cur_.Upper);
        if (s && s->Kind == SymKind::skType) {
          typeArg = s->Type;
          Advance();
          args.push_back(-1);
          Expect(ScriptTok::tkRParen);
          break;
        }
      }
      // The size test comes first because shifting a 32-bit mask by 32 or more is undefined.
      if (args.size() < 32 && (placeMask >> args.size()) & 1) {
        if (cur_.Kind != ScriptTok::tkIdent) Error(at, Quote(id.Text) + " needs a variable here");
        Advance();
        // ParseDesignator is called with the identifier already consumed and passed as a token.
        // Its result may still be something other than a place, such as a value, hence the second
        // check.
        const int32_t place = ParseDesignator(at, false);
        if (!IsPlaceOp(N(place).Op)) Error(at, Quote(id.Text) + " needs a variable here");
        CheckWritable(place, at);
        args.push_back(place);
      } else {
        args.push_back(ParseExpr());
      }
      if (args.size() > 64) Error(at, "Too many arguments for " + Quote(id.Text));
      if (Accept(ScriptTok::tkComma)) continue;
      Expect(ScriptTok::tkRParen);
      break;
    }
  }
  // The helpers below index args and pos directly, so each case calls count before it touches an
  // argument.
  auto count = [&](size_t lo, size_t hi) {
    if (args.size() < lo || args.size() > hi)
      Error(id, "Wrong number of arguments for " + Quote(id.Text));
  };
  auto type = [&](size_t i) { return N(args[i]).Type; };
  auto needInt = [&](size_t i) {
    if (!IsInteger(type(i))) Incompatible(type(i), tyInteger, pos[i].Line, pos[i].Column);
  };
  auto needNum = [&](size_t i) {
    if (!IsNumeric(type(i))) Incompatible(type(i), tyDouble, pos[i].Line, pos[i].Column);
  };
  // Replaces the argument by its string form, so the node built afterwards gets the converted
  // value. The type test must precede the conversion.
  auto needStr = [&](size_t i) {
    if (!IsStrOrChar(type(i))) Incompatible(type(i), tyString, pos[i].Line, pos[i].Column);
    args[i] = ToStr(args[i]);
  };
  auto needOrd = [&](size_t i) {
    if (!IsOrdinal(type(i)))
      Error(pos[i], "An ordinal value is required, not " + Quote(TypeName(type(i))));
  };
  auto real = [&](size_t i) {
    needNum(i);
    args[i] = ToReal(args[i]);
  };
  // Reads args at the moment it is called, so conversions by needStr and real have to come first.
  auto node = [&](ScriptTypeId t) { return BuiltinNode(b, t, args, id); };
  auto classType = [&](ScriptTypeId t) { return TypeOfClass(ClassOf(t)); };

  switch (b) {
    case B::bOrd: {
      count(1, 1);
      needOrd(0);
      // Integers keep their class, so an Int64 argument is not cut down to Integer; other ordinals
      // give Integer. Ord of the third member of an enumeration folds to 2, as members count from
      // 0.
      const ScriptTypeId t = IsInteger(type(0)) ? classType(type(0)) : tyInteger;
      if (IsConst(args[0])) return ConstInt(N(args[0]).I, t, id.Line, id.Column, IsUntyped(args[0]));
      return node(t);
    }
    case B::bChr:
      count(1, 1);
      needInt(0);
      // Chr has no node of its own: it is a narrowing of the integer to the character type.
      return Narrow(args[0], tyChar, false);
    case B::bInc: case B::bDec:
      count(1, 2);
      if (!IsOrdinal(type(0)) || IsBool(type(0)))
        Error(pos[0], Quote(id.Text) + " needs a variable of an integer, character or enumeration type");
      if (args.size() == 2) needInt(1);
      return node(tyNone);
    case B::bSucc: case B::bPred: {
      count(1, 1);
      needOrd(0);
      const ScriptTypeId t = IsInteger(type(0)) ? classType(type(0)) : type(0);
      if (IsConst(args[0]))
        return ConstInt(int64_t(uint64_t(N(args[0]).I) + (b == B::bSucc ? 1u : ~uint64_t(0))), t,
                        id.Line, id.Column);
      return node(t);
    }
    case B::bOdd:
      count(1, 1);
      needInt(0);
      if (IsConst(args[0])) return ConstInt(N(args[0]).I & 1, tyBoolean, id.Line, id.Column);
      return node(tyBoolean);
    case B::bAbs: case B::bSqr:
      count(1, 1);
      needNum(0);
      if (IsReal(type(0))) return node(tyDouble);
      // The result keeps the argument's integer class; classes other than icU32 and icI64 give
      // Integer.
      return node(ClassOf(type(0)) == icU32 ? tyCardinal : ClassOf(type(0)) == icI64 ? tyInt64
                                                                                      : tyInteger);
    case B::bHigh: case B::bLow: {
      count(1, 1);
      // The type comes from the type name if one was given, otherwise from the argument
      // expression.
      const ScriptTypeId t = typeArg >= 0 ? typeArg : type(0);
      const ScriptType& ty = T(t);
      // The bounds belong to the type, so the answer is constant and the argument is dropped from
      // the tree. It has the index type: High of an array indexed by an enumeration is a member of
      // that enumeration.
      if (ty.Kind == stkStaticArray)
        return ConstInt(b == B::bHigh ? ty.High : ty.Low, ty.Index, id.Line, id.Column);
      if (IsOrdinal(t)) return ConstInt(b == B::bHigh ? ty.High : ty.Low, t, id.Line, id.Column);
      // A dynamic array has a lower bound of 0, but its upper bound depends on the current length
      // and stays a run-time call. A type name has no length, so it is refused here.
      if (ty.Kind == stkDynArray && typeArg < 0) {
        if (b == B::bLow) return ConstInt(0, tyInteger, id.Line, id.Column);
        return node(tyInteger);
      }
      Error(pos[0], Quote(id.Text) + " needs an array or an ordinal type");
    }
    case B::bRound: case B::bTrunc: case B::bFloor: case B::bCeil: {
      count(1, 1);
      needNum(0);
      // An integer is already whole, so it passes through with its own type rather than becoming
      // Int64.
      if (IsInteger(type(0))) return args[0];
      if (IsConst(args[0])) {
        const double x = N(args[0]).R;
        // In the default rounding mode nearbyint takes halves to the even neighbour: 2.5 gives 2
        // and 3.5 gives 4. For -2.7, trunc gives -2 and floor gives -3.
        const double r = b == B::bRound ? std::nearbyint(x) : b == B::bTrunc ? std::trunc(x)
                       : b == B::bFloor ? std::floor(x) : std::ceil(x);
        // The upper bound is excluded because 2^63 itself does not fit in Int64. The condition is
        // written as a negation so that NaN, which fails both comparisons, is refused too; casting
        // such values would be undefined.
        if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
          Error(id, "Constant out of the range of type 'Int64'");
        return ConstInt(int64_t(r), tyInt64, id.Line, id.Column);
      }
      return node(tyInt64);
    }
    case B::bFrac: case B::bInt: case B::bSqrt: case B::bSin: case B::bCos: case B::bArcTan:
    case B::bExp: case B::bLn:
      count(1, 1);
      real(0);
      return node(tyDouble);
    case B::bPi:
      count(0, 0);
      return ConstReal(3.14159265358979323846, id.Line, id.Column);
    case B::bLength: {
      count(1, 1);
      const ScriptTypeId t = type(0);
      if (IsChar(t)) return ConstInt(1, tyInteger, id.Line, id.Column);
      if (N(args[0]).Op == ScriptOp::opConstStr)
        return ConstInt(StrOf(args[0]).size(), tyInteger, id.Line, id.Column);
      // The length of a static array is fixed by its type: array[3..7] gives 7 - 3 + 1 = 5.
      if (Kind(t) == stkStaticArray)
        return ConstInt(T(t).High - T(t).Low + 1, tyInteger, id.Line, id.Column);
      if (!IsString(t) && Kind(t) != stkDynArray)
        Error(pos[0], "Length needs a string or an array");
      return node(tyInteger);
    }
    case B::bSetLength:
      // type(0) below needs an argument, so an empty list has to be reported first.
      if (args.empty()) count(2, 2);
      if (IsString(type(0))) {
        count(2, 2);
      } else if (Kind(type(0)) == stkDynArray) {
        count(2, 17);
        ScriptTypeId t = type(0);
        // The first length belongs to the array itself; each further one needs another dynamic
        // array level below. For an array of array of Integer two lengths pass, while a third
        // reaches Integer and is an error.
        for (size_t i = 2; i < args.size(); ++i) {
          t = T(t).Base;
          if (Kind(t) != stkDynArray) Error(pos[i], "Too many dimensions for SetLength");
        }
      } else {
        Error(pos[0], "SetLength needs a string or dynamic array variable");
      }
      for (size_t i = 1; i < args.size(); ++i) needInt(i);
      return node(tyNone);
    case B::bCopy:
      count(2, 3);
      needStr(0);
      needInt(1);
      if (args.size() == 3) needInt(2);
      return node(tyString);
    case B::bPos:
      count(2, 2);
      needStr(0);
      needStr(1);
      return node(tyInteger);
    case B::bDelete:
      count(3, 3);
      if (!IsString(type(0))) Error(pos[0], "Delete needs a string variable");
      needInt(1);
      needInt(2);
      return node(tyNone);
    case B::bInsert:
      count(3, 3);
      needStr(0);
      if (!IsString(type(1))) Error(pos[1], "Insert needs a string variable");
      needInt(2);
      return node(tyNone);
    case B::bIntToStr:
      count(1, 1);
      needInt(0);
      if (IsConst(args[0]))
        return ConstStr(QByteArray::number(qlonglong(N(args[0]).I)), id.Line, id.Column);
      return node(tyString);
    case B::bStrToInt:
      count(1, 1);
      needStr(0);
      return node(tyInteger);
    case B::bStrToIntDef:
      count(2, 2);
      needStr(0);
      needInt(1);
      return node(tyInteger);
    case B::bIntToHex:
      count(2, 2);
      needInt(0);
      needInt(1);
      return node(tyString);
    case B::bFloatToStr:
      count(1, 1);
      real(0);
      return node(tyString);
    case B::bUpperCase: case B::bLowerCase: case B::bTrim: case B::bTrimLeft: case B::bTrimRight:
      count(1, 1);
      needStr(0);
      return node(tyString);
    case B::bStrToFloat:
      count(1, 1);
      needStr(0);
      return node(tyDouble);
    case B::bCompareText: case B::bCompareStr:
      count(2, 2);
      needStr(0);
      needStr(1);
      return node(tyInteger);
    case B::bSameText:
      count(2, 2);
      needStr(0);
      needStr(1);
      return node(tyBoolean);
    case B::bStringOfChar:
      count(2, 2);
      // Unlike needStr, this accepts a character and not a string, and leaves it unconverted.
      if (!IsChar(type(0))) Incompatible(type(0), tyChar, pos[0].Line, pos[0].Column);
      needInt(1);
      return node(tyString);
    case B::bBoolToStr:
      count(1, 2);
      for (size_t i = 0; i < args.size(); ++i)
        if (!IsBool(type(i))) Incompatible(type(i), tyBoolean, pos[i].Line, pos[i].Column);
      return node(tyString);
    case B::bMin: case B::bMax: {
      count(2, 2);
      needNum(0);
      needNum(1);
      // One real operand makes the whole comparison real, so both sides are converted.
      if (IsReal(type(0)) || IsReal(type(1))) {
        real(0);
        real(1);
        return node(tyDouble);
      }
      IntClass lc = ClassOf(type(0)), rc = ClassOf(type(1));
      // An untyped constant adopts the other side's class if its value fits, so Min of a Cardinal
      // and the literal 10 stays Cardinal. Classes that still differ, such as Integer and
      // Cardinal, meet in Int64, which holds both ranges.
      if (IsUntyped(args[0]) && FitsClass(N(args[0]).I, rc)) lc = rc;
      if (IsUntyped(args[1]) && FitsClass(N(args[1]).I, lc)) rc = lc;
      return node(TypeOfClass(lc == rc ? lc : icI64));
    }
    case B::bSign:
      count(1, 1);
      needNum(0);
      return node(tyInteger);
    case B::bPower:
      count(2, 2);
      real(0);
      real(1);
      return node(tyDouble);
    case B::bRandomize:
      count(0, 0);
      return node(tyNone);
    default:
      break;
  }
  Error(id, "Unknown built-in routine " + Quote(id.Text));
}

// Format(text, [values]): %d %x (integers), %s (strings, characters), %f (reals), each with an
// optional '-', width and precision, and %%. A constant format text is checked here against
// its values; other texts are checked when the call runs.
int32_t ScriptParser::ParseFormat(const ScriptToken& id) {
  Expect(ScriptTok::tkLParen);
  const ScriptToken fat = cur_;
  int32_t fmt = ParseExpr();
  if (!IsStrOrChar(N(fmt).Type)) Incompatible(N(fmt).Type, tyString, fat.Line, fat.Column);
  fmt = ToStr(fmt);
  Expect(ScriptTok::tkComma);
  Expect(ScriptTok::tkLBracket);
  // The text is item 0, so value k sits at items[k + 1] while its token is pos[k].
  std::vector<int32_t> items{fmt};
  std::vector<ScriptToken> pos;
  if (!Accept(ScriptTok::tkRBracket)) {
    for (;;) {
      const ScriptToken at = cur_;
      int32_t e = ParseExpr();
      const ScriptTypeId t = N(e).Type;
      if (!IsInteger(t) && !IsReal(t) && !IsStrOrChar(t))
        Error(at, "Format values must be integers, reals or strings, not " + Quote(TypeName(t)));
      // Characters become strings here, which is why the %s check below asks for IsString alone.
      items.push_back(ToStr(e));
      pos.push_back(at);
      if (items.size() > 64) Error(at, "Too many values for Format");
      if (Accept(ScriptTok::tkComma)) continue;
      Expect(ScriptTok::tkRBracket);
      break;
    }
  }
  Expect(ScriptTok::tkRParen);
  if (N(fmt).Op == ScriptOp::opConstStr) {
    const QByteArray& f = StrOf(fmt);
    size_t next = 0;
    for (qsizetype i = 0; i < f.size(); ++i) {
      if (f[i] != '%') continue;
      // The index steps over the parts of one specifier and ends on its letter. In %-8.2f it
      // passes the minus, the 8, the point and the 2, then stops at f. Each read is bounded
      // because the text may end anywhere.
      ++i;
      if (i < f.size() && f[i] == '%') continue;
      if (i < f.size() && f[i] == '-') ++i;
      while (i < f.size() && f[i] >= '0' && f[i] <= '9') ++i;
      if (i < f.size() && f[i] == '.') {
        ++i;
        while (i < f.size() && f[i] >= '0' && f[i] <= '9') ++i;
      }
      // Setting bit 0x20 turns an upper-case letter into lower case, so %D works like %d. A text
      // that ends inside a specifier yields a zero character and is reported as unsupported.
      const char conv = i < f.size() ? char(f[i] | 0x20) : '\0';
      if (conv != 'd' && conv != 'x' && conv != 's' && conv != 'f')
        Error(fat, "Unsupported Format specifier: use %d, %x, %s, %f or %%");
      if (next >= pos.size()) Error(fat, "The Format text has more specifiers than values");
      const ScriptTypeId t = N(items[next + 1]).Type;
      const bool ok = (conv == 'd' || conv == 'x') ? IsInteger(t) : conv == 'f' ? IsReal(t)
                                                                                : IsString(t);
      if (!ok)
        Error(pos[next], "Format specifier %" + QByteArray(1, conv) + " cannot show a value of type " +
                             Quote(TypeName(t)));
      ++next;
    }
  }
  return BuiltinNode(ScriptBuiltin::bFormat, tyString, items, id);
}
