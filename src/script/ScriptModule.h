#pragma once
// The compiled form of one user script: an immutable module that any number of runtimes share
// (through std::shared_ptr<const ScriptModule>).
//
// Representation, for the interpreter
// -----------------------------------
// * Storage is made of 8-byte cells (ScriptCell). Every variable, parameter and function result
//   has a fixed slot: globals in the global frame (GlobalCells cells), the rest in the frame of
//   its routine (ScriptRoutine::FrameCells cells). Nothing is looked up by name at run time.
// * Ordinal values (all integer types, Boolean, Char, enumerations) are held in a cell as the
//   int64 value of their type (sign- or zero-extended), so widening costs nothing; narrowing is
//   an explicit node (opNarrow*) and the integer arithmetic nodes wrap at their width
//   (op*32 = Integer, op*U32 = Cardinal, op*64 = Int64). Reals are doubles; a Single variable
//   is stored as a double that was rounded to float (opToSingle).
// * String and dynamic-array cells hold a handle that the runtime owns (reference-counted
//   payload, 8-bit text); the module only says which cells are managed (ScriptType).
// * Static arrays and records are flattened into consecutive cells: an element is at
//   base + (index - Low) * element cells, a field at base + ScriptField::Offset.
// * Code is a tree of typed nodes in one flat vector (Nodes), children by index. Every
//   operator node is already specialised for its operand type (opAdd32, opAddF, opLtS, ...),
//   every conversion is explicit, every call is resolved (script routine index, host routine
//   index or built-in), so the interpreter is one switch per node and never allocates for
//   integer code. Lists of children (statements of a block, call arguments, case arms) are
//   ranges of Lists. Case labels are ranges of Labels. A statement child of -1 is an empty
//   statement. A constant node with D = 1 is an untyped integer constant (compile time only).
// * The trees are shallow by construction: the compiler refuses any expression whose tree is
//   deeper than kMaxTreeDepth and any statement nesting deeper than kMaxNesting, so a recursive
//   evaluator that uses one native frame per node cannot overflow the stack on hostile input.
//
// Statement semantics the runtime must keep:
// * opFor evaluates From and To once, before the first iteration; after the loop the variable
//   holds its last value. The body cannot assign the loop variable (refused at compile time).
// * opCase compares the selector with the label ranges of the arms in order; string cases
//   (I = 1) compare byte-wise with the Strings of the labels (lo = hi).
// * opExit with A >= 0 stores A's value (already converted) into Result, then leaves.
// * opAndB/opOrB evaluate B only when A does not decide the result.
// * The place of a with statement is shared by every field access in its body (the tree is a
//   DAG there) and is evaluated at each access.
// * opAssign, opLoad and argument passing copy Type's cells; for managed types the runtime
//   adjusts reference counts, and a string[N] place truncates to MaxLength.
// * A call's value arguments are already converted to the parameter types; var/out arguments
//   are places whose address is passed. Default arguments appear as constant nodes.
// * opIndex/opDynIndex/opStrIndex/opStrCharAt check their index at run time.
//
// Frames and routines: routine r at static depth D (1 for a top-level routine, 2 for a routine
// nested in it, ...) has its parameters first (slot 0..), then Result (functions), then its
// locals. A var/out parameter's slot holds a reference (address) to the actual variable;
// value parameters of array or record type occupy their full cells (copied at the call).
// Variables of enclosing routines are reached through a display indexed by static depth
// (opOuterVar: A = depth, B = slot). Globals are zero at load, locals and Result are zeroed at
// every call.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

constexpr int kMaxNesting = 256;         // statements, types, parameter/paren nesting
constexpr int kMaxTreeDepth = 512;       // depth of any expression or statement tree
constexpr int kMaxSourceBytes = 1 << 20; // 1 MiB of 8-bit text
constexpr int kMaxVariableCells = 1 << 22; // one variable, frame or the globals: 32 MiB

using ScriptTypeId = int32_t;

// Hash for maps keyed by 8-bit names.
struct ScriptNameHash {
  size_t operator()(const QByteArray& s) const noexcept { return size_t(qHash(s)); }
};

enum ScriptTypeKind : uint8_t {
  stkInteger, stkCardinal, stkByte, stkWord, stkShortInt, stkSmallInt, stkInt64,
  stkBoolean, stkChar, stkEnum, stkSubrange,
  stkSingle, stkDouble,
  stkString,
  stkStaticArray, stkDynArray, stkRecord, stkSet,
  stkNone // no value (procedures, statements)
};

// Fixed ids of the predefined types (the first entries of ScriptModule::Types).
enum ScriptPredefType : ScriptTypeId {
  tyInteger, tyCardinal, tyByte, tyWord, tyShortInt, tySmallInt, tyInt64, tyBoolean, tyChar,
  tySingle, tyDouble, tyString, tyNone, tyPredefCount
};

