/*
 * Compiles Pascal-like script text into a module plus a list of messages. CompileScriptSource
 * converts the text to code page 1252, appends an empty main block and hands it to ScriptCompiler,
 * which runs one ScriptParser over it. The parser first fills a scope with built-in names, then
 * lets the host's callback declare unit SYSTEM through the compiler's Add methods, and only then
 * reads the script. An error travels as a CompileError exception up to Run, which turns it into a
 * message, so compilation stops at the first one.
 */
#include "script/ScriptCompiler.h"

#include "platform/CodePage.h"
#include "script/ScriptParser.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <unordered_set>

using namespace ScriptInternal;

namespace {

// Name is in upper case, because scopes are keyed by the upper-case spelling of an identifier. Id
// ends up in the symbol's Index.
struct BuiltinName {
  const char* Name;
  int32_t Id;
};

// The last three entries take their ids from the pb constants instead of ScriptBuiltin. Both kinds
// land in the same Index field, so their numbers must not overlap.
const BuiltinName kBuiltins[] = {
  {"ORD", int32_t(ScriptBuiltin::bOrd)}, {"CHR", int32_t(ScriptBuiltin::bChr)},
  {"INC", int32_t(ScriptBuiltin::bInc)}, {"DEC", int32_t(ScriptBuiltin::bDec)},
  {"SUCC", int32_t(ScriptBuiltin::bSucc)}, {"PRED", int32_t(ScriptBuiltin::bPred)},
  {"ODD", int32_t(ScriptBuiltin::bOdd)}, {"ABS", int32_t(ScriptBuiltin::bAbs)},
  {"SQR", int32_t(ScriptBuiltin::bSqr)}, {"HIGH", int32_t(ScriptBuiltin::bHigh)},
  {"LOW", int32_t(ScriptBuiltin::bLow)}, {"ROUND", int32_t(ScriptBuiltin::bRound)},
  {"TRUNC", int32_t(ScriptBuiltin::bTrunc)}, {"FRAC", int32_t(ScriptBuiltin::bFrac)},
  {"INT", int32_t(ScriptBuiltin::bInt)}, {"SQRT", int32_t(ScriptBuiltin::bSqrt)},
  {"SIN", int32_t(ScriptBuiltin::bSin)}, {"COS", int32_t(ScriptBuiltin::bCos)},
  {"ARCTAN", int32_t(ScriptBuiltin::bArcTan)}, {"EXP", int32_t(ScriptBuiltin::bExp)},
  {"LN", int32_t(ScriptBuiltin::bLn)}, {"PI", int32_t(ScriptBuiltin::bPi)},
  {"LENGTH", int32_t(ScriptBuiltin::bLength)}, {"SETLENGTH", int32_t(ScriptBuiltin::bSetLength)},
  {"COPY", int32_t(ScriptBuiltin::bCopy)}, {"POS", int32_t(ScriptBuiltin::bPos)},
  {"DELETE", int32_t(ScriptBuiltin::bDelete)}, {"INSERT", int32_t(ScriptBuiltin::bInsert)},
  {"INTTOSTR", int32_t(ScriptBuiltin::bIntToStr)}, {"STRTOINT", int32_t(ScriptBuiltin::bStrToInt)},
  {"STRTOINTDEF", int32_t(ScriptBuiltin::bStrToIntDef)},
  {"INTTOHEX", int32_t(ScriptBuiltin::bIntToHex)},
  {"FLOATTOSTR", int32_t(ScriptBuiltin::bFloatToStr)},
  {"UPPERCASE", int32_t(ScriptBuiltin::bUpperCase)},
  {"LOWERCASE", int32_t(ScriptBuiltin::bLowerCase)}, {"TRIM", int32_t(ScriptBuiltin::bTrim)},
  {"STRTOFLOAT", int32_t(ScriptBuiltin::bStrToFloat)},
  {"TRIMLEFT", int32_t(ScriptBuiltin::bTrimLeft)}, {"TRIMRIGHT", int32_t(ScriptBuiltin::bTrimRight)},
  {"COMPARETEXT", int32_t(ScriptBuiltin::bCompareText)},
  {"COMPARESTR", int32_t(ScriptBuiltin::bCompareStr)},
  {"SAMETEXT", int32_t(ScriptBuiltin::bSameText)},
  {"STRINGOFCHAR", int32_t(ScriptBuiltin::bStringOfChar)},
  {"BOOLTOSTR", int32_t(ScriptBuiltin::bBoolToStr)}, {"MIN", int32_t(ScriptBuiltin::bMin)},
  {"MAX", int32_t(ScriptBuiltin::bMax)}, {"SIGN", int32_t(ScriptBuiltin::bSign)},
  {"POWER", int32_t(ScriptBuiltin::bPower)}, {"FLOOR", int32_t(ScriptBuiltin::bFloor)},
  {"CEIL", int32_t(ScriptBuiltin::bCeil)}, {"RANDOMIZE", int32_t(ScriptBuiltin::bRandomize)},
  {"FORMAT", int32_t(ScriptBuiltin::bFormat)},
  {"BREAK", pbBreak}, {"CONTINUE", pbContinue}, {"EXIT", pbExit},
};

// Names of the standard library that reach outside the desk; scripts never get them.
const char* const kRefusedNames[] = {
  "HALT", "SLEEP", "WRITE", "WRITELN", "READ", "READLN", "EXEC", "EXECUTEPROCESS", "SHELLEXECUTE",
  "WINEXEC", "NOW", "DATE", "TIME", "GETTICKCOUNT", "GETTICKCOUNT64", "PARAMSTR", "PARAMCOUNT",
  "ASSIGN", "ASSIGNFILE", "RESET", "REWRITE", "APPEND", "CLOSE", "CLOSEFILE", "EOF", "BLOCKREAD",
  "BLOCKWRITE", "FILEEXISTS", "DELETEFILE", "RENAMEFILE", "CREATEDIR", "REMOVEDIR", "GETDIR",
  "CHDIR", "MKDIR", "RMDIR", "GETENVIRONMENTVARIABLE", "GETENV", "NEW", "DISPOSE", "GETMEM",
  "FREEMEM", "REALLOCMEM", "MOVE", "FILLCHAR", "ADDR", "PTR",
};

} // namespace

