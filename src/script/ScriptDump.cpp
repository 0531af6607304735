/*
 * Writes compiled node trees as nested text by recursive descent. DumpScriptNode starts an empty
 * buffer and Dump appends to it, following node ids through Nodes and Lists and fetching literals,
 * labels and routine names from the module's other tables. Leaves come out as bare values or
 * variable names, and other nodes as a parenthesised operator name from ScriptOpName followed by
 * the operands. The module is only read, and its non-negative indexes are used as they stand, so
 * it must be complete and consistent.
 */
#include "script/ScriptDump.h"

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new op with no name. The results are string literals: callers neither free nor copy them.
const char* ScriptOpName(ScriptOp op) {
  switch (op) {
    case ScriptOp::opConstStr: return "ConstStr";
    case ScriptOp::opConstInt: return "ConstInt";
    case ScriptOp::opConstReal: return "ConstReal";
    case ScriptOp::opLoad: return "Load";
    case ScriptOp::opGlobalVar: return "GlobalVar";
    case ScriptOp::opLocalVar: return "LocalVar";
    case ScriptOp::opOuterVar: return "OuterVar";
    case ScriptOp::opLocalRef: return "LocalRef";
    case ScriptOp::opOuterRef: return "OuterRef";
    case ScriptOp::opIndex: return "Index";
    case ScriptOp::opDynIndex: return "DynIndex";
    case ScriptOp::opStrIndex: return "StrIndex";
    case ScriptOp::opField: return "Field";
    case ScriptOp::opStrCharAt: return "StrCharAt";
    case ScriptOp::opIntToReal: return "IntToReal";
    case ScriptOp::opToSingle: return "ToSingle";
    case ScriptOp::opCharToStr: return "CharToStr";
    case ScriptOp::opRetype: return "Retype";
    case ScriptOp::opNarrowU8: return "NarrowU8";
    case ScriptOp::opNarrowI8: return "NarrowI8";
    case ScriptOp::opNarrowU16: return "NarrowU16";
    case ScriptOp::opNarrowI16: return "NarrowI16";
    case ScriptOp::opNarrowI32: return "NarrowI32";
    case ScriptOp::opNarrowU32: return "NarrowU32";
    case ScriptOp::opAdd32: return "Add32";
    case ScriptOp::opSub32: return "Sub32";
    case ScriptOp::opMul32: return "Mul32";
    case ScriptOp::opDiv32: return "Div32";
    case ScriptOp::opMod32: return "Mod32";
    case ScriptOp::opAnd32: return "And32";
    case ScriptOp::opOr32: return "Or32";
    case ScriptOp::opXor32: return "Xor32";
    case ScriptOp::opShl32: return "Shl32";
    case ScriptOp::opShr32: return "Shr32";
    case ScriptOp::opAddU32: return "AddU32";
    case ScriptOp::opSubU32: return "SubU32";
    case ScriptOp::opMulU32: return "MulU32";
    case ScriptOp::opDivU32: return "DivU32";
    case ScriptOp::opModU32: return "ModU32";
    case ScriptOp::opAndU32: return "AndU32";
    case ScriptOp::opOrU32: return "OrU32";
    case ScriptOp::opXorU32: return "XorU32";
    case ScriptOp::opShlU32: return "ShlU32";
    case ScriptOp::opShrU32: return "ShrU32";
    case ScriptOp::opAdd64: return "Add64";
    case ScriptOp::opSub64: return "Sub64";
    case ScriptOp::opMul64: return "Mul64";
    case ScriptOp::opDiv64: return "Div64";
    case ScriptOp::opMod64: return "Mod64";
    case ScriptOp::opAnd64: return "And64";
    case ScriptOp::opOr64: return "Or64";
    case ScriptOp::opXor64: return "Xor64";
    case ScriptOp::opShl64: return "Shl64";
    case ScriptOp::opShr64: return "Shr64";
    case ScriptOp::opNeg32: return "Neg32";
    case ScriptOp::opNegU32: return "NegU32";
    case ScriptOp::opNeg64: return "Neg64";
    case ScriptOp::opNot32: return "Not32";
    case ScriptOp::opNotU32: return "NotU32";
    case ScriptOp::opNot64: return "Not64";
    case ScriptOp::opAddF: return "AddF";
    case ScriptOp::opSubF: return "SubF";
    case ScriptOp::opMulF: return "MulF";
    case ScriptOp::opDivF: return "DivF";
    case ScriptOp::opNegF: return "NegF";
    case ScriptOp::opAndB: return "AndB";
    case ScriptOp::opOrB: return "OrB";
    case ScriptOp::opXorB: return "XorB";
    case ScriptOp::opNotB: return "NotB";
    case ScriptOp::opEqI: return "EqI";
    case ScriptOp::opNeI: return "NeI";
    case ScriptOp::opLtI: return "LtI";
    case ScriptOp::opLeI: return "LeI";
    case ScriptOp::opGtI: return "GtI";
    case ScriptOp::opGeI: return "GeI";
    case ScriptOp::opEqF: return "EqF";
    case ScriptOp::opNeF: return "NeF";
    case ScriptOp::opLtF: return "LtF";
    case ScriptOp::opLeF: return "LeF";
    case ScriptOp::opGtF: return "GtF";
    case ScriptOp::opGeF: return "GeF";
    case ScriptOp::opEqS: return "EqS";
    case ScriptOp::opNeS: return "NeS";
    case ScriptOp::opLtS: return "LtS";
    case ScriptOp::opLeS: return "LeS";
    case ScriptOp::opGtS: return "GtS";
    case ScriptOp::opGeS: return "GeS";
    case ScriptOp::opSetUnion: return "SetUnion";
    case ScriptOp::opSetDiff: return "SetDiff";
    case ScriptOp::opSetInter: return "SetInter";
    case ScriptOp::opSetEq: return "SetEq";
    case ScriptOp::opSetNe: return "SetNe";
    case ScriptOp::opSetLe: return "SetLe";
    case ScriptOp::opSetGe: return "SetGe";
    case ScriptOp::opInSet: return "InSet";
    case ScriptOp::opSetBuild: return "SetBuild";
    case ScriptOp::opSetRange: return "SetRange";
    case ScriptOp::opConcat: return "Concat";
    case ScriptOp::opCallScript: return "CallScript";
    case ScriptOp::opCallHost: return "CallHost";
    case ScriptOp::opBuiltin: return "Builtin";
    case ScriptOp::opBlock: return "Block";
    case ScriptOp::opAssign: return "Assign";
    case ScriptOp::opExprStmt: return "ExprStmt";
    case ScriptOp::opIf: return "If";
    case ScriptOp::opWhile: return "While";
    case ScriptOp::opRepeat: return "Repeat";
    case ScriptOp::opFor: return "For";
    case ScriptOp::opCase: return "Case";
    case ScriptOp::opCaseArm: return "CaseArm";
    case ScriptOp::opBreak: return "Break";
    case ScriptOp::opContinue: return "Continue";
    case ScriptOp::opExit: return "Exit";
    case ScriptOp::opTryExcept: return "TryExcept";
    case ScriptOp::opTryFinally: return "TryFinally";
  }
  // Reached only by a value that matches no case above.
  return "?";
}

