#include "script/ScriptCompiler.h"

#include "script/ScriptLexer.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace {

struct CompileError {
  int32_t Line, Column;
  QByteArray Text;
};

enum class SymKind : uint8_t { skConst, skType, skVar, skRoutine, skHost, skBuiltin, skField };

// Identifiers that are statements in disguise; they live in the built-in scope so that a
// script's own declaration may hide them.
enum PseudoBuiltin : int32_t { pbBreak = 1000, pbContinue, pbExit };

struct Symbol {
  SymKind Kind = SymKind::skConst;
  ScriptTypeId Type = tyNone;
  int32_t ConstNode = -1;  // skConst
  int32_t Depth = 0;       // skVar: 0 = global, else static depth of its routine
  int32_t Slot = 0;
  bool ByRef = false;      // var/out parameter: the slot holds a reference
  bool ReadOnly = false;   // const parameter
  int32_t Index = -1;      // routine, host routine or built-in
  int32_t FieldOffset = 0; // skField
  int32_t WithPlace = -1;  // skField: the record place of the with statement
  int32_t Line = 0, Column = 0;
};

struct Scope {
  std::unordered_map<QByteArray, Symbol, ScriptNameHash> Names;
  bool System = false;
  bool Builtin = false;
  // A with statement's scope: the fields of the record at WithPlace (Names stays empty).
  int32_t WithPlace = -1;
  ScriptTypeId WithType = -1;
};

struct RoutineCtx {
  int32_t Routine = -1;  // -1: program level
  int32_t Depth = 0;
  int32_t Cells = 0;
  int32_t LoopDepth = 0;
};

enum IntClass : uint8_t { icNone, icI32, icU32, icI64 };

struct BuiltinName {
  const char* Name;
  int32_t Id;
};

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

QByteArray Quote(const QByteArray& s) { return "'" + s + "'"; }

bool IsConstOp(ScriptOp op) {
  return op == ScriptOp::opConstInt || op == ScriptOp::opConstReal || op == ScriptOp::opConstStr;
}

bool IsPlaceOp(ScriptOp op) {
  switch (op) {
    case ScriptOp::opGlobalVar: case ScriptOp::opLocalVar: case ScriptOp::opOuterVar:
    case ScriptOp::opLocalRef: case ScriptOp::opOuterRef: case ScriptOp::opIndex:
    case ScriptOp::opDynIndex: case ScriptOp::opStrIndex: case ScriptOp::opField:
      return true;
    default:
      return false;
  }
}

int64_t WrapClass(uint64_t v, IntClass c) {
  switch (c) {
    case icI32: return int64_t(int32_t(uint32_t(v)));
    case icU32: return int64_t(uint32_t(v));
    default: return int64_t(v);
  }
}

} // namespace

QString ScriptMessage::Formatted() const {
  return QStringLiteral("%1 at line %2, column %3: %4")
      .arg(IsError ? QStringLiteral("Error") : QStringLiteral("Warning"))
      .arg(Line)
      .arg(Column)
      .arg(Text);
}

class ScriptParser {
public:
  ScriptParser(ScriptCompiler& owner, const QByteArray& text)
      : owner_(owner), lex_(std::make_unique<ScriptLexer>(text)), m_(std::make_shared<ScriptModule>()) {
    // About one node per four bytes of text: growing by reallocation costs more than the parse.
    m_->Nodes.reserve(size_t(text.size() / 4) + 512);
    m_->Lists.reserve(size_t(text.size() / 16) + 64);
  }

  bool Run();
  void AddConstant(const QByteArray& name, int64_t value);
  bool AddRoutine(const QByteArray& declaration);
  void AddEntryPoint(const QByteArray& upperName, std::vector<ScriptTypeId> args) {
    entries_.push_back({upperName, std::move(args)});
  }
  std::vector<ScriptMessage> Messages;
  std::shared_ptr<ScriptModule> Result() { return m_; }

private:
  struct EntryPoint {
    QByteArray UpperName;
    std::vector<ScriptTypeId> Args;
  };
  struct NestGuard {
    explicit NestGuard(ScriptParser& p) : p_(p) {
      if (++p_.nesting_ > kMaxNesting)
        p_.Error(p_.cur_, "Nesting too deep: blocks, expressions and types nest at most 256 levels");
    }
    ~NestGuard() { --p_.nesting_; }
    ScriptParser& p_;
  };

  // --- tokens and errors
  [[noreturn]] void Error(int32_t line, int32_t col, const QByteArray& text) {
    throw CompileError{line, col, text};
  }
  [[noreturn]] void Error(const ScriptToken& at, const QByteArray& text) {
    Error(at.Line, at.Column, text);
  }
  void Warning(int32_t line, int32_t col, const QByteArray& text) {
    ScriptMessage msg;
    msg.IsError = false;
    msg.Line = line;
    msg.Column = col;
    msg.Text = QString::fromLatin1(text);
    Messages.push_back(msg);
  }
  void Advance() {
    if (!lex_->Next(cur_)) Error(lex_->ErrorLine, lex_->ErrorColumn, lex_->ErrorText);
  }
  QByteArray Describe(const ScriptToken& t) const {
    if (t.Kind == ScriptTok::tkIdent) return Quote(t.Text);
    if (t.Kind == ScriptTok::tkEnd || t.Kind == ScriptTok::tkInt || t.Kind == ScriptTok::tkReal ||
        t.Kind == ScriptTok::tkString)
      return ScriptLexer::TokenName(t.Kind);
    QByteArray n = ScriptLexer::TokenName(t.Kind);
    return n.startsWith('\'') ? n : Quote(n);
  }
  [[noreturn]] void Expected(const QByteArray& what) {
    Error(cur_, what + " expected but " + Describe(cur_) + " found");
  }
  QByteArray TokQuoted(ScriptTok k) const {
    QByteArray n = ScriptLexer::TokenName(k);
    return n.startsWith('\'') ? n : Quote(n);
  }
  void Expect(ScriptTok k) {
    if (cur_.Kind != k) Expected(TokQuoted(k));
    Advance();
  }
  bool Accept(ScriptTok k) {
    if (cur_.Kind != k) return false;
    Advance();
    return true;
  }
  ScriptToken ExpectIdent() {
    if (cur_.Kind != ScriptTok::tkIdent) Expected("Identifier");
    ScriptToken t = cur_;
    Advance();
    return t;
  }
  [[noreturn]] void RefuseWord(const ScriptToken& t);
  [[noreturn]] void UnknownIdent(const ScriptToken& t);