// Text is filled in last, so a percent sign followed by a digit inside a message is not taken for
// a place marker by a later arg call.
QString ScriptMessage::Formatted() const {
  return QStringLiteral("%1 at line %2, column %3: %4")
      .arg(IsError ? QStringLiteral("Error") : QStringLiteral("Warning"))
      .arg(Line)
      .arg(Column)
      .arg(Text);
}

// ---------------------------------------------------------------------------------------------
// Set-up, unit SYSTEM, program structure

void ScriptParser::InitTypes() {
  struct Predef {
    ScriptTypeKind Kind;
    const char* Name;
    int64_t Low, High;
  };
  // The rows must stand in the order of the ty ids: AddType is called row by row, and a type id is
  // an index into the module's type list.
  const Predef predef[tyPredefCount] = {
    {stkInteger, "Integer", INT32_MIN, INT32_MAX},
    {stkCardinal, "Cardinal", 0, int64_t(UINT32_MAX)},
    {stkByte, "Byte", 0, 255},
    {stkWord, "Word", 0, 65535},
    {stkShortInt, "ShortInt", -128, 127},
    {stkSmallInt, "SmallInt", -32768, 32767},
    {stkInt64, "Int64", INT64_MIN, INT64_MAX},
    {stkBoolean, "Boolean", 0, 1},
    {stkChar, "Char", 0, 255},
    {stkSingle, "Single", 0, 0},
    {stkDouble, "Double", 0, 0},
    {stkString, "String", 0, 0},
    {stkNone, "(none)", 0, 0},
  };
  for (const Predef& p : predef) {
    ScriptType t;
    t.Kind = p.Kind;
    t.Name = p.Name;
    t.Low = p.Low;
    t.High = p.High;
    // Of the predefined kinds only the string one is marked as managed.
    t.Managed = p.Kind == stkString;
    AddType(t);
  }
  // Scope 0 holds the built-in names and scope 1, pushed at the end, holds unit SYSTEM. Declare
  // relies on SYSTEM being at index 1.
  Scope builtin;
  builtin.Builtin = true;
  auto type = [&](const char* name, ScriptTypeId id) {
    Symbol s;
    s.Kind = SymKind::skType;
    s.Type = id;
    builtin.Names.emplace(QByteArray(name), s);
  };
  // Several names may share one type id, so LONGINT is the same type as INTEGER, and REAL and
  // EXTENDED have just the precision of Double.
  type("INTEGER", tyInteger); type("LONGINT", tyInteger); type("CARDINAL", tyCardinal);
  type("LONGWORD", tyCardinal); type("DWORD", tyCardinal); type("BYTE", tyByte);
  type("WORD", tyWord); type("SHORTINT", tyShortInt); type("SMALLINT", tySmallInt);
  type("INT64", tyInt64); type("BOOLEAN", tyBoolean); type("CHAR", tyChar);
  type("ANSICHAR", tyChar); type("SINGLE", tySingle); type("DOUBLE", tyDouble);
  type("REAL", tyDouble); type("EXTENDED", tyDouble); type("ANSISTRING", tyString);
  {
    // ShortString has no ty constant of its own. It is added after the predefined rows, so their
    // ids stay as they are, and it differs from String by its limit of 255 characters.
    ScriptType shortString;
    shortString.Kind = stkString;
    shortString.Name = "ShortString";
    shortString.MaxLength = 255;
    shortString.Managed = true;
    type("SHORTSTRING", AddType(shortString));
  }
  auto constant = [&](const char* name, int64_t v, ScriptTypeId t, bool untyped) {
    Symbol s;
    s.Kind = SymKind::skConst;
    s.Type = t;
    s.ConstNode = ConstInt(v, t, 0, 0, untyped);
    builtin.Names.emplace(QByteArray(name), s);
  };
  constant("TRUE", 1, tyBoolean, false);
  constant("FALSE", 0, tyBoolean, false);
  constant("MAXINT", INT32_MAX, tyInteger, true);
  constant("MAXLONGINT", INT32_MAX, tyInteger, true);
  for (const BuiltinName& b : kBuiltins) {
    Symbol s;
    s.Kind = SymKind::skBuiltin;
    s.Index = b.Id;
    builtin.Names.emplace(QByteArray(b.Name), s);
  }
  scopes_.push_back(std::move(builtin));
  Scope system;
  system.System = true;
  scopes_.push_back(std::move(system));
}