struct ScriptField {
  QByteArray Name;     // as declared
  ScriptTypeId Type = tyInteger;
  int32_t Offset = 0;  // in cells from the record's first cell
};

struct ScriptType {
  ScriptTypeKind Kind = stkInteger;
  QByteArray Name;                 // declared name, or a description for anonymous types
  int64_t Low = 0, High = 0;       // ordinal range; index range of a static array
  ScriptTypeId Base = -1;          // host of a subrange, element of an array or set (-1: [])
  ScriptTypeId Index = -1;         // ordinal type of a static array's index
  int32_t Cells = 1;               // storage size in cells
  int32_t MaxLength = 0;           // string[N] (0 = unbounded)
  std::vector<ScriptField> Fields; // records
  std::vector<QByteArray> EnumNames;
  bool Managed = false;            // holds string or dynamic-array handles somewhere
};

enum class ScriptParamMode : uint8_t { pmValue, pmConst, pmVar, pmOut };

struct ScriptParam {
  QByteArray Name;
  ScriptTypeId Type = tyInteger;
  ScriptParamMode Mode = ScriptParamMode::pmValue;
  int32_t Slot = 0;
  bool HasDefault = false;  // default value node in ScriptRoutine::Defaults
};

struct ScriptSignature {
  std::vector<ScriptParam> Params;
  ScriptTypeId Result = tyNone;  // tyNone for a procedure
};

struct ScriptRoutine {
  QByteArray Name;       // as declared
  QByteArray UpperName;  // ASCII upper case, the export name
  ScriptSignature Sig;
  std::vector<int32_t> Defaults;  // per parameter: constant node of its default, or -1
  int32_t Depth = 1;     // static nesting depth (1 = top level)
  int32_t Parent = -1;   // enclosing routine for nested routines
  int32_t ResultSlot = -1;
  int32_t FrameCells = 0;
  int32_t Body = -1;     // opBlock node; -1 until defined
  bool Forward = false;  // declared forward and not yet defined (only while compiling)
  // Every local variable and the result, with its type, so that a call can zero them and
  // release what they hold.
  std::vector<int32_t> LocalSlots;
  std::vector<ScriptTypeId> LocalTypes;
  int32_t Line = 0, Column = 0;
};

// A routine the host declared by its declaration text; bound by UpperName at load.
struct ScriptHostRoutine {
  QByteArray Name;
  QByteArray UpperName;
  QByteArray Declaration;  // the text exactly as the host gave it
  ScriptSignature Sig;
};

enum class ScriptOp : uint16_t {
  // constants (I = integer/ordinal payload, R = real, I = index into Strings for opConstStr)
  opConstInt, opConstReal, opConstStr,
  // places (l-values); an l-value node used as a value is wrapped in opLoad
  opGlobalVar,   // A = slot
  opLocalVar,    // A = slot (current frame)
  opOuterVar,    // A = depth, B = slot
  opLocalRef,    // A = slot holding a reference (var parameter of the current routine)
  opOuterRef,    // A = depth, B = slot holding a reference
  opIndex,       // static array: A = base place, B = index expr, I = Low, C = element cells, D = count
  opDynIndex,    // dynamic array: A = base place, B = index expr, C = element cells
  opStrIndex,    // character of a string place: A = string place, B = index expr (1-based)
  opField,       // A = base place, C = offset
  opLoad,        // A = place; copies Cells of Type
  opStrCharAt,   // character of a string value: A = string expr, B = index expr
  // conversions (A = operand)
  opIntToReal, opToSingle, opCharToStr,
  opRetype,      // same value, new static type (explicit casts between ordinal types)
  opNarrowU8, opNarrowI8, opNarrowU16, opNarrowI16, opNarrowI32, opNarrowU32,
  // integer arithmetic, wrapping at 32 bits signed / 32 bits unsigned / 64 bits (A, B)
  opAdd32, opSub32, opMul32, opDiv32, opMod32, opAnd32, opOr32, opXor32, opShl32, opShr32,
  opAddU32, opSubU32, opMulU32, opDivU32, opModU32, opAndU32, opOrU32, opXorU32, opShlU32, opShrU32,
  opAdd64, opSub64, opMul64, opDiv64, opMod64, opAnd64, opOr64, opXor64, opShl64, opShr64,
  opNeg32, opNegU32, opNeg64, opNot32, opNotU32, opNot64,
  // real arithmetic (doubles; / always gives a real)
  opAddF, opSubF, opMulF, opDivF, opNegF,
  // booleans (And/Or short-circuit)
  opAndB, opOrB, opXorB, opNotB,
  // comparisons giving a Boolean: integer/ordinal (exact on the int64 values), real, string
  opEqI, opNeI, opLtI, opLeI, opGtI, opGeI,
  opEqF, opNeF, opLtF, opLeF, opGtF, opGeF,
  opEqS, opNeS, opLtS, opLeS, opGtS, opGeS,
  // sets (4 cells = 256 bits): A, B
  opSetUnion, opSetDiff, opSetInter, opSetEq, opSetNe, opSetLe, opSetGe,
  opInSet,       // A = ordinal, B = set
  opSetBuild,    // list of elements (B = list offset, C = count); element node opSetRange for a..b
  opSetRange,    // A = low, B = high
  opConcat,      // string + string
  // calls: A = routine index, B = list offset, C = argument count; var arguments are places
  opCallScript, opCallHost,
  opBuiltin,     // A = ScriptBuiltin, B = list offset, C = argument count
  // statements
  opBlock,       // B = list offset, C = count
  opAssign,      // A = place, B = value; Type = type of the place
  opExprStmt,    // A = call
  opIf,          // A = condition, B = then (-1 none), C = else (-1 none)
  opWhile,       // A = condition, B = body
  opRepeat,      // A = condition, B = list offset, C = count
  opFor,         // A = loop variable place, B = from, C = to, D = body, I = 1 for downto
  opCase,        // A = selector, B = arm list offset, C = arm count, D = else block (-1), I = 1 on strings
  opCaseArm,     // A = body, B = label offset (pairs in Labels), C = label pair count
  opBreak, opContinue, opExit,
  opTryExcept,   // A = body, B = handler
  opTryFinally,  // A = body, B = final part
};

