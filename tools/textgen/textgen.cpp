// Build-time generator of the UI text units.
//
// Reads one text table (tab-separated: name, English, Portuguese, Spanish, optional flag) and,
// for the second table, the action and feedback catalogues, and writes a header that declares
// every text variable and the setters, and a source file that defines them. The tables are data
// kept in the repository; this program only turns them into C++ so that each text is written
// once. It needs nothing but the C++ standard library, so that a fresh build machine can run it.
//
//   textgen --table language.tsv --unit language --out-h language_texts.h --out-cpp language_texts.cpp
//           [--suffix 1] [--namespace language3D] [--actions actions.tsv --feedback feedback.tsv]

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads the catalogues first, then the table row by row, and builds the header and the source as
// two strings that are written only at the very end, so bad input leaves the old output files
// alone. The catalogues come first because a table row may take their joined text as its value.
// The set of names read so far decides which references a row may make, and the generated setters
// assign in the same order, so a referenced text is dealt with before the text that uses it. Any
// error is thrown as this type and ends in main as one message and exit code 1.
struct Failure {
  std::string message;
};

// Gives messages the form "file:12: what". Being noreturn, it can end a branch that sets no
// values, as the last one of the lead byte test in cLiteral does.
[[noreturn]] void fail(const std::string &file, int line, const std::string &what) {
  throw Failure{file + ":" + std::to_string(line) + ": " + what};
}

// A piece of a value: literal text, or the current value of an earlier text of the table.
struct Piece {
  bool isRef = false;
  std::string text;  // UTF-8 literal, or the referenced name
};
using Value = std::vector<Piece>;  // empty: no value in this language

struct Entry {
  std::string name;
  Value lang[3];  // English, Portuguese, Spanish
  // Kept because a value's UTF-8 is checked only when the output is built, long after its row was
  // read.
  int line = 0;
};

// Keeps empty fields, since a field's place decides its language: "a", two tabs and "b" give three
// fields, the middle one empty. An empty string gives one empty field.
std::vector<std::string> splitTabs(const std::string &s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t p = s.find('\t', start);
    if (p == std::string::npos) {
      out.push_back(s.substr(start));
      return out;
    }
    out.push_back(s.substr(start, p - start));
    start = p + 1;
  }
}

// The name is written unescaped into the generated code as a variable, so only letters, digits and
// underscores pass, after a lower-case l. "lOpen" passes; "l" and "Open" do not.
bool validName(const std::string &n) {
  if (n.size() < 2 || n[0] != 'l') return false;
  for (char c : n)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// Turns a raw field into pieces: "Save ${lFile}\n" becomes the literal "Save ", a reference to
// lFile and a literal line feed. An empty field gives no pieces, which means no value in that
// language.
Value parseValue(const std::string &raw, const std::string &file, int line,
                 const std::set<std::string> &earlier) {
  Value v;
  std::string lit;
  // Empty literals are dropped, so a field that is just "${lFile}" is exactly one piece. Since
  // literals are stored only before a reference or at the end, two literals never stand side by
  // side.
  auto flush = [&] {
    if (!lit.empty()) v.push_back({false, lit});
    lit.clear();
  };
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '\\') {
      if (i + 1 >= raw.size()) fail(file, line, "backslash at the end of a value");
      char e = raw[++i];
      switch (e) {
        case 'r': lit += '\r'; break;
        case 'n': lit += '\n'; break;
        case 't': lit += '\t'; break;
        case 's': lit += ' '; break;
        case '\\': lit += '\\'; break;
        default: fail(file, line, std::string("unknown escape \\") + e);
      }
    } else if (c == '$') {
      if (i + 1 < raw.size() && raw[i + 1] == '$') {
        lit += '$';
        ++i;
      } else if (i + 1 < raw.size() && raw[i + 1] == '{') {
        size_t close = raw.find('}', i + 2);
        if (close == std::string::npos) fail(file, line, "unterminated ${");
        // With the $ at 5 and the closing brace at 12, the name is the 5 characters from 7 on.
        std::string ref = raw.substr(i + 2, close - i - 2);
        // The set holds only the rows above, so a text can refer neither to itself nor to a later
        // one.
        if (!earlier.count(ref))
          fail(file, line, "${" + ref + "} does not name an earlier text of this table");
        // The text before the reference must be stored first, or the pieces would change places.
        flush();
        v.push_back({true, ref});
        // Stops on the brace; the loop's own step moves past it.
        i = close;
      } else {
        fail(file, line, "a lone $ (write $$ for a dollar sign)");
      }
    } else {
      lit += c;
    }
  }
  flush();
  return v;
}