// Enters a symbol into the innermost scope. Only that scope is searched for duplicates, so a local
// name may repeat an outer one, and a name of unit SYSTEM may repeat a built-in one.
void ScriptParser::Declare(const ScriptToken& name, Symbol sym) {
  Scope& scope = scopes_.back();
  if (scope.Names.count(name.Upper))
    Error(name, "Duplicate identifier " + Quote(name.Text));
  // More than two scopes means that the script's own globals or something deeper is being filled.
  // Hiding a SYSTEM name there is allowed and only gives a warning.
  if (!declaringSystem_ && scopes_.size() > 2 && scopes_[1].Names.count(name.Upper))
    Warning(name.Line, name.Column,
            "Declaration of " + Quote(name.Text) + " hides the name of unit SYSTEM");
  sym.Line = name.Line;
  sym.Column = name.Column;
  scope.Names.emplace(name.Upper, sym);
}

void ScriptParser::AddConstant(const QByteArray& name, int64_t value) {
  // After a first error the later declarations are skipped, so the message reported is that of the
  // first failure.
  if (hasPendingError_) return;
  ScriptToken t;
  t.Text = name;
  t.Upper = name.toUpper();
  t.Line = 1;
  t.Column = 1;
  try {
    Symbol s;
    s.Kind = SymKind::skConst;
    // A value that fits 32 signed bits becomes an Integer, a larger one an Int64: 2147483647 is an
    // Integer, 2147483648 an Int64.
    s.Type = FitsClass(value, icI32) ? tyInteger : tyInt64;
    s.ConstNode = ConstInt(value, s.Type, 1, 1);
    Declare(t, s);
  } catch (const CompileError& e) {
    // The exception is not let out through the host's callback, which is what calls this method.
    // It is stored, and Run throws it once the callback has returned.
    hasPendingError_ = true;
    pendingError_ = {1, 1, "Unit SYSTEM: " + e.Text};
  }
}