  // --- nodes
  int32_t Add(ScriptNode n, std::initializer_list<int32_t> kids = {}) {
    int depth = 0;
    for (int32_t k : kids)
      if (k >= 0) depth = std::max<int>(depth, m_->Nodes[size_t(k)].TreeDepth);
    return AddWithDepth(n, depth);
  }
  int32_t AddWithDepth(ScriptNode n, int childDepth) {
    if (childDepth + 1 > kMaxTreeDepth)
      Error(n.Line, n.Column, "Expression or statement too complex (nested too deeply)");
    n.TreeDepth = uint16_t(childDepth + 1);
    m_->Nodes.push_back(n);
    return int32_t(m_->Nodes.size() - 1);
  }
  int32_t AddList(const std::vector<int32_t>& items, int* depth) {
    int d = 0;
    for (int32_t k : items) d = std::max<int>(d, m_->Nodes[size_t(k)].TreeDepth);
    *depth = d;
    const int32_t off = int32_t(m_->Lists.size());
    m_->Lists.insert(m_->Lists.end(), items.begin(), items.end());
    return off;
  }
  ScriptNode Make(ScriptOp op, ScriptTypeId type, int32_t line, int32_t col) const {
    ScriptNode n;
    n.Op = op;
    n.Type = type;
    n.Line = line;
    n.Column = col;
    return n;
  }
  const ScriptNode& N(int32_t id) const { return m_->Nodes[size_t(id)]; }
  ScriptTypeId TypeOfNode(int32_t id) const { return N(id).Type; }
  int32_t ConstInt(int64_t v, ScriptTypeId type, int32_t line, int32_t col, bool untyped = false) {
    ScriptNode n = Make(ScriptOp::opConstInt, type, line, col);
    n.I = v;
    n.D = untyped ? 1 : 0;
    return Add(n);
  }
  int32_t ConstReal(double v, int32_t line, int32_t col) {
    if (!std::isfinite(v)) Error(line, col, "Floating point overflow in constant expression");
    ScriptNode n = Make(ScriptOp::opConstReal, tyDouble, line, col);
    n.R = v;
    return Add(n);
  }
  int32_t ConstStr(const QByteArray& s, int32_t line, int32_t col) {
    ScriptNode n = Make(ScriptOp::opConstStr, tyString, line, col);
    n.I = InternString(s);
    return Add(n);
  }
  int32_t InternString(const QByteArray& s) {
    auto it = stringIndex_.find(s);
    if (it != stringIndex_.end()) return it->second;
    m_->Strings.push_back(s);
    const int32_t idx = int32_t(m_->Strings.size() - 1);
    stringIndex_.emplace(s, idx);
    return idx;
  }
  const QByteArray& StrOf(int32_t node) const { return m_->Strings[size_t(N(node).I)]; }
  bool IsConst(int32_t n) const { return IsConstOp(N(n).Op); }
  bool IsUntyped(int32_t n) const { return N(n).Op == ScriptOp::opConstInt && N(n).D == 1; }

  // --- types
  const ScriptType& T(ScriptTypeId t) const { return m_->Types[size_t(t)]; }
  ScriptTypeKind Kind(ScriptTypeId t) const { return T(t).Kind; }
  ScriptTypeId OrdBase(ScriptTypeId t) const {
    while (Kind(t) == stkSubrange) t = T(t).Base;
    return t;
  }
  bool IsInteger(ScriptTypeId t) const { return m_->IsIntegerType(t); }
  bool IsOrdinal(ScriptTypeId t) const { return m_->IsOrdinal(t); }
  bool IsReal(ScriptTypeId t) const { return m_->IsReal(t); }
  bool IsNumeric(ScriptTypeId t) const { return IsInteger(t) || IsReal(t); }
  bool IsString(ScriptTypeId t) const { return Kind(t) == stkString; }
  bool IsChar(ScriptTypeId t) const { return Kind(OrdBase(t)) == stkChar; }
  bool IsBool(ScriptTypeId t) const { return Kind(OrdBase(t)) == stkBoolean; }
  bool IsStrOrChar(ScriptTypeId t) const { return IsString(t) || IsChar(t); }
  IntClass ClassOf(ScriptTypeId t) const {
    if (!IsInteger(t)) return icNone;
    const ScriptType& ty = T(t);
    if (ty.Kind == stkSubrange) {
      if (ty.Low >= INT32_MIN && ty.High <= INT32_MAX) return icI32;
      return ClassOf(ty.Base);
    }
    if (ty.Kind == stkCardinal) return icU32;
    if (ty.Kind == stkInt64) return icI64;
    return icI32;
  }
  static ScriptTypeId TypeOfClass(IntClass c) {
    return c == icU32 ? tyCardinal : c == icI64 ? tyInt64 : tyInteger;
  }
  static bool FitsClass(int64_t v, IntClass c) {
    if (c == icI32) return v >= INT32_MIN && v <= INT32_MAX;
    if (c == icU32) return v >= 0 && v <= int64_t(UINT32_MAX);
    return true;
  }
  static IntClass ClassForValue(int64_t v) {
    if (v >= INT32_MIN && v <= INT32_MAX) return icI32;
    if (v >= 0 && v <= int64_t(UINT32_MAX)) return icU32;
    return icI64;
  }
  QByteArray TypeName(ScriptTypeId t) const { return T(t).Name; }
  ScriptTypeId AddType(ScriptType ty) {
    m_->Types.push_back(std::move(ty));
    return ScriptTypeId(m_->Types.size() - 1);
  }
  bool SameType(ScriptTypeId a, ScriptTypeId b) const;
  ScriptTypeId SetTypeOf(ScriptTypeId elem);
  void InitTypes();

