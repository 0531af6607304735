/*
 * Parses with one token of lookahead and builds the module while it reads. Advance puts the next
 * token into cur_, the Parse methods decide by it, resolve names through scopes_ and append nodes
 * to m_, passing node indices to each other. Children must be added before their parent, because
 * Add computes the parent's depth from them. An error leaves the parse as a thrown CompileError,
 * while warnings collect in Messages and parsing goes on.
 */
#pragma once
// Internal to the script compiler (not for use outside src/script): the parser and type
// checker behind ScriptCompiler, split over ScriptCompiler.cpp (set-up, unit SYSTEM, the
// program), ScriptParserDeclarations.cpp, ScriptParserStatements.cpp,
// ScriptParserExpressions.cpp and ScriptParserBuiltins.cpp.
#include "script/ScriptCompiler.h"
#include "script/ScriptLexer.h"

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ScriptInternal {

// Thrown rather than returned, so the parse methods need no error result, and guards such as
// NestGuard are unwound on the way out.
struct CompileError {
  int32_t Line, Column;
  QByteArray Text;
};

enum class SymKind : uint8_t { skConst, skType, skVar, skRoutine, skHost, skBuiltin, skField };

// Identifiers that are statements in disguise; they live in the built-in scope so that a
// script's own declaration may hide them.
enum PseudoBuiltin : int32_t { pbBreak = 1000, pbContinue, pbExit };

// Kind decides which of the other fields carry a meaning; the rest keep their defaults.
struct Symbol {
  SymKind Kind = SymKind::skConst;
  ScriptTypeId Type = tyNone;
  int32_t ConstNode = -1;  // skConst
  int32_t Depth = 0;       // skVar: 0 = global, else static depth of its routine
  int32_t Slot = 0;
  bool ByRef = false;      // var/out parameter: the slot holds a reference
  bool ReadOnly = false;   // const parameter
  // The PseudoBuiltin values start at 1000, above those of ScriptBuiltin, so one number can tell
  // the two groups apart.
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
  // This field, not WithPlace, is what Lookup tests: with 0 or more it searches the record's
  // fields instead of Names.
  ScriptTypeId WithType = -1;
};

struct RoutineCtx {
  int32_t Routine = -1;  // -1: program level
  int32_t Depth = 0;
  // Cells handed out so far, which is also the next free slot. AllocCells raises it.
  int32_t Cells = 0;
  int32_t LoopDepth = 0;
};

// The width at which an integer type is calculated: 32 bits signed, 32 bits unsigned or 64 bits.
// icNone stands for types that are not integers.
enum IntClass : uint8_t { icNone, icI32, icU32, icI64 };

inline QByteArray Quote(const QByteArray& s) { return "'" + s + "'"; }

inline bool IsConstOp(ScriptOp op) {
  return op == ScriptOp::opConstInt || op == ScriptOp::opConstReal || op == ScriptOp::opConstStr;
}

// Tells nodes that denote storage from nodes that produce a value. opStrCharAt is not in the list
// because it picks a character from a string value, which has no address.
inline bool IsPlaceOp(ScriptOp op) {
  switch (op) {
    case ScriptOp::opGlobalVar: case ScriptOp::opLocalVar: case ScriptOp::opOuterVar:
    case ScriptOp::opLocalRef: case ScriptOp::opOuterRef: case ScriptOp::opIndex:
    case ScriptOp::opDynIndex: case ScriptOp::opStrIndex: case ScriptOp::opField:
      return true;
    default:
      return false;
  }
}

// Takes the value unsigned so that the caller's arithmetic can wrap without signed overflow. For
// 2147483647 + 1, icI32 gives -2147483648 and icU32 gives 2147483648; icI64 keeps all 64 bits.
inline int64_t WrapClass(uint64_t v, IntClass c) {
  switch (c) {
    case icI32: return int64_t(int32_t(uint32_t(v)));
    case icU32: return int64_t(uint32_t(v));
    default: return int64_t(v);
  }
}

} // namespace ScriptInternal

class ScriptParser {
public:
  using CompileError = ScriptInternal::CompileError;
  using SymKind = ScriptInternal::SymKind;
  using Symbol = ScriptInternal::Symbol;
  using Scope = ScriptInternal::Scope;
  using RoutineCtx = ScriptInternal::RoutineCtx;
  using IntClass = ScriptInternal::IntClass;