namespace {

// Pascal notation: quotes doubled, control and 8-bit characters as #nn.
QByteArray PascalString(const QByteArray& s) {
  // Quoted runs and # codes follow each other without a separator: the bytes a, line feed, b give
  // 'a'#10'b'.
  QByteArray out;
  bool open = false;
  for (char c : s) {
    // Plain char may be signed; without the cast, byte 200 would be printed as a negative number.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u >= 127) {
      // A code inside the quotes would read as ordinary text, so the run is closed first.
      if (open) out += '\'';
      open = false;
      out += "#" + QByteArray::number(u);
    } else {
      if (!open) out += '\'';
      open = true;
      out += c;
      // The line above has already added one quote, so this one doubles it: it's becomes 'it''s'.
      if (c == '\'') out += '\'';
    }
  }
  if (open) out += '\'';
  // Empty input never opens a run, and without this the operand would vanish from the dump.
  if (out.isEmpty()) out = "''";
  return out;
}

// Indexed directly by the A of an opBuiltin node (0 is Ord, 1 is Chr), so the order must match the
// numbering of the builtins. A name inserted in the middle would relabel the ones after it.
const char* const kBuiltinNames[] = {"Ord", "Chr", "Inc", "Dec", "Succ", "Pred", "Odd", "Abs", "Sqr", "High", "Low", "Round", "Trunc", "Frac", "Int", "Sqrt", "Sin", "Cos", "ArcTan", "Exp", "Ln", "Pi", "Length", "SetLength", "Copy", "Pos", "Delete", "Insert", "IntToStr", "StrToInt", "StrToIntDef", "IntToHex", "FloatToStr", "UpperCase", "LowerCase", "Trim", "StrToFloat", "TrimLeft", "TrimRight", "CompareText", "CompareStr", "SameText", "StringOfChar", "BoolToStr", "Min", "Max", "Sign", "Power", "Floor", "Ceil", "Randomize", "Format"};

