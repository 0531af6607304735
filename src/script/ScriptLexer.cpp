/*
 * Turns script text into tokens, one for each call of Next. Next skips blanks and comments, notes
 * where the token starts, and lets the first character decide between word, number, string literal
 * and symbol. Reading goes through Peek, which gives '\0' past the end, and through Advance, which
 * moves the position and keeps line and column in step with it. An error is stored by Fail and
 * handed up as false. The keyword table serves both directions: Next maps a word to its kind,
 * TokenName maps a kind back to its word.
 */
#include "script/ScriptLexer.h"

#include "script/ScriptModule.h"

#include <cstring>
#include <limits>
#include <unordered_map>

namespace {

struct Keyword {
  const char* Word;
  ScriptTok Kind;
};

// The words must be in upper case, because Next looks them up by the upper-cased identifier. The
// longest ones have 14 characters, and the length test in Next depends on that.
const Keyword kKeywords[] = {
  {"AND", ScriptTok::kwAnd}, {"ARRAY", ScriptTok::kwArray}, {"BEGIN", ScriptTok::kwBegin},
  {"CASE", ScriptTok::kwCase}, {"CONST", ScriptTok::kwConst}, {"DIV", ScriptTok::kwDiv},
  {"DO", ScriptTok::kwDo}, {"DOWNTO", ScriptTok::kwDownto}, {"ELSE", ScriptTok::kwElse},
  {"END", ScriptTok::kwEnd}, {"EXCEPT", ScriptTok::kwExcept}, {"FINALLY", ScriptTok::kwFinally},
  {"FOR", ScriptTok::kwFor}, {"FUNCTION", ScriptTok::kwFunction}, {"IF", ScriptTok::kwIf},
  {"IN", ScriptTok::kwIn}, {"MOD", ScriptTok::kwMod}, {"NOT", ScriptTok::kwNot},
  {"OF", ScriptTok::kwOf}, {"OR", ScriptTok::kwOr}, {"OUT", ScriptTok::kwOut},
  {"PROCEDURE", ScriptTok::kwProcedure}, {"PROGRAM", ScriptTok::kwProgram},
  {"RECORD", ScriptTok::kwRecord}, {"REPEAT", ScriptTok::kwRepeat}, {"SET", ScriptTok::kwSet},
  {"SHL", ScriptTok::kwShl}, {"SHR", ScriptTok::kwShr}, {"STRING", ScriptTok::kwString},
  {"THEN", ScriptTok::kwThen}, {"TO", ScriptTok::kwTo}, {"TRY", ScriptTok::kwTry},
  {"TYPE", ScriptTok::kwType}, {"UNTIL", ScriptTok::kwUntil}, {"USES", ScriptTok::kwUses},
  {"VAR", ScriptTok::kwVar}, {"WHILE", ScriptTok::kwWhile}, {"WITH", ScriptTok::kwWith},
  {"XOR", ScriptTok::kwXor},
  {"UNIT", ScriptTok::kwUnit}, {"INTERFACE", ScriptTok::kwInterface},
  {"IMPLEMENTATION", ScriptTok::kwImplementation}, {"GOTO", ScriptTok::kwGoto},
  {"LABEL", ScriptTok::kwLabel}, {"ASM", ScriptTok::kwAsm}, {"RAISE", ScriptTok::kwRaise},
  {"CLASS", ScriptTok::kwClass}, {"OBJECT", ScriptTok::kwObject}, {"IS", ScriptTok::kwIs},
  {"AS", ScriptTok::kwAs}, {"INHERITED", ScriptTok::kwInherited}, {"NIL", ScriptTok::kwNil},
  {"FILE", ScriptTok::kwFile}, {"PACKED", ScriptTok::kwPacked},
  {"RESOURCESTRING", ScriptTok::kwResourcestring}, {"THREADVAR", ScriptTok::kwThreadvar},
  {"CONSTRUCTOR", ScriptTok::kwConstructor}, {"DESTRUCTOR", ScriptTok::kwDestructor},
  {"PROPERTY", ScriptTok::kwProperty}, {"INITIALIZATION", ScriptTok::kwInitialization},
  {"FINALIZATION", ScriptTok::kwFinalization},
};

// ASCII letters only. An accented Windows-1252 letter cannot begin or continue an identifier;
// outside strings and comments it ends as an illegal character.
bool IsIdentStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// The caller must have checked c with IsHex, since any other character would give a meaningless
// number.
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

} // namespace