bool ScriptParser::AddRoutine(const QByteArray& declaration) {
  if (hasPendingError_) return false;
  // ParseHeading reads from lex_ and cur_, so the script's lexer and current token are put aside
  // while the declaration is parsed with a lexer of its own.
  std::unique_ptr<ScriptLexer> saved = std::move(lex_);
  const ScriptToken savedTok = cur_;
  lex_ = std::make_unique<ScriptLexer>(declaration);
  bool ok = true;
  try {
    Advance();
    bool isFunction = cur_.Kind == ScriptTok::kwFunction;
    if (!isFunction && cur_.Kind != ScriptTok::kwProcedure) Expected("'PROCEDURE' or 'FUNCTION'");
    Advance();
    ScriptToken name;
    ScriptHostRoutine host;
    std::vector<int32_t> defaults;
    bool hadParams = false;
    ParseHeading(isFunction, name, host.Sig, defaults, hadParams);
    // The closing semicolon may be left out, but nothing may follow it.
    Accept(ScriptTok::tkSemicolon);
    if (cur_.Kind != ScriptTok::tkEnd) Expected("End of declaration");
    host.Name = name.Text;
    host.UpperName = name.Upper;
    host.Declaration = declaration;
    // The routine is stored before its name is declared, because the symbol refers to it by index.
    // If Declare then fails on a duplicate, the entry stays in the list, but the stored error
    // makes the whole compilation fail.
    m_->HostRoutines.push_back(host);
    Symbol s;
    s.Kind = SymKind::skHost;
    s.Index = int32_t(m_->HostRoutines.size() - 1);
    s.Type = host.Sig.Result;
    Declare(name, s);
  } catch (const CompileError& e) {
    hasPendingError_ = true;
    pendingError_ = {1, 1, "Unit SYSTEM: invalid declaration \"" + declaration + "\": " + e.Text};
    ok = false;
  }
  // Reached on success and on failure alike, since the catch above does not rethrow.
  lex_ = std::move(saved);
  cur_ = savedTok;
  return ok;
}

bool ScriptParser::Run() {
  try {
    InitTypes();
    // The outermost context must exist before anything is parsed: it counts the cells of the
    // global variables and is the parent of the top-level routines.
    ctx_.push_back(RoutineCtx{});
    declaringSystem_ = true;
    bool unitOk = true;
    if (owner_.onUses_) unitOk = owner_.onUses_(owner_, QByteArray("SYSTEM"));
    declaringSystem_ = false;
    // A stored declaration error is more precise than the callback's plain false, so it is
    // reported first.
    if (hasPendingError_) throw pendingError_;
    if (!unitOk) Error(1, 1, "Unit SYSTEM could not be loaded");
    scopes_.emplace_back();  // the script's globals
    Advance();
    ParseProgram();
    // Read only after parsing, when the outermost context has its final number of cells.
    m_->GlobalCells = ctx_.front().Cells;
    // Entry points are routines the host wants to call. One that the script lacks is passed over
    // in silence; one whose parameters do not match gives a warning, and the script still
    // compiles.
    for (const EntryPoint& e : entries_) {
      const int32_t r = m_->FindRoutine(e.UpperName);
      if (r < 0) continue;
      const ScriptRoutine& routine = m_->Routines[size_t(r)];
      if (m_->AcceptsArguments(routine.Sig, e.Args)) continue;
      QByteArray want;
      for (ScriptTypeId t : e.Args) want += (want.isEmpty() ? "" : ", ") + TypeName(t);
      Warning(routine.Line, routine.Column,
              Quote(routine.Name) + " cannot be called by the host as " + e.UpperName +
                  (want.isEmpty() ? QByteArray(", which takes no parameters")
                                  : ", which takes (" + want + ") by value") +
                  "; it will not be run");
    }
    return true;
  } catch (const CompileError& e) {
    // Warnings collected before the error stay in Messages; the error is added behind them.
    ScriptMessage msg;
    msg.IsError = true;
    msg.Line = e.Line;
    msg.Column = e.Column;
    msg.Text = QString::fromLatin1(e.Text);
    Messages.push_back(msg);
    return false;
  }
}

