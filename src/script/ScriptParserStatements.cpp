/*
 * Builds tree nodes for script statements by recursive descent, checking types and write access on
 * the way. ParseStatement picks a handler from the current token, and handlers call back into it
 * for their bodies, so nesting in the source becomes recursion. Nodes name their children by
 * index, with -1 for an empty statement or an absent part; longer child lists are kept as the
 * result of AddList plus a count. Ctx().LoopDepth, forVars_ and scopes_ describe what encloses the
 * current statement, so each is raised before a body is parsed and restored after it.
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
// Statements

int32_t ScriptParser::ParseBlock() {
  const ScriptToken at = cur_;
  Expect(ScriptTok::kwBegin);
  const std::vector<int32_t> items = ParseStatementList(ScriptTok::kwEnd);
  Expect(ScriptTok::kwEnd);
  int depth = 0;
  ScriptNode n = Make(ScriptOp::opBlock, tyNone, at.Line, at.Column);
  // AddList also reports the depth of the listed statements, which AddWithDepth needs because the
  // children are not passed to it one by one.
  n.B = AddList(items, &depth);
  n.C = int32_t(items.size());
  return AddWithDepth(n, depth);
}

// Leaves the closing word unread, so the caller must consume it and can see which of two words
// ended the list. Empty statements are dropped: `a; ; b; end` gives two items, the last semicolon
// being followed by an empty statement that stops at `end`.
std::vector<int32_t> ScriptParser::ParseStatementList(ScriptTok end1, ScriptTok end2) {
  std::vector<int32_t> items;
  for (;;) {
    const int32_t s = ParseStatement();
    if (s >= 0) items.push_back(s);
    if (cur_.Kind == end1 || cur_.Kind == end2) break;
    if (!Accept(ScriptTok::tkSemicolon)) {
      // At the end of the source the missing closing word is a more useful message than a missing
      // semicolon.
      if (cur_.Kind == ScriptTok::tkEnd) Expected(TokQuoted(end1));
      Expected("';'");
    }
  }
  return items;
}

int32_t ScriptParser::ParseStatement() {
  NestGuard guard(*this);
  switch (cur_.Kind) {
    case ScriptTok::kwBegin: return ParseBlock();
    case ScriptTok::kwIf: return ParseIf();
    case ScriptTok::kwCase: return ParseCase();
    case ScriptTok::kwFor: return ParseFor();
    case ScriptTok::kwWhile: return ParseWhile();
    case ScriptTok::kwRepeat: return ParseRepeat();
    case ScriptTok::kwWith: return ParseWith();
    case ScriptTok::kwTry: return ParseTry();
    case ScriptTok::tkIdent: return ParseIdentStatement();
    case ScriptTok::tkSemicolon: case ScriptTok::kwEnd: case ScriptTok::kwUntil:
    case ScriptTok::kwElse: case ScriptTok::kwExcept: case ScriptTok::kwFinally:
      // The token is not consumed: it separates or closes something that belongs to the caller.
      // Callers must accept -1 as a body.
      return -1;  // empty statement
    case ScriptTok::kwGoto: case ScriptTok::kwRaise: case ScriptTok::kwAsm:
    case ScriptTok::kwInherited: case ScriptTok::tkAt: case ScriptTok::tkCaret:
    case ScriptTok::kwLabel:
      RefuseWord(cur_);
    default:
      Expected("Statement");
  }
}

int32_t ScriptParser::ParseIf() {
  const ScriptToken at = cur_;
  Advance();
  // The start of the condition is remembered so that a type error points there and not at the
  // token after it.
  const ScriptToken cat = cur_;
  const int32_t cond = ParseExpr();
  if (!IsBool(N(cond).Type)) Incompatible(N(cond).Type, tyBoolean, cat.Line, cat.Column);
  Expect(ScriptTok::kwThen);
  const int32_t thenPart = ParseStatement();
  int32_t elsePart = -1;
  // An `else` goes to the nearest `if`, because the inner ParseStatement sees it first. A
  // semicolon ends the `if`, so in a case arm `if a then x; else y` leaves the `else` to the case.
  if (Accept(ScriptTok::kwElse)) elsePart = ParseStatement();
  ScriptNode n = Make(ScriptOp::opIf, tyNone, at.Line, at.Column);
  n.A = cond;
  n.B = thenPart;
  n.C = elsePart;
  return Add(n, {cond, thenPart, elsePart});
}

int32_t ScriptParser::ParseWhile() {
  const ScriptToken at = cur_;
  Advance();
  const ScriptToken cat = cur_;
  const int32_t cond = ParseExpr();
  if (!IsBool(N(cond).Type)) Incompatible(N(cond).Type, tyBoolean, cat.Line, cat.Column);
  Expect(ScriptTok::kwDo);
  // Only the body counts as inside the loop; the condition has already been parsed at the outer
  // depth.
  ++Ctx().LoopDepth;
  const int32_t body = ParseStatement();
  --Ctx().LoopDepth;
  ScriptNode n = Make(ScriptOp::opWhile, tyNone, at.Line, at.Column);
  n.A = cond;
  n.B = body;
  return Add(n, {cond, body});
}

int32_t ScriptParser::ParseRepeat() {
  const ScriptToken at = cur_;
  Advance();
  ++Ctx().LoopDepth;
  // The list is bounded by `until` itself, so several statements need no begin and end.
  const std::vector<int32_t> items = ParseStatementList(ScriptTok::kwUntil);
  --Ctx().LoopDepth;
  Expect(ScriptTok::kwUntil);
  const ScriptToken cat = cur_;
  const int32_t cond = ParseExpr();
  if (!IsBool(N(cond).Type)) Incompatible(N(cond).Type, tyBoolean, cat.Line, cat.Column);
  int depth = 0;
  ScriptNode n = Make(ScriptOp::opRepeat, tyNone, at.Line, at.Column);
  n.A = cond;
  n.B = AddList(items, &depth);
  n.C = int32_t(items.size());
  // The condition is not part of the item list, so its depth has to be merged in by hand.
  return AddWithDepth(n, std::max<int>(depth, N(cond).TreeDepth));
}

int32_t ScriptParser::ParseFor() {
  const ScriptToken at = cur_;
  Advance();
  const ScriptToken id = ExpectIdent();
  Symbol* s = Lookup(id.Upper);
  if (!s) UnknownIdent(id);
  if (s->Kind != SymKind::skVar || s->ByRef)
    Error(id, "The loop variable must be a simple variable (not a parameter passed by reference)");
  if (!IsOrdinal(s->Type)) Error(id, "The loop variable must be of an ordinal type");
  // A copy keeps the type, depth and slot at hand while the bounds and body are parsed, without
  // relying on the pointer from Lookup.
  const Symbol sym = *s;
  const int32_t var = VarPlace(sym, id);
  // Refuses a constant parameter and also the variable of an enclosing loop: in `for i := 1 to 3
  // do for i := ...` the outer loop has already put i in forVars_.
  CheckWritable(var, id);
  Expect(ScriptTok::tkAssign);
  const ScriptToken fat = cur_;
  const int32_t from = Coerce(ParseExpr(), sym.Type, fat.Line, fat.Column);
  bool downto = false;
  if (Accept(ScriptTok::kwDownto)) downto = true;
  else Expect(ScriptTok::kwTo);
  const ScriptToken tat = cur_;
  const int32_t to = Coerce(ParseExpr(), sym.Type, tat.Line, tat.Column);
  Expect(ScriptTok::kwDo);
  // Registered only after both bounds are parsed, and just for the body. The pair must have the
  // form CheckWritable derives from a variable node, or assignments in the body would not be
  // recognised.
  forVars_.push_back({sym.Depth, sym.Slot});
  ++Ctx().LoopDepth;
  const int32_t body = ParseStatement();
  --Ctx().LoopDepth;
  forVars_.pop_back();
  ScriptNode n = Make(ScriptOp::opFor, tyNone, at.Line, at.Column);
  n.A = var;
  n.B = from;
  n.C = to;
  n.D = body;
  n.I = downto ? 1 : 0;
  return Add(n, {var, from, to, body});
}

int32_t ScriptParser::ParseCase() {
  const ScriptToken at = cur_;
  Advance();
  const ScriptToken sat = cur_;
  const int32_t sel = ParseExpr();
  const ScriptTypeId st = N(sel).Type;
  const bool onStrings = IsString(st);
  if (!IsOrdinal(st) && !onStrings)
    Error(sat, "The case selector must be of an ordinal type or a string");
  const int32_t selector = sel;
  Expect(ScriptTok::kwOf);
  // The stored ranges never overlap, which is what lets the duplicate test look at two neighbours
  // only.
  std::map<int64_t, int64_t> used;  // lo -> hi of every label so far
  std::unordered_set<QByteArray, ScriptNameHash> usedStrings;
  std::vector<int32_t> arms;
  int armDepth = 0;
  while (cur_.Kind != ScriptTok::kwElse && cur_.Kind != ScriptTok::kwEnd) {
    // Labels are stored as lo, hi pairs and counted in pairs. With an empty table, `1, 3..5:`
    // stores 1, 1, 3, 5 with offset 0 and count 2. An arm's labels are complete before its body is
    // parsed, so those of a nested case land behind them and each arm's run stays contiguous.
    const int32_t labelOff = int32_t(m_->Labels.size());
    int32_t labelCount = 0;
    for (;;) {
      const ScriptToken lat = cur_;
      int32_t lo = ParseConstExpr("Case label");
      int32_t hi = lo;
      if (Accept(ScriptTok::tkDotDot)) {
        if (onStrings) Error(lat, "String case labels cannot be ranges");
        hi = ParseConstExpr("Case label");
      }
      if (onStrings) {
        if (!IsStrOrChar(N(lo).Type)) Incompatible(N(lo).Type, st, lat.Line, lat.Column);
        lo = ToStr(lo);
        if (!usedStrings.insert(StrOf(lo)).second) Error(lat, "Duplicate case label");
        // A string label fills both halves of the pair with the same value, keeping the layout of
        // ordinal labels.
        m_->Labels.push_back(N(lo).I);
        m_->Labels.push_back(N(lo).I);
      } else {
        for (int32_t b : {lo, hi}) {
          const ScriptTypeId bt = N(b).Type;
          // Integer labels and selectors may differ in integer type; other ordinals must share the
          // same base type.
          const bool ok = IsOrdinal(bt) && ((IsInteger(bt) && IsInteger(st)) || OrdBase(bt) == OrdBase(st));
          if (!ok) Incompatible(bt, st, lat.Line, lat.Column);
        }
        const int64_t l = N(lo).I, h = N(hi).I;
        if (l > h) Error(lat, "The lower bound of a case range must not exceed its upper bound");
        // Finds the first range starting at or after l; it clashes if it starts by h, and the one
        // before clashes if it reaches l. With 3..5 and 8 stored, 5..6 is refused because 5 >= 5,
        // while 6..7 fits between them.
        auto next = used.lower_bound(l);
        if ((next != used.end() && next->first <= h) ||
            (next != used.begin() && std::prev(next)->second >= l))
          Error(lat, "Duplicate case label");
        used.emplace(l, h);
        m_->Labels.push_back(l);
        m_->Labels.push_back(h);
      }
      ++labelCount;
      if (!Accept(ScriptTok::tkComma)) break;
    }
    Expect(ScriptTok::tkColon);
    const int32_t body = ParseStatement();
    // Arms carry the position of the `case` word, not that of their labels.
    ScriptNode arm = Make(ScriptOp::opCaseArm, tyNone, at.Line, at.Column);
    arm.A = body;
    arm.B = labelOff;
    arm.C = labelCount;
    const int32_t armNode = Add(arm, {body});
    armDepth = std::max<int>(armDepth, N(armNode).TreeDepth);
    arms.push_back(armNode);
    // The semicolon after the last arm is optional; without one, only `else` or `end` can follow.
    if (!Accept(ScriptTok::tkSemicolon)) break;
  }
  int32_t elsePart = -1;
  if (cur_.Kind == ScriptTok::kwElse) {
    const ScriptToken eat = cur_;
    Advance();
    // Unlike the `else` of an `if`, this one takes a whole statement list up to the `end` of the
    // case.
    const std::vector<int32_t> items = ParseStatementList(ScriptTok::kwEnd);
    int depth = 0;
    ScriptNode b = Make(ScriptOp::opBlock, tyNone, eat.Line, eat.Column);
    b.B = AddList(items, &depth);
    b.C = int32_t(items.size());
    elsePart = AddWithDepth(b, depth);
  }
  Expect(ScriptTok::kwEnd);
  int depth = 0;
  ScriptNode n = Make(ScriptOp::opCase, tyNone, at.Line, at.Column);
  n.A = selector;
  n.B = AddList(arms, &depth);
  n.C = int32_t(arms.size());
  n.D = elsePart;
  n.I = onStrings ? 1 : 0;
  // AddList covered the arms only, so the selector and the else block still have to raise the
  // depth.
  depth = std::max<int>(depth, N(selector).TreeDepth);
  if (elsePart >= 0) depth = std::max<int>(depth, N(elsePart).TreeDepth);
  return AddWithDepth(n, depth);
}

int32_t ScriptParser::ParseWith() {
  Advance();
  size_t pushed = 0;
  for (;;) {
    const ScriptToken id = ExpectIdent();
    const int32_t place = ParseDesignator(id, false);
    if (!IsPlaceOp(N(place).Op) || Kind(N(place).Type) != stkRecord)
      Error(id, "'with' needs a record variable");
    Scope scope;
    scope.WithPlace = place;
    scope.WithType = N(place).Type;
    // Pushed before the next designator is read, so in `with a, b do` the name b can already be a
    // field of a.
    scopes_.push_back(std::move(scope));
    ++pushed;
    if (!Accept(ScriptTok::tkComma)) break;
  }
  Expect(ScriptTok::kwDo);
  const int32_t body = ParseStatement();
  for (size_t i = 0; i < pushed; ++i) scopes_.pop_back();
  // No node is made for `with` itself: the caller gets the body's index, or -1 for an empty body.
  return body;
}

int32_t ScriptParser::ParseTry() {
  const ScriptToken at = cur_;
  Advance();
  auto block = [&](const std::vector<int32_t>& items, const ScriptToken& pos) {
    int depth = 0;
    ScriptNode b = Make(ScriptOp::opBlock, tyNone, pos.Line, pos.Column);
    b.B = AddList(items, &depth);
    b.C = int32_t(items.size());
    return AddWithDepth(b, depth);
  };
  const int32_t body = block(ParseStatementList(ScriptTok::kwExcept, ScriptTok::kwFinally), at);
  ScriptNode n = Make(ScriptOp::opTryExcept, tyNone, at.Line, at.Column);
  const ScriptToken hat = cur_;
  if (Accept(ScriptTok::kwExcept)) {
    // ON is an ordinary identifier here, so it is refused only when the script has no symbol of
    // that name.
    if (cur_.Kind == ScriptTok::tkIdent && cur_.Upper == "ON" && !Lookup("ON"))
      Error(cur_, "Exception objects are not supported in scripts: use a plain except block");
  } else if (Accept(ScriptTok::kwFinally)) {
    n.Op = ScriptOp::opTryFinally;
  } else {
    Expected("'EXCEPT' or 'FINALLY'");
  }
  const int32_t handler = block(ParseStatementList(ScriptTok::kwEnd), hat);
  Expect(ScriptTok::kwEnd);
  n.A = body;
  n.B = handler;
  return Add(n, {body, handler});
}

// Follows the A links of index and field nodes down to what they are applied to: for `a[i].f` on a
// plain variable that is the node of a. A negative place comes back unchanged.
int32_t ScriptParser::RootVar(int32_t place) const {
  while (place >= 0) {
    switch (N(place).Op) {
      case ScriptOp::opIndex: case ScriptOp::opStrIndex: case ScriptOp::opField:
        place = N(place).A;
        break;
      default:
        return place;
    }
  }
  return place;
}

void ScriptParser::CheckWritable(int32_t place, const ScriptToken& at) {
  const int32_t root = RootVar(place);
  if (root < 0) return;
  const ScriptNode& v = N(root);
  // Variables are compared as a depth and slot pair, since the same variable can be reached
  // through different node kinds.
  int32_t depth = -1, slot = -1;
  switch (v.Op) {
    case ScriptOp::opGlobalVar: depth = 0; slot = v.A; break;
    case ScriptOp::opLocalVar: case ScriptOp::opLocalRef: depth = Ctx().Depth; slot = v.A; break;
    case ScriptOp::opOuterVar: case ScriptOp::opOuterRef: depth = v.A; slot = v.B; break;
    default: return;  // element of a dynamic array: the array itself is not changed
  }
  if (v.D == 1) Error(at, "A constant parameter cannot be changed");
  // Every open loop is checked, not just the innermost one.
  for (const auto& fv : forVars_)
    if (fv.first == depth && fv.second == slot)
      Error(at, "The loop variable cannot be changed inside its for loop");
}

int32_t ScriptParser::MakeAssign(int32_t place, int32_t value, const ScriptToken& at) {
  // Write access is checked before the conversion, so a forbidden target is reported ahead of a
  // type mismatch.
  CheckWritable(place, at);
  const int32_t v = Coerce(value, N(place).Type, at.Line, at.Column);
  ScriptNode n = Make(ScriptOp::opAssign, N(place).Type, at.Line, at.Column);
  n.A = place;
  n.B = v;
  return Add(n, {place, v});
}

int32_t ScriptParser::ParseIdentStatement() {
  const ScriptToken id = cur_;
  Symbol* s = Lookup(id.Upper);
  // Break, continue and exit are looked up as symbols rather than keywords. Any builtin numbered
  // from pbBreak on that is neither break nor continue is parsed as exit, so the numbering matters
  // when builtins are added.
  if (s && s->Kind == SymKind::skBuiltin && s->Index >= pbBreak) {
    const int32_t which = s->Index;
    Advance();
    if (which == pbBreak || which == pbContinue) {
      if (Ctx().LoopDepth == 0)
        Error(id, Quote(id.Text) + " is allowed only inside a loop");
      return Add(Make(which == pbBreak ? ScriptOp::opBreak : ScriptOp::opContinue, tyNone,
                      id.Line, id.Column));
    }
    ScriptNode n = Make(ScriptOp::opExit, tyNone, id.Line, id.Column);
    if (Accept(ScriptTok::tkLParen)) {
      const int32_t r = Ctx().Routine;
      // The test for r < 0 must come first, as it guards the index into Routines.
      if (r < 0 || m_->Routines[size_t(r)].Sig.Result == tyNone)
        Error(id, "Exit with a value is allowed only in a function");
      const ScriptToken vat = cur_;
      n.A = Coerce(ParseExpr(), m_->Routines[size_t(r)].Sig.Result, vat.Line, vat.Column);
      Expect(ScriptTok::tkRParen);
    }
    return Add(n, {n.A});
  }
  Advance();
  const int32_t d = ParseDesignator(id, true);
  if (cur_.Kind == ScriptTok::tkAssign) {
    const ScriptToken at = cur_;
    Advance();
    if (!IsPlaceOp(N(d).Op)) Error(id, "The left side cannot be assigned to");
    const int32_t value = ParseExpr();
    return MakeAssign(d, value, at);
  }
  // Catches `x = 5` written for `x := 5` with a precise hint instead of the general message below.
  if (cur_.Kind == ScriptTok::tkEq) Expected("':='");
  const ScriptOp op = N(d).Op;
  // Only calls may stand alone; a bare `x` is refused. The call is wrapped in a statement node.
  if (op != ScriptOp::opCallScript && op != ScriptOp::opCallHost && op != ScriptOp::opBuiltin)
    Error(id, "Illegal statement: an assignment or a routine call was expected");
  ScriptNode n = Make(ScriptOp::opExprStmt, tyNone, id.Line, id.Column);
  n.A = d;
  return Add(n, {d});
}