  // The owner is held by reference and must outlive the parser. The text need not, because the
  // lexer keeps its own QByteArray.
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
  // Shares ownership, so the module can outlive the parser. It exists from construction on, so a
  // non-null pointer does not mean that the parse succeeded.
  std::shared_ptr<ScriptModule> Result() { return m_; }

private:
  struct EntryPoint {
    QByteArray UpperName;
    std::vector<ScriptTypeId> Args;
  };
  // Counts one nesting level for as long as the guard object lives, so a return or an exception in
  // the guarded scope gives the level back. This bounds the recursion of the parser itself.
  struct NestGuard {
    explicit NestGuard(ScriptParser& p) : p_(p) {
      // Level 256 is still accepted; level 257 is an error at the current token.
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
  // Turns the lexer's false into an exception. cur_ is overwritten in place, so a token that is
  // needed later has to be copied before this call.
  void Advance() {
    if (!lex_->Next(cur_)) Error(lex_->ErrorLine, lex_->ErrorColumn, lex_->ErrorText);
  }
  // An identifier is shown as written, a constant only by its class, such as "integer constant",
  // and a symbol or reserved word in quotes.
  QByteArray Describe(const ScriptToken& t) const {
    if (t.Kind == ScriptTok::tkIdent) return ScriptInternal::Quote(t.Text);
    if (t.Kind == ScriptTok::tkEnd || t.Kind == ScriptTok::tkInt || t.Kind == ScriptTok::tkReal ||
        t.Kind == ScriptTok::tkString)
      return ScriptLexer::TokenName(t.Kind);
    QByteArray n = ScriptLexer::TokenName(t.Kind);
    return n.startsWith('\'') ? n : ScriptInternal::Quote(n);
  }
  // Gives messages such as "';' expected but 'END' found", placed at the token that did not fit.
  [[noreturn]] void Expected(const QByteArray& what) {
    Error(cur_, what + " expected but " + Describe(cur_) + " found");
  }
  QByteArray TokQuoted(ScriptTok k) const {
    QByteArray n = ScriptLexer::TokenName(k);
    return n.startsWith('\'') ? n : ScriptInternal::Quote(n);
  }
  // The kind is tested before anything is consumed, so the error names and locates the unexpected
  // token.
  void Expect(ScriptTok k) {
    if (cur_.Kind != k) Expected(TokQuoted(k));
    Advance();
  }
  // For optional tokens: when the kind differs, nothing is consumed and the caller can try
  // another.
  bool Accept(ScriptTok k) {
    if (cur_.Kind != k) return false;
    Advance();
    return true;
  }
  // Reserved words have kinds of their own and are refused here. The token is returned as a copy
  // because Advance replaces cur_.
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
    // A child of -1 stands for an absent part, such as a missing else, and does not count. Without
    // children the depth is 0, so a leaf ends with TreeDepth 1.
    int depth = 0;
    for (int32_t k : kids)
      if (k >= 0) depth = std::max<int>(depth, m_->Nodes[size_t(k)].TreeDepth);
    return AddWithDepth(n, depth);
  }
  int32_t AddWithDepth(ScriptNode n, int childDepth) {
    // Checked before the node is stored, so no tree in the module is deeper than kMaxTreeDepth.
    // That limit of 512 also makes the cast to uint16_t lossless.
    if (childDepth + 1 > kMaxTreeDepth)
      Error(n.Line, n.Column, "Expression or statement too complex (nested too deeply)");
    n.TreeDepth = uint16_t(childDepth + 1);
    m_->Nodes.push_back(n);
    // Nodes are passed around by index because push_back may move the whole vector.
    return int32_t(m_->Nodes.size() - 1);
  }
  // Appends the finished items in one go, so that they form one unbroken range of Lists even when
  // the items have lists of their own. Unlike Add it does not skip -1: each item must be a valid
  // node. The greatest depth goes to the caller, who passes it to AddWithDepth; an empty list
  // gives 0.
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
  // The reference points into Nodes and may dangle as soon as another node is added. Copy what is
  // needed before calling anything that adds nodes.
  const ScriptNode& N(int32_t id) const { return m_->Nodes[size_t(id)]; }
  ScriptTypeId TypeOfNode(int32_t id) const { return N(id).Type; }
  int32_t ConstInt(int64_t v, ScriptTypeId type, int32_t line, int32_t col, bool untyped = false) {
    ScriptNode n = Make(ScriptOp::opConstInt, type, line, col);
    n.I = v;
    // IsUntyped looks for this mark. A typed constant gets 0 instead of the usual -1.
    n.D = untyped ? 1 : 0;
    return Add(n);
  }
  int32_t ConstReal(double v, int32_t line, int32_t col) {
    // Catches infinity and NaN from constant arithmetic, such as 1E308 * 10, so real constants in
    // the module are finite.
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
  // Equal strings share one entry. stringIndex_ and Strings must grow together, so strings should
  // be added through this method only.
  int32_t InternString(const QByteArray& s) {
    auto it = stringIndex_.find(s);
    if (it != stringIndex_.end()) return it->second;
    m_->Strings.push_back(s);
    const int32_t idx = int32_t(m_->Strings.size() - 1);
    stringIndex_.emplace(s, idx);
    return idx;
  }
  const QByteArray& StrOf(int32_t node) const { return m_->Strings[size_t(N(node).I)]; }
  bool IsConst(int32_t n) const { return ScriptInternal::IsConstOp(N(n).Op); }
  bool IsUntyped(int32_t n) const { return N(n).Op == ScriptOp::opConstInt && N(n).D == 1; }

  // --- types
  const ScriptType& T(ScriptTypeId t) const { return m_->Types[size_t(t)]; }
  ScriptTypeKind Kind(ScriptTypeId t) const { return T(t).Kind; }
  // Follows a subrange of a subrange down to the first type that is none. Any other type comes
  // back unchanged.
  ScriptTypeId OrdBase(ScriptTypeId t) const {
    while (Kind(t) == stkSubrange) t = T(t).Base;
    return t;
  }
  bool IsInteger(ScriptTypeId t) const { return m_->IsIntegerType(t); }
  bool IsOrdinal(ScriptTypeId t) const { return m_->IsOrdinal(t); }
  bool IsReal(ScriptTypeId t) const { return m_->IsReal(t); }
  bool IsNumeric(ScriptTypeId t) const { return IsInteger(t) || IsReal(t); }
  bool IsString(ScriptTypeId t) const { return Kind(t) == stkString; }
  // Looks through subranges, so 'a'..'z' counts as a character type.
  bool IsChar(ScriptTypeId t) const { return Kind(OrdBase(t)) == stkChar; }
  bool IsBool(ScriptTypeId t) const { return Kind(OrdBase(t)) == stkBoolean; }
  bool IsStrOrChar(ScriptTypeId t) const { return IsString(t) || IsChar(t); }
  IntClass ClassOf(ScriptTypeId t) const {
    if (!IsInteger(t)) return ScriptInternal::icNone;
    const ScriptType& ty = T(t);
    if (ty.Kind == stkSubrange) {
      // The bounds decide, not the host: 0..100 is calculated as Integer even when its host is
      // Cardinal or Int64. A range such as 0..3000000000 does not fit and takes the class of its
      // host.
      if (ty.Low >= INT32_MIN && ty.High <= INT32_MAX) return ScriptInternal::icI32;
      return ClassOf(ty.Base);
    }
    if (ty.Kind == stkCardinal) return ScriptInternal::icU32;
    if (ty.Kind == stkInt64) return ScriptInternal::icI64;
    // Byte, Word, ShortInt and SmallInt fit into Integer and are calculated at that width.
    return ScriptInternal::icI32;
  }
  static ScriptTypeId TypeOfClass(IntClass c) {
    return c == ScriptInternal::icU32 ? tyCardinal : c == ScriptInternal::icI64 ? tyInt64 : tyInteger;
  }
  static bool FitsClass(int64_t v, IntClass c) {
    if (c == ScriptInternal::icI32) return v >= INT32_MIN && v <= INT32_MAX;
    if (c == ScriptInternal::icU32) return v >= 0 && v <= int64_t(UINT32_MAX);
    return true;
  }
  // Integer is tried first, so 5 is icI32 although it would fit Cardinal too. 3000000000 becomes
  // icU32 and -3000000000 becomes icI64.
  static IntClass ClassForValue(int64_t v) {
    if (v >= INT32_MIN && v <= INT32_MAX) return ScriptInternal::icI32;
    if (v >= 0 && v <= int64_t(UINT32_MAX)) return ScriptInternal::icU32;
    return ScriptInternal::icI64;
  }
  QByteArray TypeName(ScriptTypeId t) const { return T(t).Name; }
  // May move Types, so a reference obtained from T must not be used after this call.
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
    // Runs from the back, where the innermost scope is, so that an inner declaration hides an
    // outer one.
    for (size_t i = scopes_.size(); i-- > 0;) {
      const Scope& scope = scopes_[i];
      if (scope.WithType >= 0) {
        const int32_t f = FieldIndex(scope.WithType, upper);
        // Not a field of this record, so the search goes on outwards.
        if (f < 0) continue;
        const ScriptField& field = T(scope.WithType).Fields[size_t(f)];
        // Fields are not stored as symbols, so one is made up here. The reset removes what the
        // previous hit left behind.
        withSymbol_ = Symbol{};
        withSymbol_.Kind = SymKind::skField;
        withSymbol_.Type = field.Type;
        withSymbol_.FieldOffset = field.Offset;
        withSymbol_.WithPlace = scope.WithPlace;
        return &withSymbol_;
      }
      auto it = scopes_[i].Names.find(upper);
      // Points into the scope's own map, so the result must not be used once that scope has been
      // removed.
      if (it != scopes_[i].Names.end()) return &scopes_[i].Names.find(upper)->second;
    }
    return nullptr;
  }
  int32_t FieldIndex(ScriptTypeId record, const QByteArray& upper) {
    auto& index = fieldIndex_[record];
    // Filled at the first question about a record and not refreshed afterwards, so the record's
    // fields must be complete by then.
    if (index.empty()) {
      const std::vector<ScriptField>& fields = T(record).Fields;
      // Names are compared in upper case, which makes field access independent of case. For equal
      // names emplace keeps the first.
      for (size_t i = 0; i < fields.size(); ++i) index.emplace(fields[i].Name.toUpper(), int32_t(i));
    }
    auto it = index.find(upper);
    return it == index.end() ? -1 : it->second;
  }
  void Declare(const ScriptToken& name, Symbol sym);
  // The last entry is the routine being parsed, or the program level. The stack must not be empty.
  RoutineCtx& Ctx() { return ctx_.back(); }
  int32_t AllocCells(int32_t cells, const ScriptToken& at) {
    RoutineCtx& c = Ctx();
    // Added in 64 bits so that the sum cannot overflow, and tested before Cells changes. With
    // 4194300 cells in use, 4 more reach the limit of 4194304 and pass, while 5 are refused.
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
    Error(at, "Operator " + TokQuoted(op) + " is not applicable to " + ScriptInternal::Quote(TypeName(lt)) +
                  " and " + ScriptInternal::Quote(TypeName(rt)));
  }
  int32_t Coerce(int32_t n, ScriptTypeId target, int32_t line, int32_t col, bool explicitCast = false);
  int32_t ToReal(int32_t n);
  int32_t ToStr(int32_t n);
  int32_t Narrow(int32_t n, ScriptTypeId target, bool warn);
  int32_t FoldBinary(ScriptOp op, int32_t l, int32_t r, ScriptTypeId type, const ScriptNode& at);
  [[noreturn]] void Incompatible(ScriptTypeId got, ScriptTypeId want, int32_t line, int32_t col) {
    Error(line, col, "Incompatible types: got " + ScriptInternal::Quote(TypeName(got)) + ", expected " +
                         ScriptInternal::Quote(TypeName(want)));
  }
  int32_t BuiltinNode(ScriptBuiltin b, ScriptTypeId type, const std::vector<int32_t>& args,
                      const ScriptToken& at);