// Gives a word that the language knows but scripts may not use a message of its own. No case ends
// in a break, because Error and Expected leave by exception and control never reaches the next
// case.
void ScriptParser::RefuseWord(const ScriptToken& t) {
  switch (t.Kind) {
    case ScriptTok::kwUnit: case ScriptTok::kwInterface: case ScriptTok::kwImplementation:
    case ScriptTok::kwInitialization: case ScriptTok::kwFinalization:
      Error(t, "Units are not supported: a script is a list of declarations");
    case ScriptTok::kwGoto: case ScriptTok::kwLabel:
      Error(t, "Labels and goto are not supported in scripts");
    case ScriptTok::kwAsm:
      Error(t, "Assembler is not supported in scripts");
    case ScriptTok::kwRaise:
      Error(t, "Raising exceptions is not supported in scripts");
    case ScriptTok::kwClass: case ScriptTok::kwObject: case ScriptTok::kwConstructor:
    case ScriptTok::kwDestructor: case ScriptTok::kwProperty: case ScriptTok::kwInherited:
    case ScriptTok::kwIs: case ScriptTok::kwAs:
      Error(t, "Classes and objects are not supported in scripts");
    case ScriptTok::kwNil: case ScriptTok::tkCaret: case ScriptTok::tkAt:
      Error(t, "Pointers are not supported in scripts");
    case ScriptTok::kwFile:
      Error(t, "Files are not supported in scripts");
    case ScriptTok::kwResourcestring: case ScriptTok::kwThreadvar:
      // A token without upper-case text is named by the lexer's name for its kind instead.
      Error(t, Quote(t.Upper.isEmpty() ? QByteArray(ScriptLexer::TokenName(t.Kind)) : t.Upper) +
                   " sections are not supported in scripts");
    case ScriptTok::kwUses:
      Error(t, "A uses clause must come first in a script, and scripts cannot use units");
    default:
      Expected("Declaration or statement");
  }
}

// Chooses the wording for a name that was not found. The lists here reserve nothing: Declare does
// not look at them, so they change only the message and not what a script may declare.
void ScriptParser::UnknownIdent(const ScriptToken& t) {
  for (const char* name : kRefusedNames)
    if (t.Upper == name)
      Error(t, Quote(t.Text) + " is not available in scripts: scripts cannot reach files, "
                               "processes, the console, the clock or memory");
  static const char* const refusedTypes[] = {
    "CURRENCY", "COMP", "WIDESTRING", "UNICODESTRING", "WIDECHAR", "PCHAR", "PANSICHAR",
    "PWIDECHAR", "POINTER", "VARIANT", "OLEVARIANT", "TEXT", "TEXTFILE", "TOBJECT", "TCLASS",
    "EXCEPTION", "TSTRINGLIST", "TLIST",
  };
  for (const char* name : refusedTypes)
    if (t.Upper == name) Error(t, "Type " + Quote(t.Text) + " is not supported in scripts");
  Error(t, "Unknown identifier " + Quote(t.Text));
}

