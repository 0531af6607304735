#pragma once
// Tokens of the script dialect, read from 8-bit (Windows-1252) text.
#include <QByteArray>
#include <cstdint>

enum class ScriptTok : uint8_t {
  tkEnd, tkIdent, tkInt, tkReal, tkString,
  // symbols
  tkPlus, tkMinus, tkStar, tkSlash, tkEq, tkNe, tkLt, tkLe, tkGt, tkGe,
  tkLParen, tkRParen, tkLBracket, tkRBracket, tkDot, tkDotDot, tkComma, tkColon,
  tkSemicolon, tkAssign, tkCaret, tkAt,
  // reserved words
  kwAnd, kwArray, kwBegin, kwCase, kwConst, kwDiv, kwDo, kwDownto, kwElse, kwEnd, kwExcept,
  kwFinally, kwFor, kwFunction, kwIf, kwIn, kwMod, kwNot, kwOf, kwOr, kwOut, kwProcedure,
  kwProgram, kwRecord, kwRepeat, kwSet, kwShl, kwShr, kwString, kwThen, kwTo, kwTry, kwType,
  kwUntil, kwUses, kwVar, kwWhile, kwWith, kwXor,
  // words refused with a clear message
  kwUnit, kwInterface, kwImplementation, kwGoto, kwLabel, kwAsm, kwRaise, kwClass, kwObject,
  kwIs, kwAs, kwInherited, kwNil, kwFile, kwPacked, kwResourcestring, kwThreadvar,
  kwConstructor, kwDestructor, kwProperty, kwInitialization, kwFinalization
};

struct ScriptToken {
  ScriptTok Kind = ScriptTok::tkEnd;
  int32_t Line = 1, Column = 1;
  QByteArray Text;    // identifier as written / string payload (8-bit)
  QByteArray Upper;   // identifier in ASCII upper case
  int64_t IntValue = 0;
  double RealValue = 0.0;
};

class ScriptLexer {
public:
  explicit ScriptLexer(const QByteArray& text);
  // Reads the next token. On a lexical error returns false with ErrorText set, the position
  // in ErrorLine/ErrorColumn.
  bool Next(ScriptToken& tok);
  QByteArray ErrorText;
  int32_t ErrorLine = 0, ErrorColumn = 0;

  static const char* TokenName(ScriptTok kind);

private:
  bool Fail(const char* text, int32_t line, int32_t col);
  bool SkipBlanksAndComments();
  char Peek(int ahead = 0) const { return pos_ + ahead < len_ ? data_[pos_ + ahead] : '\0'; }
  void Advance();

  QByteArray text_;
  const char* data_;
  int32_t len_;
  int32_t pos_ = 0;
  int32_t line_ = 1, col_ = 1;
};