// The lexer keeps its own QByteArray, so data_ stays valid for its lifetime. text_ has to be
// declared before data_ and len_, because both are initialised from it.
ScriptLexer::ScriptLexer(const QByteArray& text)
    : text_(text), data_(text_.constData()), len_(int32_t(text_.size())) {}

// Columns count bytes, so a tab or a carriage return is one column, and only '\n' starts a new
// line. At the end of the text the call does nothing, so the position never passes len_.
void ScriptLexer::Advance() {
  if (pos_ >= len_) return;
  if (data_[pos_] == '\n') {
    ++line_;
    col_ = 1;
  } else {
    ++col_;
  }
  ++pos_;
}

// The result is false in all cases, so that a caller can store the error and leave with one return
// statement.
bool ScriptLexer::Fail(const char* text, int32_t line, int32_t col) {
  ErrorText = text;
  ErrorLine = line;
  ErrorColumn = col;
  return false;
}

bool ScriptLexer::SkipBlanksAndComments() {
  for (;;) {
    char c = Peek();
    // Peek gives '\0' both at the end and for a NUL byte in the text, so the end is recognised by
    // position. A NUL inside the text is then skipped as a blank.
    if (pos_ >= len_) return true;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == '\0') {
      Advance();
    } else if (c == '/' && Peek(1) == '/') {
      while (pos_ < len_ && Peek() != '\n') Advance();
    } else if (c == '{') {
      // {$...} compiler directives are comments here too.
      while (pos_ < len_ && Peek() != '}') Advance();
      // The reported position is the end of the text, where the closing brace was still missing,
      // not the place where the comment began.
      if (pos_ >= len_) return Fail("Unterminated comment", line_, col_);
      Advance();
    } else if (c == '(' && Peek(1) == '*') {
      // Both opening characters are consumed before the search for the end. Otherwise the star of
      // "(*)" would count twice and close the comment at once.
      Advance();
      Advance();
      while (pos_ < len_ && !(Peek() == '*' && Peek(1) == ')')) Advance();
      if (pos_ >= len_) return Fail("Unterminated comment", line_, col_);
      Advance();
      Advance();
    } else {
      return true;
    }
  }
}