void ScriptParser::ParseProgram() {
  // The program heading is optional and its name is not kept.
  if (Accept(ScriptTok::kwProgram)) {
    ExpectIdent();
    Expect(ScriptTok::tkSemicolon);
  }
  if (cur_.Kind == ScriptTok::kwUses) {
    Advance();
    const ScriptToken unit = ExpectIdent();
    if (unit.Upper == "SYSTEM")
      Error(unit, "Duplicate identifier 'SYSTEM': unit SYSTEM is always in scope and cannot be "
                  "named in a uses clause");
    bool known = false;
    if (owner_.onUses_) {
      owner_.active_ = nullptr;  // a unit other than SYSTEM may not declare anything
      // The callback is still asked, but both answers end in an error; the answer only decides
      // between "not found" and "refused".
      known = owner_.onUses_(owner_, unit.Upper);
      owner_.active_ = this;
    }
    if (!known) Error(unit, "Unit " + Quote(unit.Text) + " not found: scripts cannot use units");
    Error(unit, "Scripts cannot use units: " + Quote(unit.Text) + " refused");
  }
  ParseDeclarations(true);
  if (cur_.Kind != ScriptTok::kwBegin) {
    // This comparison depends on the order of ScriptTok: kinds after kwXor, other than an
    // identifier or the end of the text, go to RefuseWord. Anything else is reported as a missing
    // BEGIN.
    if (cur_.Kind != ScriptTok::tkIdent && cur_.Kind != ScriptTok::tkEnd &&
        cur_.Kind > ScriptTok::kwXor)
      RefuseWord(cur_);
    Expected("'BEGIN'");
  }
  m_->MainBody = ParseBlock();
  // Whatever follows the final "end." is not read at all.
  if (cur_.Kind != ScriptTok::tkDot) Expected("'.'");
  // Routines may be completed anywhere in the declarations, so open forwards can be judged only at
  // the end. Starting at 0 covers the whole list.
  CheckForwards(0);
}

// Looks for forward declarations left open by the current routine, or by the script itself at the
// outermost level. Routines with another parent are skipped, and firstRoutine lets a caller leave
// out those that were there before.
void ScriptParser::CheckForwards(size_t firstRoutine) {
  const int32_t parent = Ctx().Routine;
  for (size_t i = firstRoutine; i < m_->Routines.size(); ++i) {
    const ScriptRoutine& r = m_->Routines[i];
    if (r.Parent == parent && r.Forward)
      Error(r.Line, r.Column, "Forward declaration of " + Quote(r.Name) + " was never completed");
  }
}

// Reads sections in any order and as often as they come. The first token that opens no section
// ends the loop and stays in cur_ for the caller, which decides whether it is valid there.
void ScriptParser::ParseDeclarations(bool topLevel) {
  for (;;) {
    switch (cur_.Kind) {
      case ScriptTok::kwConst: ParseConstSection(); break;
      case ScriptTok::kwType: ParseTypeSection(); break;
      case ScriptTok::kwVar: ParseVarSection(topLevel); break;
      case ScriptTok::kwProcedure:
      case ScriptTok::kwFunction: ParseRoutine(); break;
      case ScriptTok::kwLabel: case ScriptTok::kwResourcestring: case ScriptTok::kwThreadvar:
      case ScriptTok::kwClass: case ScriptTok::kwConstructor: case ScriptTok::kwDestructor:
      case ScriptTok::kwUses: case ScriptTok::kwUnit: case ScriptTok::kwInterface:
      case ScriptTok::kwImplementation: case ScriptTok::kwInitialization:
      case ScriptTok::kwFinalization:
        RefuseWord(cur_);
      default:
        return;
    }
  }
}