  // --- scopes
  // The symbol of that name in the innermost scope that has it. A field found through a with
  // statement is returned in withSymbol_, valid until the next lookup.
  Symbol* Lookup(const QByteArray& upper) {
    for (size_t i = scopes_.size(); i-- > 0;) {
      const Scope& scope = scopes_[i];
      if (scope.WithType >= 0) {
        const int32_t f = FieldIndex(scope.WithType, upper);
        if (f < 0) continue;
        const ScriptField& field = T(scope.WithType).Fields[size_t(f)];
        withSymbol_ = Symbol{};
        withSymbol_.Kind = SymKind::skField;
        withSymbol_.Type = field.Type;
        withSymbol_.FieldOffset = field.Offset;
        withSymbol_.WithPlace = scope.WithPlace;
        return &withSymbol_;
      }
      auto it = scopes_[i].Names.find(upper);
      if (it != scopes_[i].Names.end()) return &scopes_[i].Names.find(upper)->second;
    }
    return nullptr;
  }
  int32_t FieldIndex(ScriptTypeId record, const QByteArray& upper) {
    auto& index = fieldIndex_[record];
    if (index.empty()) {
      const std::vector<ScriptField>& fields = T(record).Fields;
      for (size_t i = 0; i < fields.size(); ++i) index.emplace(fields[i].Name.toUpper(), int32_t(i));
    }
    auto it = index.find(upper);
    return it == index.end() ? -1 : it->second;
  }
  void Declare(const ScriptToken& name, Symbol sym);
  RoutineCtx& Ctx() { return ctx_.back(); }
  int32_t AllocCells(int32_t cells, const ScriptToken& at) {
    RoutineCtx& c = Ctx();
    if (int64_t(c.Cells) + cells > kMaxVariableCells) Error(at, "Too many variables: data too large");
    const int32_t slot = c.Cells;
    c.Cells += cells;
    return slot;
  }

  // --- declarations
  void ParseProgram();
  void ParseDeclarations(bool topLevel);
  void ParseConstSection();
  void ParseTypeSection();
  void ParseVarSection(bool global);
  void ParseRoutine();
  void ParseHeading(bool isFunction, ScriptToken& name, ScriptSignature& sig,
                    std::vector<int32_t>& defaults, bool& hadParams);
  ScriptTypeId ParseType();
  ScriptTypeId ParseTypeRef();
  ScriptTypeId ParseRecordType(const ScriptToken& at);
  ScriptTypeId ParseArrayType(const ScriptToken& at);
  void CheckForwards(size_t firstRoutine);

  // --- statements
  int32_t ParseBlock();
  int32_t ParseStatement();
  std::vector<int32_t> ParseStatementList(ScriptTok end1, ScriptTok end2 = ScriptTok::tkEnd);
  int32_t ParseIf();
  int32_t ParseCase();
  int32_t ParseFor();
  int32_t ParseWhile();
  int32_t ParseRepeat();
  int32_t ParseWith();
  int32_t ParseTry();
  int32_t ParseIdentStatement();
  int32_t MakeAssign(int32_t place, int32_t value, const ScriptToken& at);
  void CheckWritable(int32_t place, const ScriptToken& at);
  int32_t RootVar(int32_t place) const;

  // --- expressions
  int32_t ParseExpr();
  int32_t ParseSimple();
  int32_t ParseTerm();
  int32_t ParseFactor();
  int32_t ParseConstExpr(const char* what);
  int32_t Value(int32_t n);  // place -> loaded value
  int32_t ParseDesignator(const ScriptToken& id, bool assignTarget);
  int32_t ParseSelectors(int32_t n);
  int32_t VarPlace(const Symbol& s, const ScriptToken& at);
  int32_t ParseCall(const ScriptToken& id, const Symbol& s);
  std::vector<int32_t> ParseArgs(const ScriptSignature& sig, const std::vector<int32_t>* defaults,
                                 const ScriptToken& id);
  int32_t ParseBuiltin(const ScriptToken& id, int32_t builtin);
  int32_t ParseFormat(const ScriptToken& id);
  int32_t ParseTypecast(const ScriptToken& id, ScriptTypeId t);
  int32_t ParseSetConstructor();
  int32_t MakeBinary(ScriptTok op, int32_t l, int32_t r, const ScriptToken& at);
  int32_t MakeUnary(ScriptTok op, int32_t x, const ScriptToken& at);
  [[noreturn]] void BadOperands(ScriptTok op, ScriptTypeId lt, ScriptTypeId rt, const ScriptToken& at) {
    Error(at, "Operator " + TokQuoted(op) + " is not applicable to " + Quote(TypeName(lt)) +
                  " and " + Quote(TypeName(rt)));
  }
  int32_t Coerce(int32_t n, ScriptTypeId target, int32_t line, int32_t col, bool explicitCast = false);
  int32_t ToReal(int32_t n);
  int32_t ToStr(int32_t n);
  int32_t Narrow(int32_t n, ScriptTypeId target, bool warn);
  int32_t FoldBinary(ScriptOp op, int32_t l, int32_t r, ScriptTypeId type, const ScriptNode& at);
  [[noreturn]] void Incompatible(ScriptTypeId got, ScriptTypeId want, int32_t line, int32_t col) {
    Error(line, col, "Incompatible types: got " + Quote(TypeName(got)) + ", expected " +
                         Quote(TypeName(want)));
  }
  int32_t BuiltinNode(ScriptBuiltin b, ScriptTypeId type, const std::vector<int32_t>& args,
                      const ScriptToken& at);

  ScriptCompiler& owner_;
  std::unique_ptr<ScriptLexer> lex_;
  std::vector<ScriptToken> argPos_;
  bool hasPendingError_ = false;
  CompileError pendingError_{0, 0, {}};
  ScriptToken cur_;
  std::shared_ptr<ScriptModule> m_;
  std::vector<Scope> scopes_;
  std::vector<RoutineCtx> ctx_;
  std::vector<EntryPoint> entries_;
  std::unordered_map<QByteArray, int32_t, ScriptNameHash> stringIndex_;
  std::unordered_map<ScriptTypeId, ScriptTypeId> setTypes_;
  std::vector<std::pair<int32_t, int32_t>> forVars_;  // active loop variables (depth, slot)
  std::vector<int32_t> routineStack_;                  // routines whose bodies are being parsed
  std::unordered_map<ScriptTypeId, std::unordered_map<QByteArray, int32_t, ScriptNameHash>> fieldIndex_;
  Symbol withSymbol_;
  int nesting_ = 0;
  bool declaringSystem_ = false;
};

// ---------------------------------------------------------------------------------------------
// Set-up, unit SYSTEM, program structure