bool ScriptLexer::Next(ScriptToken& tok) {
  // The caller may pass the same token again and again, so the values of the previous one are
  // cleared first.
  tok.Text.clear();
  tok.Upper.clear();
  tok.IntValue = 0;
  tok.RealValue = 0;
  if (!SkipBlanksAndComments()) return false;
  // Taken after the blanks, so the position is that of the token's first character. Most errors
  // below report it.
  tok.Line = line_;
  tok.Column = col_;
  if (pos_ >= len_) {
    tok.Kind = ScriptTok::tkEnd;
    return true;
  }
  const char c = Peek();
  if (IsIdentStart(c)) {
    int32_t start = pos_;
    while (IsIdentStart(Peek()) || IsDigit(Peek())) Advance();
    // This is a copy of the bytes, so a token does not depend on the lexer's buffer.
    tok.Text = QByteArray(data_ + start, pos_ - start);
    tok.Upper = tok.Text.toUpper();
    tok.Kind = ScriptTok::tkIdent;
    // No keyword is longer than 14 characters, so longer identifiers skip the lookup. A longer
    // keyword added to the table would not be recognised until this limit is raised.
    if (tok.Upper.size() <= 14) {
      // Built on first use and then shared by all lexers; C++ guarantees that a local static is
      // initialised once, even with several threads.
      static const std::unordered_map<QByteArray, ScriptTok, ScriptNameHash> keywords = [] {
        std::unordered_map<QByteArray, ScriptTok, ScriptNameHash> m;
        for (const Keyword& k : kKeywords) m.emplace(QByteArray(k.Word), k.Kind);
        return m;
      }();
      auto it = keywords.find(tok.Upper);
      if (it != keywords.end()) tok.Kind = it->second;
    }
    return true;
  }
  if (IsDigit(c) || c == '$') {
    uint64_t v = 0;
    bool overflow = false;
    if (c == '$') {
      Advance();
      if (!IsHex(Peek())) return Fail("Hexadecimal digit expected", tok.Line, tok.Column);
      while (IsHex(Peek())) {
        // Tested before the shift: a larger v has bits in its top four that the shift would lose.
        // Sixteen significant digits fit, a seventeenth sets the flag, and leading zeros do no
        // harm.
        if (v > (std::numeric_limits<uint64_t>::max() >> 4)) overflow = true;
        v = (v << 4) | uint64_t(HexValue(Peek()));
        Advance();
      }
      if (overflow) return Fail("Integer constant too large", tok.Line, tok.Column);
      tok.Kind = ScriptTok::tkInt;
      tok.IntValue = int64_t(v);  // $FFFFFFFFFFFFFFFF reads as -1, as in Delphi
      return true;
    }
    int32_t start = pos_;
    while (IsDigit(Peek())) Advance();
    bool isReal = false;
    // The point belongs to the number only when a digit follows, so "1..5" reads as 1, '..' and 5.
    if (Peek() == '.' && IsDigit(Peek(1))) {
      isReal = true;
      Advance();
      while (IsDigit(Peek())) Advance();
    }
    // An exponent needs a digit, directly or after a sign. Without one the letter is left for the
    // next token, so "1else" reads as 1 and ELSE.
    if ((Peek() == 'e' || Peek() == 'E') &&
        (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
      isReal = true;
      Advance();
      if (Peek() == '+' || Peek() == '-') Advance();
      while (IsDigit(Peek())) Advance();
    }
    QByteArray digits(data_ + start, pos_ - start);
    if (isReal) {
      bool ok = false;
      tok.RealValue = digits.toDouble(&ok);
      // Refuses what does not convert, NaN (the only value unequal to itself) and infinity, so a
      // literal such as 1E400 is an error.
      if (!ok || tok.RealValue != tok.RealValue || tok.RealValue > 1.7976931348623157e308)
        return Fail("Invalid real constant", tok.Line, tok.Column);
      tok.Kind = ScriptTok::tkReal;
      return true;
    }
    for (char d : digits) {
      uint64_t digit = uint64_t(d - '0');
      // Tests whether v * 10 + digit would pass 9223372036854775807 without computing it. With v =
      // 922337203685477580, digit 7 gives the limit 922337203685477580 and passes, while digit 8
      // gives 922337203685477579 and overflows.
      if (v > (uint64_t(std::numeric_limits<int64_t>::max()) - digit) / 10) overflow = true;
      v = v * 10 + digit;
    }
    if (overflow) return Fail("Integer constant too large", tok.Line, tok.Column);
    tok.Kind = ScriptTok::tkInt;
    tok.IntValue = int64_t(v);
    return true;
  }
  if (c == '\'' || c == '#') {
    // A string literal: quoted parts and #nn character codes, written next to each other.
    tok.Kind = ScriptTok::tkString;
    // Joins parts that touch: 'a'#13'b' becomes one token of three characters. A blank between two
    // parts ends the token.
    for (;;) {
      if (Peek() == '\'') {
        int32_t l = line_, cl = col_;
        Advance();
        for (;;) {
          // A literal cannot run over a line end. The error points at the quote that opened this
          // part.
          if (pos_ >= len_ || Peek() == '\n' || Peek() == '\r')
            return Fail("Unterminated string", l, cl);
          if (Peek() == '\'') {
            // A doubled quote stands for one quote character: 'it''s' gives it's, and '''' gives a
            // single quote.
            if (Peek(1) == '\'') {
              tok.Text.append('\'');
              Advance();
              Advance();
              continue;
            }
            Advance();
            break;
          }
          tok.Text.append(Peek());
          Advance();
        }
      } else if (Peek() == '#') {
        int32_t l = line_, cl = col_;
        Advance();
        uint32_t v = 0;
        if (Peek() == '$') {
          Advance();
          if (!IsHex(Peek())) return Fail("Hexadecimal digit expected", l, cl);
          while (IsHex(Peek())) {
            // Once v reaches 0x10000 further digits are consumed but not added. A long run of
            // digits therefore cannot wrap round to a small code and slip past the range check
            // below.
            if (v < 0x10000) v = (v << 4) | uint32_t(HexValue(Peek()));
            Advance();
          }
        } else {
          if (!IsDigit(Peek())) return Fail("Character code expected after '#'", l, cl);
          while (IsDigit(Peek())) {
            if (v < 0x10000) v = v * 10 + uint32_t(Peek() - '0');
            Advance();
          }
        }
        if (v > 255)
          return Fail("Character code out of range: script strings hold 8-bit characters only", l, cl);
        tok.Text.append(char(v));
      } else {
        break;
      }
    }
    return true;
  }
  auto sym = [&](ScriptTok kind, int n) {
    for (int i = 0; i < n; ++i) Advance();
    tok.Kind = kind;
    return true;
  };
  switch (c) {
    case '+': return sym(ScriptTok::tkPlus, 1);
    case '-': return sym(ScriptTok::tkMinus, 1);
    case '*': return sym(ScriptTok::tkStar, 1);
    case '/': return sym(ScriptTok::tkSlash, 1);
    case '=': return sym(ScriptTok::tkEq, 1);
    // Here and in the cases below the two-character symbols are tried first, otherwise "<=" would
    // be read as '<' and '='.
    case '<':
      if (Peek(1) == '>') return sym(ScriptTok::tkNe, 2);
      if (Peek(1) == '=') return sym(ScriptTok::tkLe, 2);
      return sym(ScriptTok::tkLt, 1);
    case '>':
      if (Peek(1) == '=') return sym(ScriptTok::tkGe, 2);
      return sym(ScriptTok::tkGt, 1);
    case '(': return sym(ScriptTok::tkLParen, 1);
    case ')': return sym(ScriptTok::tkRParen, 1);
    case '[': return sym(ScriptTok::tkLBracket, 1);
    case ']': return sym(ScriptTok::tkRBracket, 1);
    case '.':
      if (Peek(1) == '.') return sym(ScriptTok::tkDotDot, 2);
      if (Peek(1) == ')') return sym(ScriptTok::tkRBracket, 2);
      return sym(ScriptTok::tkDot, 1);
    case ',': return sym(ScriptTok::tkComma, 1);
    case ':':
      if (Peek(1) == '=') return sym(ScriptTok::tkAssign, 2);
      return sym(ScriptTok::tkColon, 1);
    case ';': return sym(ScriptTok::tkSemicolon, 1);
    case '^': return sym(ScriptTok::tkCaret, 1);
    case '@': return sym(ScriptTok::tkAt, 1);
    case '%':
      return Fail("Binary constants ('%') are not supported in scripts", tok.Line, tok.Column);
    case '&':
      return Fail("Octal constants and '&' identifiers are not supported in scripts", tok.Line,
                  tok.Column);
    default:
      break;
  }
  return Fail("Illegal character in script", tok.Line, tok.Column);
}

// Symbols come back with their quotes, keywords without. The parser's Describe and TokQuoted look
// at the first character to decide whether to add them.
const char* ScriptLexer::TokenName(ScriptTok kind) {
  switch (kind) {
    case ScriptTok::tkEnd: return "end of file";
    case ScriptTok::tkIdent: return "identifier";
    case ScriptTok::tkInt: return "integer constant";
    case ScriptTok::tkReal: return "real constant";
    case ScriptTok::tkString: return "string constant";
    case ScriptTok::tkPlus: return "'+'";
    case ScriptTok::tkMinus: return "'-'";
    case ScriptTok::tkStar: return "'*'";
    case ScriptTok::tkSlash: return "'/'";
    case ScriptTok::tkEq: return "'='";
    case ScriptTok::tkNe: return "'<>'";
    case ScriptTok::tkLt: return "'<'";
    case ScriptTok::tkLe: return "'<='";
    case ScriptTok::tkGt: return "'>'";
    case ScriptTok::tkGe: return "'>='";
    case ScriptTok::tkLParen: return "'('";
    case ScriptTok::tkRParen: return "')'";
    case ScriptTok::tkLBracket: return "'['";
    case ScriptTok::tkRBracket: return "']'";
    case ScriptTok::tkDot: return "'.'";
    case ScriptTok::tkDotDot: return "'..'";
    case ScriptTok::tkComma: return "','";
    case ScriptTok::tkColon: return "':'";
    case ScriptTok::tkSemicolon: return "';'";
    case ScriptTok::tkAssign: return "':='";
    case ScriptTok::tkCaret: return "'^'";
    case ScriptTok::tkAt: return "'@'";
    default: break;
  }
  // Keyword kinds are found by scanning the table, so a keyword added there needs no case above.
  for (const Keyword& k : kKeywords)
    if (k.Kind == kind) return k.Word;
  return "token";
}