void ScriptParser::ParseConstSection() {
  Advance();
  if (cur_.Kind != ScriptTok::tkIdent) Expected("Identifier");
  // A section has no closing word: it needs at least one entry and ends at the first token that is
  // not an identifier.
  while (cur_.Kind == ScriptTok::tkIdent) {
    const ScriptToken name = ExpectIdent();
    int32_t value;
    if (Accept(ScriptTok::tkColon)) {
      const ScriptToken at = cur_;
      const ScriptTypeId t = ParseType();
      if (!IsOrdinal(t) && !IsReal(t) && !IsString(t))
        Error(at, "Typed constants of structured types are not supported in scripts");
      Expect(ScriptTok::tkEq);
      const ScriptToken vat = cur_;
      value = Coerce(ParseConstExpr("Constant expression"), t, vat.Line, vat.Column);
      if (N(value).Type != t) {  // keep the declared type on the constant
        // The node is copied instead of being changed in place, so whatever else refers to it
        // keeps its type.
        ScriptNode copy = N(value);
        copy.Type = t;
        copy.D = 0;
        value = Add(copy);
      }
    } else {
      Expect(ScriptTok::tkEq);
      value = ParseConstExpr("Constant expression");
    }
    Expect(ScriptTok::tkSemicolon);
    Symbol s;
    s.Kind = SymKind::skConst;
    s.Type = N(value).Type;
    s.ConstNode = value;
    // Declared only after its value is parsed, so the name is not yet in scope within its own
    // expression.
    Declare(name, s);
  }
}

void ScriptParser::ParseTypeSection() {
  Advance();
  if (cur_.Kind != ScriptTok::tkIdent) Expected("Identifier");
  while (cur_.Kind == ScriptTok::tkIdent) {
    const ScriptToken name = ExpectIdent();
    Expect(ScriptTok::tkEq);
    // ParseType may return a type that already exists. Comparing its id with the old size of the
    // list tells a new type from an alias, so a declaration like "TLevel = Byte" does not rename
    // Byte.
    const size_t before = m_->Types.size();
    const ScriptTypeId t = ParseType();
    if (size_t(t) >= before) m_->Types[size_t(t)].Name = name.Text;
    Expect(ScriptTok::tkSemicolon);
    Symbol s;
    s.Kind = SymKind::skType;
    s.Type = t;
    Declare(name, s);
  }
}