  ScriptCompiler& owner_;
  std::unique_ptr<ScriptLexer> lex_;
  std::vector<ScriptToken> argPos_;
  bool hasPendingError_ = false;
  CompileError pendingError_{0, 0, {}};
  // The token being looked at: read from the lexer but not yet consumed.
  ScriptToken cur_;
  std::shared_ptr<ScriptModule> m_;
  // Innermost scope last; Lookup depends on this order.
  std::vector<Scope> scopes_;
  std::vector<RoutineCtx> ctx_;
  std::vector<EntryPoint> entries_;
  // From a string to its position in m_->Strings, kept by InternString.
  std::unordered_map<QByteArray, int32_t, ScriptNameHash> stringIndex_;
  std::unordered_map<ScriptTypeId, ScriptTypeId> setTypes_;
  std::vector<std::pair<int32_t, int32_t>> forVars_;  // active loop variables (depth, slot)
  std::vector<int32_t> routineStack_;                  // routines whose bodies are being parsed
  // For each record type, upper-case field name to position in Fields, filled on demand by
  // FieldIndex.
  std::unordered_map<ScriptTypeId, std::unordered_map<QByteArray, int32_t, ScriptNameHash>> fieldIndex_;
  // Storage behind the pointer that Lookup returns for a field of a with record; the next such hit
  // overwrites it.
  Symbol withSymbol_;
  // Current nesting level, raised and lowered by NestGuard.
  int nesting_ = 0;
  bool declaringSystem_ = false;
};