void ScriptParser::InitTypes() {
  struct Predef {
    ScriptTypeKind Kind;
    const char* Name;
    int64_t Low, High;
  };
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
    t.Managed = p.Kind == stkString;
    AddType(t);
  }
  Scope builtin;
  builtin.Builtin = true;
  auto type = [&](const char* name, ScriptTypeId id) {
    Symbol s;
    s.Kind = SymKind::skType;
    s.Type = id;
    builtin.Names.emplace(QByteArray(name), s);
  };
  type("INTEGER", tyInteger); type("LONGINT", tyInteger); type("CARDINAL", tyCardinal);
  type("LONGWORD", tyCardinal); type("DWORD", tyCardinal); type("BYTE", tyByte);
  type("WORD", tyWord); type("SHORTINT", tyShortInt); type("SMALLINT", tySmallInt);
  type("INT64", tyInt64); type("BOOLEAN", tyBoolean); type("CHAR", tyChar);
  type("ANSICHAR", tyChar); type("SINGLE", tySingle); type("DOUBLE", tyDouble);
  type("REAL", tyDouble); type("EXTENDED", tyDouble); type("ANSISTRING", tyString);
  {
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

void ScriptParser::Declare(const ScriptToken& name, Symbol sym) {
  Scope& scope = scopes_.back();
  if (scope.Names.count(name.Upper))
    Error(name, "Duplicate identifier " + Quote(name.Text));
  if (!declaringSystem_ && scopes_.size() > 2 && scopes_[1].Names.count(name.Upper))
    Warning(name.Line, name.Column,
            "Declaration of " + Quote(name.Text) + " hides the name of unit SYSTEM");
  sym.Line = name.Line;
  sym.Column = name.Column;
  scope.Names.emplace(name.Upper, sym);
}

void ScriptParser::AddConstant(const QByteArray& name, int64_t value) {
  if (hasPendingError_) return;
  ScriptToken t;
  t.Text = name;
  t.Upper = name.toUpper();
  t.Line = 1;
  t.Column = 1;
  try {
    Symbol s;
    s.Kind = SymKind::skConst;
    s.Type = FitsClass(value, icI32) ? tyInteger : tyInt64;
    s.ConstNode = ConstInt(value, s.Type, 1, 1);
    Declare(t, s);
  } catch (const CompileError& e) {
    hasPendingError_ = true;
    pendingError_ = {1, 1, "Unit SYSTEM: " + e.Text};
  }
}

bool ScriptParser::AddRoutine(const QByteArray& declaration) {
  if (hasPendingError_) return false;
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
    Accept(ScriptTok::tkSemicolon);
    if (cur_.Kind != ScriptTok::tkEnd) Expected("End of declaration");
    host.Name = name.Text;
    host.UpperName = name.Upper;
    host.Declaration = declaration;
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
  lex_ = std::move(saved);
  cur_ = savedTok;
  return ok;
}

bool ScriptParser::Run() {
  try {
    InitTypes();
    ctx_.push_back(RoutineCtx{});
    declaringSystem_ = true;
    bool unitOk = true;
    if (owner_.onUses_) unitOk = owner_.onUses_(owner_, QByteArray("SYSTEM"));
    declaringSystem_ = false;
    if (hasPendingError_) throw pendingError_;
    if (!unitOk) Error(1, 1, "Unit SYSTEM could not be loaded");
    scopes_.emplace_back();  // the script's globals
    Advance();
    ParseProgram();
    m_->GlobalCells = ctx_.front().Cells;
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
    ScriptMessage msg;
    msg.IsError = true;
    msg.Line = e.Line;
    msg.Column = e.Column;
    msg.Text = QString::fromLatin1(e.Text);
    Messages.push_back(msg);
    return false;
  }
}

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
      Error(t, Quote(t.Upper.isEmpty() ? QByteArray(ScriptLexer::TokenName(t.Kind)) : t.Upper) +
                   " sections are not supported in scripts");
    case ScriptTok::kwUses:
      Error(t, "A uses clause must come first in a script, and scripts cannot use units");
    default:
      Expected("Declaration or statement");
  }
}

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
      known = owner_.onUses_(owner_, unit.Upper);
      owner_.active_ = this;
    }
    if (!known) Error(unit, "Unit " + Quote(unit.Text) + " not found: scripts cannot use units");
    Error(unit, "Scripts cannot use units: " + Quote(unit.Text) + " refused");
  }
  ParseDeclarations(true);
  if (cur_.Kind != ScriptTok::kwBegin) {
    if (cur_.Kind != ScriptTok::tkIdent && cur_.Kind != ScriptTok::tkEnd &&
        cur_.Kind > ScriptTok::kwXor)
      RefuseWord(cur_);
    Expected("'BEGIN'");
  }
  m_->MainBody = ParseBlock();
  // Whatever follows the final "end." is not read at all.
  if (cur_.Kind != ScriptTok::tkDot) Expected("'.'");
  CheckForwards(0);
}

void ScriptParser::CheckForwards(size_t firstRoutine) {
  const int32_t parent = Ctx().Routine;
  for (size_t i = firstRoutine; i < m_->Routines.size(); ++i) {
    const ScriptRoutine& r = m_->Routines[i];
    if (r.Parent == parent && r.Forward)
      Error(r.Line, r.Column, "Forward declaration of " + Quote(r.Name) + " was never completed");
  }
}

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
    Declare(name, s);
  }
}