void ScriptParser::ParseVarSection(bool global) {
  Advance();
  if (cur_.Kind != ScriptTok::tkIdent) Expected("Identifier");
  while (cur_.Kind == ScriptTok::tkIdent) {
    // The names are held back until the type is known, since their symbols and cells depend on it.
    std::vector<ScriptToken> names{ExpectIdent()};
    while (Accept(ScriptTok::tkComma)) names.push_back(ExpectIdent());
    Expect(ScriptTok::tkColon);
    const ScriptTypeId t = ParseType();
    // The node index of the initial value; -1 stands for none.
    int32_t init = -1;
    if (cur_.Kind == ScriptTok::tkEq) {
      if (!global) Error(cur_, "Only global variables can have an initial value");
      if (names.size() > 1) Error(cur_, "Only one variable can be initialised at a time");
      if (!IsOrdinal(t) && !IsReal(t) && !IsString(t))
        Error(cur_, "Variables of structured types cannot have an initial value");
      Advance();
      const ScriptToken at = cur_;
      init = Coerce(ParseConstExpr("Constant expression"), t, at.Line, at.Column);
    }
    Expect(ScriptTok::tkSemicolon);
    for (const ScriptToken& n : names) {
      Symbol s;
      s.Kind = SymKind::skVar;
      s.Type = t;
      s.Depth = Ctx().Depth;
      // Every name gets cells of its own, as many as the type needs, so "a, b: Integer" makes two
      // separate variables.
      s.Slot = AllocCells(T(t).Cells, n);
      Declare(n, s);
      if (global) {
        // These four lists run in parallel: one index means the same variable in each, so they
        // must always grow together.
        m_->GlobalTypes.push_back(t);
        m_->GlobalSlots.push_back(s.Slot);
        m_->GlobalNames.push_back(n.Text);
        m_->GlobalInits.push_back(init);
      } else {
        // Ctx().Routine is used as an index here, so global may be false only while a routine is
        // being parsed.
        ScriptRoutine& r = m_->Routines[size_t(Ctx().Routine)];
        r.LocalSlots.push_back(s.Slot);
        r.LocalTypes.push_back(t);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// ScriptCompiler

ScriptCompiler::ScriptCompiler(ScriptUsesCallback onUses) : onUses_(std::move(onUses)) {}
ScriptCompiler::~ScriptCompiler() = default;

// The three Add methods pass their call on to the running parser. Outside Compile, and while a
// unit other than SYSTEM is being asked for, active_ is null: the call then does nothing, and
// AddRoutine returns false.
void ScriptCompiler::AddConstant(const QByteArray& name, int64_t value) {
  if (active_) active_->AddConstant(name, value);
}

bool ScriptCompiler::AddRoutine(const QByteArray& declaration) {
  return active_ ? active_->AddRoutine(declaration) : false;
}

void ScriptCompiler::AddEntryPoint(const QByteArray& upperName, std::vector<ScriptTypeId> args) {
  if (active_) active_->AddEntryPoint(upperName, std::move(args));
}

// Drops the results of an earlier run first, so a failed compilation leaves no old module behind.
// The parser lives on the stack, and active_ points to it only while Run is working.
bool ScriptCompiler::Compile(const QByteArray& text) {
  messages_.clear();
  module_.reset();
  // The 64 spare bytes leave room for the 11 characters that CompileScriptSource appends, so a
  // source of exactly the allowed size still passes.
  if (text.size() > kMaxSourceBytes + 64) {
    ScriptMessage msg;
    msg.Line = 1;
    msg.Column = 1;
    msg.Text = QStringLiteral("Script too large: a script holds at most 1 MiB of text");
    messages_.push_back(msg);
    return false;
  }
  ScriptParser parser(*this, text);
  active_ = &parser;
  const bool ok = parser.Run();
  active_ = nullptr;
  // Messages are taken over on failure too, as they hold the reason; the module is taken only on
  // success.
  messages_ = std::move(parser.Messages);
  if (ok) module_ = parser.Result();
  return ok;
}

ScriptCompileResult CompileScriptSource(const QString& source, const ScriptUsesCallback& onUses) {
  ScriptCompileResult result;
  const QByteArray text = ToCodePage1252(source);
  // The limit counts the bytes after conversion to the code page, not the characters of the
  // QString.
  if (text.size() > kMaxSourceBytes) {
    ScriptMessage msg;
    msg.Line = 1;
    msg.Column = 1;
    msg.Text = QStringLiteral("Script too large: a script holds at most 1 MiB of text");
    result.Messages.push_back(msg);
    return result;
  }
  // The appended block sits on the last line, so every message falls on a line of the source;
  // a message inside the block itself is placed just after the source's last character.
  const int32_t lastLine = int32_t(text.count('\n')) + 1;
  // For "ab" + newline + "cde" the size is 6 and the newline is at 2, which gives 6 - 3 = 3.
  // Without a newline lastIndexOf returns -1, and the result is the whole length.
  const int32_t lastLineLength = int32_t(text.size() - (text.lastIndexOf('\n') + 1));
  ScriptCompiler compiler(onUses);
  // The added block gives a script made only of declarations the main body that ParseProgram
  // demands. If the script ends with its own "end.", parsing stops there and the addition is not
  // read.
  result.CanRun = compiler.Compile(text + " begin end.");
  result.Messages = compiler.Messages();
  for (ScriptMessage& m : result.Messages) {
    if (m.Line > lastLine) m.Line = lastLine;
    // With a last line of 3 characters, a message at column 9 moves to column 4, just behind the
    // text.
    if (m.Line == lastLine && m.Column > lastLineLength + 1) m.Column = lastLineLength + 1;
  }
  result.Module = compiler.Module();
  return result;
}
