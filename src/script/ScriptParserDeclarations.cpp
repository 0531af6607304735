/*
 * Parses routine declarations and type expressions into the module's Routines and Types tables,
 * and enters their names in the current scope. ParseRoutine reads a heading with ParseHeading,
 * matches it to a pending forward declaration or registers a new routine, then opens a context and
 * scope for the parameters, the result, the local declarations and the body. ParseType handles the
 * type forms and recurses for element and field types, while headings use the narrower
 * ParseTypeRef. Types are handled as ids, and sizes are counted in cells, so an inner type must be
 * complete before the type that contains it. Both tables can grow during parsing, so entries are
 * looked up again by index after nested work.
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
// Routines and types

void ScriptParser::ParseHeading(bool isFunction, ScriptToken& name, ScriptSignature& sig,
                                std::vector<int32_t>& defaults, bool& hadParams) {
  name = ExpectIdent();
  if (cur_.Kind == ScriptTok::tkDot) Error(cur_, "Methods are not supported in scripts");
  hadParams = false;
  sig.Params.clear();
  // Stays parallel to sig.Params: one entry per parameter, holding the node of its default value
  // or -1 if it has none.
  defaults.clear();
  if (Accept(ScriptTok::tkLParen)) {
    hadParams = true;
    if (!Accept(ScriptTok::tkRParen)) {
      for (;;) {
        ScriptParamMode mode = ScriptParamMode::pmValue;
        if (Accept(ScriptTok::kwVar)) mode = ScriptParamMode::pmVar;
        else if (Accept(ScriptTok::kwConst)) mode = ScriptParamMode::pmConst;
        else if (Accept(ScriptTok::kwOut)) mode = ScriptParamMode::pmOut;
        std::vector<ScriptToken> names{ExpectIdent()};
        while (Accept(ScriptTok::tkComma)) names.push_back(ExpectIdent());
        // Gives var, const and out parameters without a type a message of their own; a value
        // parameter without one fails at the Expect below.
        if (cur_.Kind != ScriptTok::tkColon && mode != ScriptParamMode::pmValue)
          Error(cur_, "Untyped parameters are not supported in scripts");
        Expect(ScriptTok::tkColon);
        const ScriptTypeId t = ParseTypeRef();
        int32_t def = -1;
        if (cur_.Kind == ScriptTok::tkEq) {
          if (names.size() > 1 || (mode != ScriptParamMode::pmValue && mode != ScriptParamMode::pmConst))
            Error(cur_, "A default value is allowed only for a single value parameter");
          Advance();
          const ScriptToken at = cur_;
          // The constant is converted to the parameter's type here, so what is stored is a node of
          // type t. Its index is 0 or more, which is how a default is told from -1.
          def = Coerce(ParseConstExpr("Default value"), t, at.Line, at.Column);
        } else if (!defaults.empty() && defaults.back() >= 0) {
          // The last entry belongs to the previous group, so once a parameter has a default, those
          // after it need one too: (a: Integer = 1; b: Integer) is refused at b.
          Error(names.front(), "Parameter " + Quote(names.front().Text) + " needs a default value");
        }
        for (const ScriptToken& n : names) {
          if (sig.Params.size() >= 256) Error(n, "Too many parameters");
          // Names are added one by one, so this also catches a repeat within the same group. The
          // comparison is in upper case: a, A: Integer is a duplicate.
          for (const ScriptParam& p : sig.Params)
            if (p.Name.toUpper() == n.Upper) Error(n, "Duplicate identifier " + Quote(n.Text));
          ScriptParam p;
          p.Name = n.Text;
          p.Type = t;
          p.Mode = mode;
          p.HasDefault = def >= 0;
          sig.Params.push_back(p);
          defaults.push_back(def);
        }
        if (Accept(ScriptTok::tkSemicolon)) continue;
        Expect(ScriptTok::tkRParen);
        break;
      }
    }
  }
  sig.Result = tyNone;
  if (isFunction) {
    Expect(ScriptTok::tkColon);
    sig.Result = ParseTypeRef();
  } else if (cur_.Kind == ScriptTok::tkColon) {
    Error(cur_, "A procedure has no result type");
  }
}

// Handles a heading with a body, a forward declaration, and the body that later completes one. The
// routine is registered before its body is parsed, so the body can call the routine itself.
void ScriptParser::ParseRoutine() {
  const bool isFunction = cur_.Kind == ScriptTok::kwFunction;
  Advance();
  ScriptToken name;
  ScriptSignature sig;
  std::vector<int32_t> defaults;
  bool hadParams = false;
  ParseHeading(isFunction, name, sig, defaults, hadParams);
  Expect(ScriptTok::tkSemicolon);

  int32_t r = -1;
  // Looks in the innermost scope alone, so a nested routine that shares its name with an outer
  // forward declaration is a new routine and does not complete the outer one.
  auto found = scopes_.back().Names.find(name.Upper);
  if (found != scopes_.back().Names.end() && found->second.Kind == SymKind::skRoutine &&
      m_->Routines[size_t(found->second.Index)].Forward) {
    r = found->second.Index;
    ScriptRoutine& fwd = m_->Routines[size_t(r)];
    // A procedure may leave out its parameters when it completes a forward declaration, and the
    // earlier signature then stays in force. A function is compared in full, so leaving out its
    // parameters gives 0 against the declared count and fails.
    if (hadParams || isFunction) {
      bool same = sig.Params.size() == fwd.Sig.Params.size() && SameType(sig.Result, fwd.Sig.Result);
      // Parameter names are not compared, just types and modes, so the two headings may name their
      // parameters differently.
      for (size_t i = 0; same && i < sig.Params.size(); ++i)
        same = SameType(sig.Params[i].Type, fwd.Sig.Params[i].Type) &&
               sig.Params[i].Mode == fwd.Sig.Params[i].Mode;
      if (!same || (fwd.Sig.Result == tyNone) == isFunction)
        Error(name, "Declaration of " + Quote(name.Text) + " differs from its forward declaration");
      // Takes over the parameter names of this heading, since these are the ones the body uses.
      fwd.Sig = sig;
    }
    if (cur_.Kind == ScriptTok::tkIdent && cur_.Upper == "FORWARD")
      Error(cur_, "Duplicate forward declaration of " + Quote(name.Text));
  } else {
    ScriptRoutine routine;
    routine.Name = name.Text;
    routine.UpperName = name.Upper;
    routine.Sig = sig;
    routine.Defaults = defaults;
    routine.Depth = Ctx().Depth + 1;
    routine.Parent = Ctx().Routine;
    routine.Line = name.Line;
    routine.Column = name.Column;
    m_->Routines.push_back(routine);
    r = int32_t(m_->Routines.size() - 1);
    Symbol s;
    s.Kind = SymKind::skRoutine;
    s.Index = r;
    s.Type = sig.Result;
    Declare(name, s);
    // Parent is negative when no routine encloses this one, so nested routines stay out of the
    // exports.
    if (routine.Parent < 0) m_->Exports[name.Upper] = r;
  }

  if (cur_.Kind == ScriptTok::tkIdent) {
    // FORWARD arrives as an ordinary identifier, so it is recognised by its text. The flag set
    // here lets a later heading find the entry, and no context is opened because there is no body
    // yet.
    if (cur_.Upper == "FORWARD") {
      Advance();
      Expect(ScriptTok::tkSemicolon);
      m_->Routines[size_t(r)].Forward = true;
      return;
    }
    if (cur_.Upper == "OVERLOAD")
      Error(cur_, "Overloading is not supported in scripts: every routine needs its own name");
    if (cur_.Upper == "EXTERNAL") Error(cur_, "External routines are not supported in scripts");
    if (cur_.Upper == "STDCALL" || cur_.Upper == "CDECL" || cur_.Upper == "REGISTER" ||
        cur_.Upper == "PASCAL" || cur_.Upper == "SAFECALL" || cur_.Upper == "INLINE")
      Error(cur_, "Routine directives are not supported in scripts");
  }
  // With the flag cleared, a further routine of this name no longer counts as completing the
  // forward declaration.
  m_->Routines[size_t(r)].Forward = false;

  const int32_t depth = Ctx().Depth + 1;
  RoutineCtx c;
  // The context, the scope and the routine stack are pushed together and must be popped together
  // at the end. Everything declared in between lands in this routine's frame and scope.
  c.Routine = r;
  c.Depth = depth;
  ctx_.push_back(c);
  scopes_.emplace_back();
  routineStack_.push_back(r);
  // Routines added from this index on are nested in this one; CheckForwards receives the index
  // once the body has been parsed.
  const size_t firstNested = m_->Routines.size();
  {
    ScriptRoutine& routine = m_->Routines[size_t(r)];
    const ScriptSignature routineSig = routine.Sig;
    for (size_t i = 0; i < routineSig.Params.size(); ++i) {
      const ScriptParam& p = routineSig.Params[i];
      const bool byRef = p.Mode == ScriptParamMode::pmVar || p.Mode == ScriptParamMode::pmOut;
      // Parameters have no tokens of their own here, so errors about them are placed at the
      // routine's name.
      ScriptToken pt = name;
      pt.Text = p.Name;
      pt.Upper = p.Name.toUpper();
      Symbol s;
      s.Kind = SymKind::skVar;
      s.Type = p.Type;
      s.Depth = depth;
      s.ByRef = byRef;
      s.ReadOnly = p.Mode == ScriptParamMode::pmConst;
      // A var or out parameter takes one cell whatever its type, whereas value and const
      // parameters take the full size. A record of 3 cells needs 3 by value and 1 by reference.
      s.Slot = AllocCells(byRef ? 1 : T(p.Type).Cells, pt);
      m_->Routines[size_t(r)].Sig.Params[i].Slot = s.Slot;
      Declare(pt, s);
    }
    if (routineSig.Result != tyNone) {
      ScriptToken rt = name;
      rt.Text = "Result";
      rt.Upper = "RESULT";
      Symbol s;
      s.Kind = SymKind::skVar;
      s.Type = routineSig.Result;
      s.Depth = depth;
      s.Slot = AllocCells(T(routineSig.Result).Cells, rt);
      ScriptRoutine& rr = m_->Routines[size_t(r)];
      // The result is an ordinary variable named Result in the routine's scope. Besides having its
      // own slot field, it is listed among the locals with its type, which is not done for
      // parameters.
      rr.ResultSlot = s.Slot;
      rr.LocalSlots.push_back(s.Slot);
      rr.LocalTypes.push_back(routineSig.Result);
      scopes_.back().Names.emplace(rt.Upper, s);
    }
  }
  ParseDeclarations(false);
  const int32_t body = ParseBlock();
  Expect(ScriptTok::tkSemicolon);
  CheckForwards(firstNested);
  // Fetched again by index because nested routines append to the vector, which may move its
  // elements and leave older references dangling.
  ScriptRoutine& done = m_->Routines[size_t(r)];
  done.Body = body;
  // Read after the body, when the cells of parameters, result and locals have been allocated, and
  // before the context that counts them is popped.
  done.FrameCells = Ctx().Cells;
  routineStack_.pop_back();
  scopes_.pop_back();
  ctx_.pop_back();
}

// Compares by structure where two spellings mean the same type: dynamic arrays by element, sets by
// base, strings by maximum length. Other kinds match by id alone, so two separate array of Integer
// types are the same while two records with equal fields are not. Negative ids stand for no type
// and must not reach T.
bool ScriptParser::SameType(ScriptTypeId a, ScriptTypeId b) const {
  if (a == b) return true;
  if (a < 0 || b < 0) return false;
  const ScriptType& ta = T(a);
  const ScriptType& tb = T(b);
  if (ta.Kind != tb.Kind) return false;
  switch (ta.Kind) {
    case stkDynArray: return SameType(ta.Base, tb.Base);
    case stkSet: return ta.Base == tb.Base;
    case stkString: return ta.MaxLength == tb.MaxLength;
    default: return false;
  }
}

// Returns one shared type per element base, so sets over different ranges of the same base get the
// same id. Integer bases are reduced to Byte: set of 1..5 and set of 10..20 are one type. A
// negative elem gives a set without an element type.
ScriptTypeId ScriptParser::SetTypeOf(ScriptTypeId elem) {
  ScriptTypeId base = elem < 0 ? -1 : OrdBase(elem);
  if (base >= 0 && IsInteger(base)) base = tyByte;
  auto it = setTypes_.find(base);
  if (it != setTypes_.end()) return it->second;
  ScriptType t;
  t.Kind = stkSet;
  t.Base = base;
  t.Cells = 4;
  t.Low = 0;
  t.High = 255;
  t.Name = base < 0 ? QByteArray("set") : "set of " + TypeName(base);
  const ScriptTypeId id = AddType(t);
  setTypes_.emplace(base, id);
  return id;
}

// Accepts a type name, string or an array, but not an inline record, enumeration or subrange. A
// length after string is not read here, so a limited string needs a named type.
ScriptTypeId ScriptParser::ParseTypeRef() {
  if (cur_.Kind == ScriptTok::kwString) {
    Advance();
    return tyString;
  }
  if (cur_.Kind == ScriptTok::kwArray) return ParseArrayType(cur_);
  const ScriptToken id = ExpectIdent();
  Symbol* s = Lookup(id.Upper);
  if (!s) UnknownIdent(id);
  if (s->Kind != SymKind::skType) Error(id, Quote(id.Text) + " is not a type");
  return s->Type;
}

ScriptTypeId ScriptParser::ParseType() {
  // Element and field types come back through this method, so each level of nesting holds its own
  // guard.
  NestGuard guard(*this);
  const ScriptToken at = cur_;
  switch (cur_.Kind) {
    case ScriptTok::kwString: {
      Advance();
      if (!Accept(ScriptTok::tkLBracket)) return tyString;
      const ScriptToken nat = cur_;
      const int32_t n = ParseConstExpr("String length");
      if (!IsInteger(N(n).Type) || N(n).I < 1 || N(n).I > 255)
        Error(nat, "String length must be an integer from 1 to 255");
      Expect(ScriptTok::tkRBracket);
      ScriptType t;
      t.Kind = stkString;
      t.MaxLength = int32_t(N(n).I);
      t.Name = "string[" + QByteArray::number(t.MaxLength) + "]";
      t.Managed = true;
      return AddType(t);
    }
    case ScriptTok::kwPacked:
      Advance();
      return ParseType();
    case ScriptTok::kwArray:
      return ParseArrayType(at);
    case ScriptTok::kwRecord:
      return ParseRecordType(at);
    case ScriptTok::kwSet: {
      Advance();
      Expect(ScriptTok::kwOf);
      const ScriptToken eat = cur_;
      const ScriptTypeId el = ParseType();
      // The limits apply to the type's whole range, not to the values used: an enumeration of 300
      // members has a High of 299 and is refused.
      if (!IsOrdinal(el) || T(el).Low < 0 || T(el).High > 255)
        Error(eat, "Set elements must be of an ordinal type with values from 0 to 255");
      return SetTypeOf(el);
    }
    case ScriptTok::tkLParen: {
      Advance();
      ScriptType t;
      t.Kind = stkEnum;
      t.Name = "enumeration";
      // The type is added before its members because their constants need its id. Members are
      // numbered from 0 in order, so a name's position in EnumNames is its value, and High is
      // filled in last: three names give 2.
      const ScriptTypeId id = AddType(t);
      int64_t value = 0;
      for (;;) {
        const ScriptToken n = ExpectIdent();
        Symbol s;
        s.Kind = SymKind::skConst;
        s.Type = id;
        s.ConstNode = ConstInt(value++, id, n.Line, n.Column);
        Declare(n, s);
        m_->Types[size_t(id)].EnumNames.push_back(n.Text);
        if (!Accept(ScriptTok::tkComma)) break;
      }
      Expect(ScriptTok::tkRParen);
      m_->Types[size_t(id)].High = value - 1;
      return id;
    }
    case ScriptTok::kwProcedure: case ScriptTok::kwFunction:
      Error(at, "Procedural types are not supported in scripts");
    case ScriptTok::tkCaret: case ScriptTok::kwClass: case ScriptTok::kwObject:
    case ScriptTok::kwFile: case ScriptTok::kwInterface:
      RefuseWord(at);
    case ScriptTok::tkIdent: {
      Symbol* s = Lookup(cur_.Upper);
      if (!s) UnknownIdent(cur_);
      if (s->Kind == SymKind::skType) {
        Advance();
        return s->Type;
      }
      // A name that is not a type may be a constant that starts a subrange, so it is left
      // unconsumed for the code below.
      break;
    }
    default:
      break;
  }
  // A subrange: lo..hi
  const int32_t lo = ParseConstExpr("Type");
  if (cur_.Kind != ScriptTok::tkDotDot) Expected("Type");
  Advance();
  const ScriptToken hat = cur_;
  const int32_t hi = ParseConstExpr("Constant expression");
  const ScriptTypeId lt = N(lo).Type, ht = N(hi).Type;
  if (!IsOrdinal(lt) || !IsOrdinal(ht)) Error(at, "Subrange bounds must be ordinal constants");
  // Integer bounds may differ in type, as their values decide the base below; other bounds must
  // share one ordinal base.
  const bool compatible = (IsInteger(lt) && IsInteger(ht)) || OrdBase(lt) == OrdBase(ht);
  if (!compatible) Incompatible(ht, lt, hat.Line, hat.Column);
  if (N(lo).I > N(hi).I) Error(hat, "The lower bound of a subrange must not exceed its upper bound");
  ScriptType t;
  t.Kind = stkSubrange;
  // Takes the first of Integer, Cardinal and Int64 that holds both bounds: 0..10 is based on
  // Integer, 0..3000000000 on Cardinal and -1..3000000000 on Int64.
  if (IsInteger(lt)) {
    if (FitsClass(N(lo).I, icI32) && FitsClass(N(hi).I, icI32)) t.Base = tyInteger;
    else if (FitsClass(N(lo).I, icU32) && FitsClass(N(hi).I, icU32)) t.Base = tyCardinal;
    else t.Base = tyInt64;
  } else {
    t.Base = OrdBase(lt);
  }
  t.Low = N(lo).I;
  t.High = N(hi).I;
  t.Name = QByteArray::number(t.Low) + ".." + QByteArray::number(t.High);
  return AddType(t);
}

ScriptTypeId ScriptParser::ParseArrayType(const ScriptToken& at) {
  Advance();  // array
  if (Accept(ScriptTok::kwOf)) {
    const ScriptTypeId el = ParseType();
    ScriptType t;
    t.Kind = stkDynArray;
    t.Base = el;
    // The variable itself takes one cell however large the elements are, so changing the length
    // does not alter the frame layout.
    t.Cells = 1;
    t.Managed = true;
    t.Name = "array of " + TypeName(el);
    return AddType(t);
  }
  Expect(ScriptTok::tkLBracket);
  struct Range {
    int64_t Low, High;
    ScriptTypeId Index;
  };
  std::vector<Range> ranges;
  for (;;) {
    const ScriptToken rat = cur_;
    // A bound is parsed as a type, so an enumeration name works as well as 1..10. Its Low and High
    // become the array's bounds.
    const ScriptTypeId it = ParseType();
    if (!IsOrdinal(it)) Error(rat, "Array bounds must be of an ordinal type");
    ranges.push_back({T(it).Low, T(it).High, IsInteger(it) ? tyInteger : OrdBase(it)});
    if (!Accept(ScriptTok::tkComma)) break;
    if (ranges.size() > 16) Error(cur_, "Too many array dimensions");
  }
  Expect(ScriptTok::tkRBracket);
  Expect(ScriptTok::kwOf);
  ScriptTypeId el = ParseType();
  // Builds from the last dimension outwards, so each array becomes the element of the one before
  // it. array[1..2, 1..3] with one-cell elements first gives an inner array of 3 cells, then an
  // outer one of 2 * 3 = 6.
  for (size_t i = ranges.size(); i-- > 0;) {
    const Range& rg = ranges[i];
    // Computed in double because the count can overflow Int64 when the bounds span its whole
    // range. The limit has to be tested before the cast to int32_t below.
    const double count = double(rg.High) - double(rg.Low) + 1.0;
    const double cells = count * double(T(el).Cells);
    if (cells > double(kMaxVariableCells)) Error(at, "Array type too large");
    ScriptType t;
    t.Kind = stkStaticArray;
    t.Low = rg.Low;
    t.High = rg.High;
    t.Index = rg.Index;
    t.Base = el;
    t.Cells = int32_t(cells);
    // An array of managed elements is itself managed, and so on outwards through the dimensions.
    t.Managed = T(el).Managed;
    t.Name = "array[" + QByteArray::number(rg.Low) + ".." + QByteArray::number(rg.High) + "] of " +
             TypeName(el);
    el = AddType(t);
  }
  return el;
}

ScriptTypeId ScriptParser::ParseRecordType(const ScriptToken& at) {
  Advance();  // record
  ScriptType t;
  t.Kind = stkRecord;
  t.Name = "record";
  t.Cells = 0;
  while (cur_.Kind == ScriptTok::tkIdent) {
    std::vector<ScriptToken> names{ExpectIdent()};
    while (Accept(ScriptTok::tkComma)) names.push_back(ExpectIdent());
    Expect(ScriptTok::tkColon);
    const ScriptTypeId ft = ParseType();
    for (const ScriptToken& n : names) {
      if (t.Fields.size() >= 1024) Error(n, "Too many fields in one record");
      for (const ScriptField& f : t.Fields)
        if (f.Name.toUpper() == n.Upper) Error(n, "Duplicate field " + Quote(n.Text));
      // Added in 64 bits so that the sum cannot overflow before it is compared with the limit.
      if (int64_t(t.Cells) + T(ft).Cells > kMaxVariableCells) Error(at, "Record type too large");
      // A field's offset is the number of cells used so far: fields of 1, 3 and 1 cells get
      // offsets 0, 1 and 4, and the record takes 5. The offset must be stored before Cells grows.
      t.Fields.push_back({n.Text, ft, t.Cells});
      t.Cells += T(ft).Cells;
      t.Managed = t.Managed || T(ft).Managed;
    }
    if (!Accept(ScriptTok::tkSemicolon)) break;
  }
  if (cur_.Kind == ScriptTok::kwCase) Error(cur_, "Variant records are not supported in scripts");
  Expect(ScriptTok::kwEnd);
  // A record without fields still gets one cell, so a variable of it has a slot of its own.
  if (t.Cells == 0) t.Cells = 1;
  return AddType(t);
}