void ScriptParser::ParseTypeSection() {
  Advance();
  if (cur_.Kind != ScriptTok::tkIdent) Expected("Identifier");
  while (cur_.Kind == ScriptTok::tkIdent) {
    const ScriptToken name = ExpectIdent();
    Expect(ScriptTok::tkEq);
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
    std::vector<ScriptToken> names{ExpectIdent()};
    while (Accept(ScriptTok::tkComma)) names.push_back(ExpectIdent());
    Expect(ScriptTok::tkColon);
    const ScriptTypeId t = ParseType();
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
      s.Slot = AllocCells(T(t).Cells, n);
      Declare(n, s);
      if (global) {
        m_->GlobalTypes.push_back(t);
        m_->GlobalSlots.push_back(s.Slot);
        m_->GlobalNames.push_back(n.Text);
        m_->GlobalInits.push_back(init);
      } else {
        ScriptRoutine& r = m_->Routines[size_t(Ctx().Routine)];
        r.LocalSlots.push_back(s.Slot);
        r.LocalTypes.push_back(t);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Routines and types

void ScriptParser::ParseHeading(bool isFunction, ScriptToken& name, ScriptSignature& sig,
                                std::vector<int32_t>& defaults, bool& hadParams) {
  name = ExpectIdent();
  if (cur_.Kind == ScriptTok::tkDot) Error(cur_, "Methods are not supported in scripts");
  hadParams = false;
  sig.Params.clear();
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
          def = Coerce(ParseConstExpr("Default value"), t, at.Line, at.Column);
        } else if (!defaults.empty() && defaults.back() >= 0) {
          Error(names.front(), "Parameter " + Quote(names.front().Text) + " needs a default value");
        }
        for (const ScriptToken& n : names) {
          if (sig.Params.size() >= 256) Error(n, "Too many parameters");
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
  auto found = scopes_.back().Names.find(name.Upper);
  if (found != scopes_.back().Names.end() && found->second.Kind == SymKind::skRoutine &&
      m_->Routines[size_t(found->second.Index)].Forward) {
    r = found->second.Index;
    ScriptRoutine& fwd = m_->Routines[size_t(r)];
    if (hadParams || isFunction) {
      bool same = sig.Params.size() == fwd.Sig.Params.size() && SameType(sig.Result, fwd.Sig.Result);
      for (size_t i = 0; same && i < sig.Params.size(); ++i)
        same = SameType(sig.Params[i].Type, fwd.Sig.Params[i].Type) &&
               sig.Params[i].Mode == fwd.Sig.Params[i].Mode;
      if (!same || (fwd.Sig.Result == tyNone) == isFunction)
        Error(name, "Declaration of " + Quote(name.Text) + " differs from its forward declaration");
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
    if (routine.Parent < 0) m_->Exports[name.Upper] = r;
  }

  if (cur_.Kind == ScriptTok::tkIdent) {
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
  m_->Routines[size_t(r)].Forward = false;

  const int32_t depth = Ctx().Depth + 1;
  RoutineCtx c;
  c.Routine = r;
  c.Depth = depth;
  ctx_.push_back(c);
  scopes_.emplace_back();
  routineStack_.push_back(r);
  const size_t firstNested = m_->Routines.size();
  {
    ScriptRoutine& routine = m_->Routines[size_t(r)];
    const ScriptSignature routineSig = routine.Sig;
    for (size_t i = 0; i < routineSig.Params.size(); ++i) {
      const ScriptParam& p = routineSig.Params[i];
      const bool byRef = p.Mode == ScriptParamMode::pmVar || p.Mode == ScriptParamMode::pmOut;
      ScriptToken pt = name;
      pt.Text = p.Name;
      pt.Upper = p.Name.toUpper();
      Symbol s;
      s.Kind = SymKind::skVar;
      s.Type = p.Type;
      s.Depth = depth;
      s.ByRef = byRef;
      s.ReadOnly = p.Mode == ScriptParamMode::pmConst;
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
  ScriptRoutine& done = m_->Routines[size_t(r)];
  done.Body = body;
  done.FrameCells = Ctx().Cells;
  routineStack_.pop_back();
  scopes_.pop_back();
  ctx_.pop_back();
}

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
      if (!IsOrdinal(el) || T(el).Low < 0 || T(el).High > 255)
        Error(eat, "Set elements must be of an ordinal type with values from 0 to 255");
      return SetTypeOf(el);
    }
    case ScriptTok::tkLParen: {
      Advance();
      ScriptType t;
      t.Kind = stkEnum;
      t.Name = "enumeration";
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
  const bool compatible = (IsInteger(lt) && IsInteger(ht)) || OrdBase(lt) == OrdBase(ht);
  if (!compatible) Incompatible(ht, lt, hat.Line, hat.Column);
  if (N(lo).I > N(hi).I) Error(hat, "The lower bound of a subrange must not exceed its upper bound");
  ScriptType t;
  t.Kind = stkSubrange;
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
    const ScriptTypeId it = ParseType();
    if (!IsOrdinal(it)) Error(rat, "Array bounds must be of an ordinal type");
    ranges.push_back({T(it).Low, T(it).High, IsInteger(it) ? tyInteger : OrdBase(it)});
    if (!Accept(ScriptTok::tkComma)) break;
    if (ranges.size() > 16) Error(cur_, "Too many array dimensions");
  }
  Expect(ScriptTok::tkRBracket);
  Expect(ScriptTok::kwOf);
  ScriptTypeId el = ParseType();
  for (size_t i = ranges.size(); i-- > 0;) {
    const Range& rg = ranges[i];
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
      if (int64_t(t.Cells) + T(ft).Cells > kMaxVariableCells) Error(at, "Record type too large");
      t.Fields.push_back({n.Text, ft, t.Cells});
      t.Cells += T(ft).Cells;
      t.Managed = t.Managed || T(ft).Managed;
    }
    if (!Accept(ScriptTok::tkSemicolon)) break;
  }
  if (cur_.Kind == ScriptTok::kwCase) Error(cur_, "Variant records are not supported in scripts");
  Expect(ScriptTok::kwEnd);
  if (t.Cells == 0) t.Cells = 1;
  return AddType(t);
}

// ---------------------------------------------------------------------------------------------
// Statements

int32_t ScriptParser::ParseBlock() {
  const ScriptToken at = cur_;
  Expect(ScriptTok::kwBegin);
  const std::vector<int32_t> items = ParseStatementList(ScriptTok::kwEnd);
  Expect(ScriptTok::kwEnd);
  int depth = 0;
  ScriptNode n = Make(ScriptOp::opBlock, tyNone, at.Line, at.Column);
  n.B = AddList(items, &depth);
  n.C = int32_t(items.size());
  return AddWithDepth(n, depth);
}

std::vector<int32_t> ScriptParser::ParseStatementList(ScriptTok end1, ScriptTok end2) {
  std::vector<int32_t> items;
  for (;;) {
    const int32_t s = ParseStatement();
    if (s >= 0) items.push_back(s);
    if (cur_.Kind == end1 || cur_.Kind == end2) break;
    if (!Accept(ScriptTok::tkSemicolon)) {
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
  const ScriptToken cat = cur_;
  const int32_t cond = ParseExpr();
  if (!IsBool(N(cond).Type)) Incompatible(N(cond).Type, tyBoolean, cat.Line, cat.Column);
  Expect(ScriptTok::kwThen);
  const int32_t thenPart = ParseStatement();
  int32_t elsePart = -1;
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
  const Symbol sym = *s;
  const int32_t var = VarPlace(sym, id);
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
  std::map<int64_t, int64_t> used;  // lo -> hi of every label so far
  std::unordered_set<QByteArray, ScriptNameHash> usedStrings;
  std::vector<int32_t> arms;
  int armDepth = 0;
  while (cur_.Kind != ScriptTok::kwElse && cur_.Kind != ScriptTok::kwEnd) {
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
        m_->Labels.push_back(N(lo).I);
        m_->Labels.push_back(N(lo).I);
      } else {
        for (int32_t b : {lo, hi}) {
          const ScriptTypeId bt = N(b).Type;
          const bool ok = IsOrdinal(bt) && ((IsInteger(bt) && IsInteger(st)) || OrdBase(bt) == OrdBase(st));
          if (!ok) Incompatible(bt, st, lat.Line, lat.Column);
        }
        const int64_t l = N(lo).I, h = N(hi).I;
        if (l > h) Error(lat, "The lower bound of a case range must not exceed its upper bound");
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
    ScriptNode arm = Make(ScriptOp::opCaseArm, tyNone, at.Line, at.Column);
    arm.A = body;
    arm.B = labelOff;
    arm.C = labelCount;
    const int32_t armNode = Add(arm, {body});
    armDepth = std::max<int>(armDepth, N(armNode).TreeDepth);
    arms.push_back(armNode);
    if (!Accept(ScriptTok::tkSemicolon)) break;
  }
  int32_t elsePart = -1;
  if (cur_.Kind == ScriptTok::kwElse) {
    const ScriptToken eat = cur_;
    Advance();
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
    scopes_.push_back(std::move(scope));
    ++pushed;
    if (!Accept(ScriptTok::tkComma)) break;
  }
  Expect(ScriptTok::kwDo);
  const int32_t body = ParseStatement();
  for (size_t i = 0; i < pushed; ++i) scopes_.pop_back();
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
  int32_t depth = -1, slot = -1;
  switch (v.Op) {
    case ScriptOp::opGlobalVar: depth = 0; slot = v.A; break;
    case ScriptOp::opLocalVar: case ScriptOp::opLocalRef: depth = Ctx().Depth; slot = v.A; break;
    case ScriptOp::opOuterVar: case ScriptOp::opOuterRef: depth = v.A; slot = v.B; break;
    default: return;  // element of a dynamic array: the array itself is not changed
  }
  if (v.D == 1) Error(at, "A constant parameter cannot be changed");
  for (const auto& fv : forVars_)
    if (fv.first == depth && fv.second == slot)
      Error(at, "The loop variable cannot be changed inside its for loop");
}

int32_t ScriptParser::MakeAssign(int32_t place, int32_t value, const ScriptToken& at) {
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
  if (cur_.Kind == ScriptTok::tkEq) Expected("':='");
  const ScriptOp op = N(d).Op;
  if (op != ScriptOp::opCallScript && op != ScriptOp::opCallHost && op != ScriptOp::opBuiltin)
    Error(id, "Illegal statement: an assignment or a routine call was expected");
  ScriptNode n = Make(ScriptOp::opExprStmt, tyNone, id.Line, id.Column);
  n.A = d;
  return Add(n, {d});
}

// ---------------------------------------------------------------------------------------------
// Expressions

int32_t ScriptParser::ParseConstExpr(const char* what) {
  const ScriptToken at = cur_;
  const int32_t n = ParseExpr();
  if (!IsConst(n)) Error(at, QByteArray(what) + " must be a constant expression");
  return n;
}

int32_t ScriptParser::Value(int32_t n) {
  if (!IsPlaceOp(N(n).Op)) return n;
  ScriptNode l = Make(ScriptOp::opLoad, N(n).Type, N(n).Line, N(n).Column);
  l.A = n;
  return Add(l, {n});
}

int32_t ScriptParser::ParseExpr() {
  int32_t l = ParseSimple();
  for (;;) {
    switch (cur_.Kind) {
      case ScriptTok::tkEq: case ScriptTok::tkNe: case ScriptTok::tkLt: case ScriptTok::tkLe:
      case ScriptTok::tkGt: case ScriptTok::tkGe: case ScriptTok::kwIn: {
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

int32_t ScriptParser::ParseFactor() {
  NestGuard guard(*this);
  const ScriptToken at = cur_;
  switch (cur_.Kind) {
    case ScriptTok::tkInt: {
      Advance();
      return ConstInt(at.IntValue, TypeOfClass(ClassForValue(at.IntValue)), at.Line, at.Column, true);
    }
    case ScriptTok::tkReal:
      Advance();
      return ConstReal(at.RealValue, at.Line, at.Column);
    case ScriptTok::tkString: {
      Advance();
      if (at.Text.size() > kMaxSourceBytes) Error(at, "String constant too long");
      if (at.Text.size() == 1)
        return ConstInt(static_cast<unsigned char>(at.Text[0]), tyChar, at.Line, at.Column);
      return ConstStr(at.Text, at.Line, at.Column);
    }
    case ScriptTok::tkIdent: {
      Advance();
      const int32_t d = ParseDesignator(at, false);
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
  n.D = s.ReadOnly ? 1 : 0;
  return Add(n);
}

int32_t ScriptParser::ParseDesignator(const ScriptToken& id, bool assignTarget) {
  Symbol* found = Lookup(id.Upper);
  if (!found) UnknownIdent(id);
  const Symbol s = *found;
  switch (s.Kind) {
    case SymKind::skConst: {
      ScriptNode c = N(s.ConstNode);
      c.Line = id.Line;
      c.Column = id.Column;
      return ParseSelectors(Add(c));
    }
    case SymKind::skVar:
      return ParseSelectors(VarPlace(s, id));
    case SymKind::skField: {
      ScriptNode f = Make(ScriptOp::opField, s.Type, id.Line, id.Column);
      f.A = s.WithPlace;
      f.C = s.FieldOffset;
      return ParseSelectors(Add(f, {s.WithPlace}));
    }
    case SymKind::skType:
      if (cur_.Kind != ScriptTok::tkLParen)
        Error(id, "Type " + Quote(id.Text) + " cannot be used as a value");
      return ParseTypecast(id, s.Type);
    case SymKind::skRoutine: {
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
      if (s.Index >= pbBreak) Error(id, Quote(id.Text) + " cannot be used in an expression");
      return ParseBuiltin(id, s.Index);
  }
  UnknownIdent(id);
}

int32_t ScriptParser::ParseSelectors(int32_t n) {
  for (;;) {
    if (cur_.Kind == ScriptTok::tkLBracket) {
      Advance();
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
          const bool ok = IsOrdinal(it) && ((IsInteger(it) && ty.Index == tyInteger) ||
                                             OrdBase(it) == ty.Index);
          if (!ok) Incompatible(it, ty.Index, iat.Line, iat.Column);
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
        if (!IsPlaceOp(N(place).Op) ||
            (cur_.Kind != ScriptTok::tkComma && cur_.Kind != ScriptTok::tkRParen))
          Error(at, "A variable is required for var parameter " + Quote(p.Name));
        CheckWritable(place, at);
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
  n.B = AddList(args, &depth);
  n.C = int32_t(args.size());
  return AddWithDepth(n, depth);
}

int32_t ScriptParser::ParseTypecast(const ScriptToken& id, ScriptTypeId t) {
  Expect(ScriptTok::tkLParen);
  const int32_t x = ParseExpr();
  Expect(ScriptTok::tkRParen);
  const ScriptTypeId xt = N(x).Type;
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
  ScriptTypeId base = -1;
  auto element = [&](int32_t e, const ScriptToken& eat) {
    const ScriptTypeId et = N(e).Type;
    if (!IsOrdinal(et)) Error(eat, "Set elements must be ordinal values");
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
enum ArithKind { kAdd, kSub, kMul, kDiv, kMod, kAnd, kOr, kXor, kShl, kShr };

ScriptOp IntOp(IntClass c, int k) {
  const int base = c == icI32 ? int(ScriptOp::opAdd32) : c == icU32 ? int(ScriptOp::opAddU32)
                                                                     : int(ScriptOp::opAdd64);
  return ScriptOp(base + k);
}
} // namespace

int32_t ScriptParser::MakeBinary(ScriptTok op, int32_t l, int32_t r, const ScriptToken& at) {
  const ScriptTypeId lt = N(l).Type, rt = N(r).Type;
  auto finish = [&](ScriptOp o, ScriptTypeId t, int32_t a, int32_t b) {
    ScriptNode n = Make(o, t, at.Line, at.Column);
    n.A = a;
    n.B = b;
    const int32_t folded = FoldBinary(o, a, b, t, n);
    return folded >= 0 ? folded : Add(n, {a, b});
  };
  auto intClass = [&]() {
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
      const int k = int(op) - int(ScriptTok::tkEq);  // Eq Ne Lt Le Gt Ge in token order
      if (Kind(lt) == stkSet || Kind(rt) == stkSet) {
        if (!setsCompatible()) BadOperands(op, lt, rt, at);
        static const ScriptOp setOps[6] = {ScriptOp::opSetEq, ScriptOp::opSetNe, ScriptOp::opSetEq,
                                           ScriptOp::opSetLe, ScriptOp::opSetEq, ScriptOp::opSetGe};
        if (k == 2 || k == 4) BadOperands(op, lt, rt, at);
        ScriptNode n = Make(setOps[k], tyBoolean, at.Line, at.Column);
        n.A = l;
        n.B = r;
        return Add(n, {l, r});
      }
      if (reals) return finish(ScriptOp(int(ScriptOp::opEqF) + k), tyBoolean, ToReal(l), ToReal(r));
      if (ints) return finish(ScriptOp(int(ScriptOp::opEqI) + k), tyBoolean, l, r);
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
  if (!IsConst(a) || !IsConst(b)) return -1;
  const ScriptNode x = N(a), y = N(b);
  const int opi = int(op);
  auto boolean = [&](bool v) { return ConstInt(v ? 1 : 0, tyBoolean, at.Line, at.Column); };
  if (opi >= int(ScriptOp::opAdd32) && opi <= int(ScriptOp::opShr64)) {
    const IntClass c = IntClass(icI32 + (opi - int(ScriptOp::opAdd32)) / 10);
    const int k = (opi - int(ScriptOp::opAdd32)) % 10;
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
      case kShl: v = WrapClass(ua << (ub & uint64_t(width - 1)), c); break;
      case kShr:
        v = WrapClass(width == 32 ? uint64_t(uint32_t(ua) >> (ub & 31)) : ua >> (ub & 63), c);
        break;
      default: break;
    }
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
      const IntClass c = IsUntyped(x) ? ClassForValue(N(x).I) : ClassOf(t);
      if (isConst) {
        const int64_t v = WrapClass(~uint64_t(N(x).I), c);
        return ConstInt(v, TypeOfClass(IsUntyped(x) ? ClassForValue(v) : c), at.Line, at.Column,
                        IsUntyped(x));
      }
      n.Op = c == icI32 ? ScriptOp::opNot32 : c == icU32 ? ScriptOp::opNotU32 : ScriptOp::opNot64;
      n.Type = TypeOfClass(c);
      return Add(n, {x});
    }
  } else if (op == ScriptTok::tkMinus) {
    if (IsInteger(t)) {
      if (IsUntyped(x)) {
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
    if (IsNumeric(t)) return x;
  }
  Error(at, "Operator " + TokQuoted(op) + " is not applicable to " + Quote(TypeName(t)));
}

int32_t ScriptParser::ToReal(int32_t n) {
  const ScriptTypeId t = N(n).Type;
  if (IsReal(t)) return n;
  if (IsConst(n)) return ConstReal(double(N(n).I), N(n).Line, N(n).Column);
  ScriptNode c = Make(ScriptOp::opIntToReal, tyDouble, N(n).Line, N(n).Column);
  c.A = n;
  return Add(c, {n});
}

int32_t ScriptParser::ToStr(int32_t n) {
  if (!IsChar(N(n).Type)) return n;
  if (IsConst(n)) return ConstStr(QByteArray(1, char(N(n).I)), N(n).Line, N(n).Column);
  ScriptNode c = Make(ScriptOp::opCharToStr, tyString, N(n).Line, N(n).Column);
  c.A = n;
  return Add(c, {n});
}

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
  if (T(src).Low >= lo && T(src).High <= hi) {
    if (warn) return n;  // fits: nothing to do
    op = ScriptOp::opRetype;
  }
  ScriptNode c = Make(op, target, N(n).Line, N(n).Column);
  c.A = n;
  return Add(c, {n});
}

int32_t ScriptParser::Coerce(int32_t n, ScriptTypeId target, int32_t line, int32_t col,
                             bool explicitCast) {
  const ScriptTypeId src = N(n).Type;
  if (src == target) return n;
  if (src == tyNone) Error(line, col, "Expression has no value");
  if (IsInteger(target)) {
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
    if (IsInteger(src)) n = ToReal(n);
    else if (!IsReal(src)) Incompatible(src, target, line, col);
    if (Kind(target) == stkSingle && Kind(N(n).Type) != stkSingle) {
      if (IsConst(n)) {
        if (std::fabs(N(n).R) > double(FLT_MAX))
          Error(line, col, "Constant out of the range of type 'Single'");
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
  if (Kind(target) == stkSet && Kind(src) == stkSet &&
      (T(src).Base < 0 || T(src).Base == T(target).Base))
    return n;
  if (SameType(src, target)) return n;
  Incompatible(src, target, line, col);
}

// ---------------------------------------------------------------------------------------------
// Built-in routines

int32_t ScriptParser::BuiltinNode(ScriptBuiltin b, ScriptTypeId type,
                                  const std::vector<int32_t>& args, const ScriptToken& at) {
  int depth = 0;
  ScriptNode n = Make(ScriptOp::opBuiltin, type, at.Line, at.Column);
  n.A = int32_t(b);
  n.B = AddList(args, &depth);
  n.C = int32_t(args.size());
  return AddWithDepth(n, depth);
}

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
  if (Accept(ScriptTok::tkLParen) && !Accept(ScriptTok::tkRParen)) {
    for (;;) {
      const ScriptToken at = cur_;
      pos.push_back(at);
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
      if (args.size() < 32 && (placeMask >> args.size()) & 1) {
        if (cur_.Kind != ScriptTok::tkIdent) Error(at, Quote(id.Text) + " needs a variable here");
        Advance();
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
  auto node = [&](ScriptTypeId t) { return BuiltinNode(b, t, args, id); };
  auto classType = [&](ScriptTypeId t) { return TypeOfClass(ClassOf(t)); };

  switch (b) {
    case B::bOrd: {
      count(1, 1);
      needOrd(0);
      const ScriptTypeId t = IsInteger(type(0)) ? classType(type(0)) : tyInteger;
      if (IsConst(args[0])) return ConstInt(N(args[0]).I, t, id.Line, id.Column, IsUntyped(args[0]));
      return node(t);
    }
    case B::bChr:
      count(1, 1);
      needInt(0);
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
      return node(ClassOf(type(0)) == icU32 ? tyCardinal : ClassOf(type(0)) == icI64 ? tyInt64
                                                                                      : tyInteger);
    case B::bHigh: case B::bLow: {
      count(1, 1);
      const ScriptTypeId t = typeArg >= 0 ? typeArg : type(0);
      const ScriptType& ty = T(t);
      if (ty.Kind == stkStaticArray)
        return ConstInt(b == B::bHigh ? ty.High : ty.Low, ty.Index, id.Line, id.Column);
      if (IsOrdinal(t)) return ConstInt(b == B::bHigh ? ty.High : ty.Low, t, id.Line, id.Column);
      if (ty.Kind == stkDynArray && typeArg < 0) {
        if (b == B::bLow) return ConstInt(0, tyInteger, id.Line, id.Column);
        return node(tyInteger);
      }
      Error(pos[0], Quote(id.Text) + " needs an array or an ordinal type");
    }
    case B::bRound: case B::bTrunc: case B::bFloor: case B::bCeil: {
      count(1, 1);
      needNum(0);
      if (IsInteger(type(0))) return args[0];
      if (IsConst(args[0])) {
        const double x = N(args[0]).R;
        const double r = b == B::bRound ? std::nearbyint(x) : b == B::bTrunc ? std::trunc(x)
                       : b == B::bFloor ? std::floor(x) : std::ceil(x);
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
      if (Kind(t) == stkStaticArray)
        return ConstInt(T(t).High - T(t).Low + 1, tyInteger, id.Line, id.Column);
      if (!IsString(t) && Kind(t) != stkDynArray)
        Error(pos[0], "Length needs a string or an array");
      return node(tyInteger);
    }
    case B::bSetLength:
      if (args.empty()) count(2, 2);
      if (IsString(type(0))) {
        count(2, 2);
      } else if (Kind(type(0)) == stkDynArray) {
        count(2, 17);
        ScriptTypeId t = type(0);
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
      if (IsReal(type(0)) || IsReal(type(1))) {
        real(0);
        real(1);
        return node(tyDouble);
      }
      IntClass lc = ClassOf(type(0)), rc = ClassOf(type(1));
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
  std::vector<int32_t> items{fmt};
  std::vector<ScriptToken> pos;
  if (!Accept(ScriptTok::tkRBracket)) {
    for (;;) {
      const ScriptToken at = cur_;
      int32_t e = ParseExpr();
      const ScriptTypeId t = N(e).Type;
      if (!IsInteger(t) && !IsReal(t) && !IsStrOrChar(t))
        Error(at, "Format values must be integers, reals or strings, not " + Quote(TypeName(t)));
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
      ++i;
      if (i < f.size() && f[i] == '%') continue;
      if (i < f.size() && f[i] == '-') ++i;
      while (i < f.size() && f[i] >= '0' && f[i] <= '9') ++i;
      if (i < f.size() && f[i] == '.') {
        ++i;
        while (i < f.size() && f[i] >= '0' && f[i] <= '9') ++i;
      }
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

// ---------------------------------------------------------------------------------------------
// ScriptCompiler

ScriptCompiler::ScriptCompiler(ScriptUsesCallback onUses) : onUses_(std::move(onUses)) {}
ScriptCompiler::~ScriptCompiler() = default;

void ScriptCompiler::AddConstant(const QByteArray& name, int64_t value) {
  if (active_) active_->AddConstant(name, value);
}

bool ScriptCompiler::AddRoutine(const QByteArray& declaration) {
  return active_ ? active_->AddRoutine(declaration) : false;
}

void ScriptCompiler::AddEntryPoint(const QByteArray& upperName, std::vector<ScriptTypeId> args) {
  if (active_) active_->AddEntryPoint(upperName, std::move(args));
}

bool ScriptCompiler::Compile(const QByteArray& text) {
  messages_.clear();
  module_.reset();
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
  messages_ = std::move(parser.Messages);
  if (ok) module_ = parser.Result();
  return ok;
}

ScriptCompileResult CompileScriptSource(const QString& source, const ScriptUsesCallback& onUses) {
  ScriptCompileResult result;
  const QByteArray text = ToCodePage1252(source);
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
  const int32_t lastLineLength = int32_t(text.size() - (text.lastIndexOf('\n') + 1));
  ScriptCompiler compiler(onUses);
  result.CanRun = compiler.Compile(text + " begin end.");
  result.Messages = compiler.Messages();
  for (ScriptMessage& m : result.Messages) {
    if (m.Line > lastLine) m.Line = lastLine;
    if (m.Line == lastLine && m.Column > lastLineLength + 1) m.Column = lastLineLength + 1;
  }
  result.Module = compiler.Module();
  return result;
}