// The budget counts levels, not nodes: list and kids pass on one less, while siblings each get the
// same amount. A tree is therefore cut in depth but never in width.
void Dump(const ScriptModule& m, int32_t id, QByteArray& out, int budget) {
  // A negative id stands for an absent child. The dash keeps the operand positions readable, as in
  // an If whose third operand is missing.
  if (id < 0) {
    out += "-";
    return;
  }
  if (budget <= 0) {
    out += "...";
    return;
  }
  const ScriptNode& n = m.Nodes[size_t(id)];
  // Operand lists are runs of node ids in Lists: offset 10 and count 3 dump the nodes named by
  // entries 10, 11 and 12.
  auto list = [&](int32_t off, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      out += ' ';
      Dump(m, m.Lists[size_t(off + i)], out, budget - 1);
    }
  };
  auto kids = [&](std::initializer_list<int32_t> ids) {
    for (int32_t k : ids) {
      out += ' ';
      Dump(m, k, out, budget - 1);
    }
  };
  switch (n.Op) {
    case ScriptOp::opConstInt:
      // Integer, Boolean and Char constants share the field I, so the type picks the notation: 65
      // prints as 65, as True or as #65.
      if (n.Type == tyBoolean) out += n.I ? "True" : "False";
      else if (n.Type == tyChar) out += "#" + QByteArray::number(qlonglong(n.I));
      else out += QByteArray::number(qlonglong(n.I));
      return;
    // 17 significant digits tell any two doubles apart, at the price of 0.1 printing as
    // 0.10000000000000001.
    case ScriptOp::opConstReal: out += QByteArray::number(n.R, 'g', 17); return;
    case ScriptOp::opConstStr: out += PascalString(m.Strings[size_t(n.I)]); return;
    case ScriptOp::opGlobalVar: {
      // The node holds a slot, not a position in GlobalNames, so the name is found by searching
      // the parallel GlobalSlots. A slot with no match prints as its number, for example G12.
      for (size_t i = 0; i < m.GlobalSlots.size(); ++i)
        if (m.GlobalSlots[i] == n.A && i < m.GlobalNames.size()) {
          out += m.GlobalNames[i];
          return;
        }
      out += "G" + QByteArray::number(n.A);
      return;
    }
    case ScriptOp::opLocalVar: out += "L" + QByteArray::number(n.A); return;
    case ScriptOp::opLocalRef: out += "R" + QByteArray::number(n.A); return;
    // Loading a plain variable prints as the variable itself, so adding 3 to local 0 reads (Add32
    // L0 3). Loads from any other place keep the word Load.
    case ScriptOp::opLoad: {
      const ScriptOp c = m.Nodes[size_t(n.A)].Op;
      if (c == ScriptOp::opGlobalVar || c == ScriptOp::opLocalVar || c == ScriptOp::opLocalRef ||
          c == ScriptOp::opOuterVar || c == ScriptOp::opOuterRef) {
        // The budget is passed on whole because the hidden Load adds no visible level. The target
        // is a leaf, so this cannot recurse further.
        Dump(m, n.A, out, budget);
        return;
      }
      break;
    }
    // A and B are plain numbers here. The default case below would follow them as node ids.
    case ScriptOp::opOuterVar:
    case ScriptOp::opOuterRef:
      out += QByteArray("(") + ScriptOpName(n.Op) + " " + QByteArray::number(n.A) + " " +
             QByteArray::number(n.B) + ")";
      return;
    default: break;
  }
  out += '(';
  out += ScriptOpName(n.Op);
  // Which fields are node ids depends on the op. An op that keeps another kind of number in A or B
  // needs its own case, or the default would dump unrelated nodes.
  switch (n.Op) {
    case ScriptOp::opCallScript:
      out += " " + m.Routines[size_t(n.A)].Name;
      list(n.B, n.C);
      break;
    case ScriptOp::opCallHost:
      out += " " + m.HostRoutines[size_t(n.A)].Name;
      list(n.B, n.C);
      break;
    case ScriptOp::opBuiltin:
      out += " ";
      out += kBuiltinNames[n.A];
      list(n.B, n.C);
      break;
    case ScriptOp::opBlock: case ScriptOp::opSetBuild:
      list(n.B, n.C);
      break;
    // The body list comes before the expression in A, as in the source form repeat ... until.
    case ScriptOp::opRepeat:
      list(n.B, n.C);
      kids({n.A});
      break;
    case ScriptOp::opField:
      kids({n.A});
      out += " +" + QByteArray::number(n.C);
      break;
    case ScriptOp::opFor:
      out += n.I ? " downto" : " to";
      kids({n.A, n.B, n.C, n.D});
      break;
    case ScriptOp::opCase:
      kids({n.A});
      // Here the labels are indexes into Strings. The arms are written in place because the
      // opCaseArm case would print those indexes as numbers.
      if (n.I == 1) {  // string labels
        for (int32_t i = 0; i < n.C; ++i) {
          const ScriptNode& arm = m.Nodes[size_t(m.Lists[size_t(n.B + i)])];
          out += " (CaseArm";
          for (int32_t k = 0; k < arm.C; ++k)
            out += " " + PascalString(m.Strings[size_t(m.Labels[size_t(arm.B + 2 * k)])]);
          kids({arm.A});
          out += ')';
        }
      } else {
        list(n.B, n.C);
      }
      // A missing D adds nothing, whereas a missing third operand of If shows as a dash.
      if (n.D >= 0) kids({n.D});
      break;
    case ScriptOp::opCaseArm:
      for (int32_t i = 0; i < n.C; ++i) {
        // Labels are stored as low and high pairs: 3, 3 prints as 3, and 5, 9 prints as 5..9.
        const int64_t lo = m.Labels[size_t(n.B + 2 * i)], hi = m.Labels[size_t(n.B + 2 * i + 1)];
        out += " " + QByteArray::number(qlonglong(lo));
        if (hi != lo) out += ".." + QByteArray::number(qlonglong(hi));
      }
      kids({n.A});
      break;
    case ScriptOp::opIf:
      kids({n.A, n.B, n.C});
      break;
    case ScriptOp::opBreak: case ScriptOp::opContinue:
      break;
    case ScriptOp::opExit:
      if (n.A >= 0) kids({n.A});
      break;
    // Operators, loads, assignments and the remaining statements keep their operands in A and B. A
    // negative one is skipped, so unary operators show a single operand.
    default:
      if (n.A >= 0) kids({n.A});
      if (n.B >= 0) kids({n.B});
      break;
  }
  out += ')';
}

} // namespace

// With 64 levels the root and 63 generations below it are written; anything deeper becomes three
// dots.
QByteArray DumpScriptNode(const ScriptModule& module, int32_t node) {
  QByteArray out;
  Dump(module, node, out, 64);
  return out;
}