// UTF-8 to a C++ string literal body holding only ASCII (non-ASCII as universal names).
std::string cLiteral(const std::string &utf8, const std::string &file, int line) {
  std::string out;
  char buf[16];
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    uint32_t cp;
    int len;
    if (c < 0x80) { cp = c; len = 1; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
    else fail(file, line, "invalid UTF-8");
    // Must come before the loop below, which reads the following bytes without checking the
    // length.
    if (i + len > utf8.size()) fail(file, line, "truncated UTF-8");
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
      if ((cc & 0xC0) != 0x80) fail(file, line, "invalid UTF-8");
      cp = (cp << 6) | (cc & 0x3F);
    }
    i += len;
    switch (cp) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      // Escaped so that two question marks in a text can never begin a trigraph.
      case '?': out += "\\?"; break;
      default:
        if (cp >= 0x20 && cp < 0x7F) {
          out += static_cast<char>(cp);
        } else if (cp < 0x20 || cp == 0x7F) {
          // Always three octal digits, because an octal escape ends after three: a digit that
          // follows in the text stays a digit. A hexadecimal escape would swallow it.
          std::snprintf(buf, sizeof buf, "\\%03o", static_cast<unsigned>(cp));
          out += buf;
        } else if (cp <= 0xFFFF) {
          std::snprintf(buf, sizeof buf, "\\u%04X", cp);
          out += buf;
        } else {
          std::snprintf(buf, sizeof buf, "\\U%08X", cp);
          out += buf;
        }
    }
  }
  return out;
}

// Binary mode and the dropped carriage return give the same lines for either line ending on every
// platform. Empty lines are kept, so that index + 1 stays the line number for messages.
std::vector<std::string> readLines(const std::string &file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Failure{file + ": cannot open"};
  std::vector<std::string> lines;
  std::string l;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

// Two capitals and two digits, such as AB12. The size is tested first, so the indexing stays in
// range.
bool isCode(const std::string &c) {
  return c.size() == 4 && std::isupper(static_cast<unsigned char>(c[0])) &&
         std::isupper(static_cast<unsigned char>(c[1])) && std::isdigit(static_cast<unsigned char>(c[2])) &&
         std::isdigit(static_cast<unsigned char>(c[3]));
}

// "GROUP - NAME [CODE]" entries joined by commas; feedback entries carry "N:" in front.
std::string readCatalogue(const std::string &file, bool feedback) {
  std::string joined;
  std::set<std::string> codes;
  int n = 0;
  auto lines = readLines(file);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string &l = lines[i];
    int ln = static_cast<int>(i) + 1;
    if (l.empty() || l[0] == '#') continue;
    auto f = splitTabs(l);
    if (f.size() != (feedback ? 4u : 3u)) fail(file, ln, "wrong number of fields");
    const std::string &code = f[0];
    if (!isCode(code)) fail(file, ln, "bad action code " + code);
    if (!codes.insert(code).second) fail(file, ln, "code " + code + " appears twice");
    std::string entry;
    size_t g = 1;
    if (feedback) {
      if (f[1].empty() || f[1].find_first_not_of("0123456789") != std::string::npos)
        fail(file, ln, "bad category index");
      entry = f[1] + ":";
      g = 2;
    }
    const std::string &group = f[g], &name = f[g + 1];
    // Without a hyphen in the group, the first hyphen of an entry is the separator, even when the
    // name holds one.
    if (group.empty() || group.find('-') != std::string::npos) fail(file, ln, "bad group");
    entry += group + " - " + name + " [" + code + "]";
    // Checked on the finished entry, so a comma in any field is caught before it could split the
    // entry in two.
    if (entry.find(',') != std::string::npos) fail(file, ln, "an entry may not hold a comma");
    if (n++) joined += ',';
    joined += entry;
  }
  // An empty result must not get through, because run takes an empty string to mean that no
  // catalogue was given.
  if (n == 0) fail(file, 0, "empty catalogue");
  return joined;
}