enum class ScriptBuiltin : int32_t {
  bOrd, bChr, bInc, bDec, bSucc, bPred, bOdd, bAbs, bSqr, bHigh, bLow,
  bRound, bTrunc, bFrac, bInt, bSqrt, bSin, bCos, bArcTan, bExp, bLn, bPi,
  bLength, bSetLength, bCopy, bPos, bDelete, bInsert, bIntToStr, bStrToInt, bStrToIntDef,
  bIntToHex, bFloatToStr, bUpperCase, bLowerCase, bTrim,
  // further string, number and conversion routines
  bStrToFloat, bTrimLeft, bTrimRight, bCompareText, bCompareStr, bSameText, bStringOfChar,
  bBoolToStr, bMin, bMax, bSign, bPower, bFloor, bCeil, bRandomize,
  bFormat,       // A list: the format text, then the elements of the [...] argument
  bCount
};

struct ScriptNode {
  ScriptOp Op = ScriptOp::opConstInt;
  uint16_t TreeDepth = 1;
  ScriptTypeId Type = tyNone;  // type of the value (tyNone for statements)
  int32_t A = -1, B = -1, C = -1, D = -1;
  int64_t I = 0;
  double R = 0.0;
  int32_t Line = 0, Column = 0;  // position in the user's source
};

struct ScriptModule {
  std::vector<ScriptType> Types;
  std::vector<ScriptNode> Nodes;
  std::vector<int32_t> Lists;
  std::vector<int64_t> Labels;       // case label ranges (lo, hi); string cases: string indices
  std::vector<QByteArray> Strings;   // 8-bit (Windows-1252) string constants
  std::vector<ScriptRoutine> Routines;
  std::vector<ScriptHostRoutine> HostRoutines;
  std::vector<ScriptTypeId> GlobalTypes;  // type of every global variable, in slot order
  std::vector<int32_t> GlobalSlots;
  std::vector<QByteArray> GlobalNames;    // as declared (for diagnostics)
  std::vector<int32_t> GlobalInits;       // per global: constant initialiser node or -1
  int32_t GlobalCells = 0;
  int32_t MainBody = -1;  // the program's main block: checked, never run
  std::unordered_map<QByteArray, int32_t, ScriptNameHash> Exports;  // UPPER name -> top-level routine index

  // The top-level routine of that upper-case name, or -1.
  int32_t FindRoutine(const QByteArray& upperName) const;
  // As FindRoutine, but -1 also when the routine cannot receive arguments of the given
  // types by value (tyInteger: any ordinal or real parameter; tyString: a String parameter).
  int32_t FindEntry(const QByteArray& upperName, const std::vector<ScriptTypeId>& args) const;
  // Whether a routine's signature can receive those host arguments.
  bool AcceptsArguments(const ScriptSignature& sig, const std::vector<ScriptTypeId>& args) const;

  bool IsOrdinal(ScriptTypeId t) const;
  bool IsIntegerType(ScriptTypeId t) const;
  bool IsReal(ScriptTypeId t) const;
  const ScriptType& TypeOf(ScriptTypeId t) const { return Types[size_t(t)]; }
};