// Builds the right-hand side of an assignment. References stay variable names joined by +, so they
// are read when the setter runs, not when the generator does.
std::string valueExpr(const Value &v, const std::string &file, int line) {
  if (v.empty()) return "QString()";
  std::string e;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) e += " + ";
    if (v[i].isRef) e += v[i].text;
    else e += "QStringLiteral(\"" + cLiteral(v[i].text, file, line) + "\")";
  }
  if (v.size() == 1 && v[0].isRef) e = "QString(" + e + ")";
  return e;
}

// Leaves an identical file untouched, so its time stamp stays and a build that goes by time stamps
// does not recompile everything that includes the header.
void writeIfChanged(const std::string &file, const std::string &content) {
  {
    // The inner block closes this reader before the same file is opened for writing.
    std::ifstream in(file, std::ios::binary);
    if (in) {
      std::stringstream ss;
      ss << in.rdbuf();
      if (ss.str() == content) return;
    }
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw Failure{file + ": cannot write"};
  out << content;
  if (!out) throw Failure{file + ": write failed"};
}

int run(int argc, char **argv) {
  std::map<std::string, std::string> opt;
  // Options come in pairs of name and value. A last name without a value is dropped, and a
  // repeated option keeps its last value.
  for (int i = 1; i + 1 < argc; i += 2) opt[argv[i]] = argv[i + 1];
  for (const char *k : {"--table", "--unit", "--out-h", "--out-cpp"})
    if (!opt.count(k)) throw Failure{std::string("missing option ") + k};
  // Indexing the map gives an empty string for an absent option, which here means no suffix and no
  // namespace.
  const std::string table = opt["--table"], unit = opt["--unit"], suffix = opt["--suffix"],
                    ns = opt["--namespace"];

  std::string actions, feedback;
  if (opt.count("--actions")) actions = readCatalogue(opt["--actions"], false);
  if (opt.count("--feedback")) feedback = readCatalogue(opt["--feedback"], true);

  std::vector<Entry> entries;
  std::set<std::string> names;
  auto lines = readLines(table);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string &l = lines[i];
    int ln = static_cast<int>(i) + 1;
    if (l.empty() || l[0] == '#') continue;
    auto f = splitTabs(l);
    if (f.size() < 2 || f.size() > 5) fail(table, ln, "expected 2 to 5 tab-separated fields");
    // Pads short rows, so that the languages and the flag can be read by index; a missing field
    // then counts as empty.
    f.resize(5);
    Entry e;
    e.name = f[0];
    e.line = ln;
    if (!validName(e.name)) fail(table, ln, "bad text name '" + e.name + "'");
    if (names.count(e.name)) fail(table, ln, e.name + " appears twice");
    const std::string &flag = f[4];
    if (!flag.empty() && flag != "en-only" && flag != "no-br" && flag != "no-sp")
      fail(table, ln, "unknown flag " + flag);
    if (f[1].empty()) fail(table, ln, e.name + " has no English value");
    // A flag states that the language is missing on purpose, so a value beside it is a
    // contradiction.
    if ((flag == "en-only" || flag == "no-br") && !f[2].empty())
      fail(table, ln, e.name + " is flagged without a Portuguese value");
    if ((flag == "en-only" || flag == "no-sp") && !f[3].empty())
      fail(table, ln, e.name + " is flagged without a Spanish value");
    for (int k = 0; k < 3; ++k) {
      const std::string &raw = f[1 + k];
      // Only the English column takes a catalogue; in the others the same word is plain text. The
      // catalogue skips parseValue, so a $ or a backslash in it needs no escape.
      if (k == 0 && (raw == "@actions" || raw == "@feedback")) {
        const std::string &cat = raw == "@actions" ? actions : feedback;
        if (cat.empty()) fail(table, ln, raw + " needs the catalogue file");
        e.lang[0] = {Piece{false, cat}};
        continue;
      }
      e.lang[k] = parseValue(raw, table, ln, names);
    }
    // Added only after the values are parsed, which is what stops a text from naming itself, and
    // before the move below empties the entry.
    names.insert(e.name);
    entries.push_back(std::move(e));
  }

  const std::string tableFn = "TextTable_" + unit;
  std::string h;
  h += "// Generated by tools/textgen from " + unit + ".tsv; edit the table, not this file.\n";
  h += "#pragma once\n\n#include <QString>\n#include <span>\n\n#include \"ui/UITextTable.h\"\n\n";
  // The variables are declared outside the namespace; only the functions go inside it.
  for (const auto &e : entries) h += "extern QString " + e.name + ";\n";
  h += "\n";
  if (!ns.empty()) h += "namespace " + ns + " {\n\n";
  h += "// Assign every text that has a value in the language, in table order.\n";
  h += "void pSetEnglish" + suffix + "();\nvoid pSetPortugues" + suffix + "();\nvoid pSetSpanish" + suffix + "();\n\n";
  h += "// Every text of the table, in table order.\n";
  h += "std::span<const TUITextEntry> " + tableFn + "();\n";
  if (!ns.empty()) h += "\n}  // namespace " + ns + "\n";

  std::string c;
  c += "// Generated by tools/textgen from " + unit + ".tsv; edit the table, not this file.\n";
  // The include path comes from the unit name and not from --out-h, so the two options have to
  // agree.
  c += "#include \"ui/" + unit + "_texts.h\"\n\n";
  for (const auto &e : entries) c += "QString " + e.name + ";\n";
  c += "\n";
  if (!ns.empty()) c += "namespace " + ns + " {\n\n";
  const char *setters[3] = {"pSetEnglish", "pSetPortugues", "pSetSpanish"};
  for (int k = 0; k < 3; ++k) {
    c += "void " + std::string(setters[k]) + suffix + "() {\n";
    // A text without a value in this language gets no assignment and keeps what an earlier setter
    // gave it.
    for (const auto &e : entries)
      if (!e.lang[k].empty()) c += "  " + e.name + " = " + valueExpr(e.lang[k], table, e.line) + ";\n";
    c += "}\n\n";
  }
  // The plain texts' values per language, for readers that need a text of another language than
  // the one applied (declared by hand where it is used: the header stays as it is).
  const std::string inFn = "TextInLanguage" + suffix;
  c += "// The value a plain text (no reference to another) has in language 0 English, 1 Portuguese or\n"
       "// 2 Spanish, without applying the language; a language without a value of its own gives the\n"
       "// English one. Empty for other texts.\n";
  c += "QString " + inFn + "(const QString *text, int language);\n";
  c += "QString " + inFn + "(const QString *text, int language) {\n";
  c += "  struct TRow {\n    const QString *text;\n    const char16_t *values[3];\n  };\n";
  c += "  static const TRow rows[] = {\n";
  for (const auto &e : entries) {
    // A single reference in any of the three languages keeps the text out of the lookup, even for
    // the languages where it is plain, since its value depends on another variable.
    bool plain = true;
    for (int k = 0; k < 3; ++k)
      plain = plain && e.lang[k].size() <= 1 && (e.lang[k].empty() || !e.lang[k][0].isRef);
    if (!plain || e.lang[0].empty()) continue;
    c += "      {&" + e.name + ", {";
    for (int k = 0; k < 3; ++k) {
      if (k) c += ", ";
      // A null pointer marks a language without its own value; the generated lookup then falls
      // back to the English one, which each row has.
      c += e.lang[k].empty() ? std::string("nullptr") : "u\"" + cLiteral(e.lang[k][0].text, table, e.line) + "\"";
    }
    c += "}},\n";
  }
  c += "  };\n";
  c += "  if (language < 0 || language > 2)\n    return QString();\n";
  // The lookup compares addresses, so the caller must pass the text variable itself; a copy with
  // the same content finds nothing.
  c += "  for (const TRow &r : rows)\n    if (r.text == text)\n"
       "      return QString::fromUtf16(r.values[language] ? r.values[language] : r.values[0]);\n";
  c += "  return QString();\n}\n\n";
  c += "std::span<const TUITextEntry> " + tableFn + "() {\n  static const TUITextEntry entries[] = {\n";
  // The two booleans tell whether the text has a Portuguese and a Spanish value of its own.
  for (const auto &e : entries)
    c += "      {\"" + e.name + "\", &" + e.name + ", " + (e.lang[1].empty() ? "false" : "true") + ", " +
         (e.lang[2].empty() ? "false" : "true") + "},\n";
  c += "  };\n  return entries;\n}\n";
  if (!ns.empty()) c += "\n}  // namespace " + ns + "\n";

  // Everything that can fail on the input is over by now; from here on only writing can fail.
  writeIfChanged(opt["--out-h"], h);
  writeIfChanged(opt["--out-cpp"], c);
  return 0;
}

}  // namespace

// The non-zero exit code lets the calling build stop on a bad table.
int main(int argc, char **argv) {
  try {
    return run(argc, argv);
  } catch (const Failure &f) {
    std::cerr << "textgen: " << f.message << "\n";
    return 1;
  }
}
