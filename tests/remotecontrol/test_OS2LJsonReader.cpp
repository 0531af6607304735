// The OS2L JSON reader: keys and scalars in document order, and what a DJ program (or anyone on
// the network) may send that is not JSON.
#include <gtest/gtest.h>

#include <QStringList>

#include "remote/OS2LCommands.h"
#include "remote/OS2LJsonReader.h"

namespace {

// Turns the reader's tokens into short strings so that a table row can compare kind, text and
// order in one step. The prefixes keep a key apart from a string with the same text, and a string
// "true" from the literal. Numbers are written again from the parsed value, so -2.5e1 shows up as
// n:-25.
QStringList Tokens(const QByteArray &text, bool *ok = nullptr) {
  std::vector<TOS2LJsonToken> tokens;
  const bool read = ReadOS2LJson(text, tokens);
  if (ok)
    *ok = read;
  QStringList out;
  for (const TOS2LJsonToken &t : tokens) {
    // A token kind without a case here would add nothing to the list, so a new kind needs its own
    // line before a test can see it.
    switch (t.Kind) {
    case ojtKey: out << QStringLiteral("k:") + t.Text; break;
    case ojtString: out << QStringLiteral("s:") + t.Text; break;
    case ojtNumber: out << QStringLiteral("n:%1").arg(t.Number); break;
    case ojtTrue: out << QStringLiteral("true"); break;
    case ojtFalse: out << QStringLiteral("false"); break;
    case ojtNull: out << QStringLiteral("null"); break;
    }
  }
  return out;
}

TEST(OS2LJsonReader, TokensInDocumentOrder) {
  struct Case {
    QByteArray text;
    QStringList tokens;
  };
  const Case cases[] = {
      {R"({"evt":"btn","name":"Go","state":"on"})", {"k:evt", "s:btn", "k:name", "s:Go", "k:state", "s:on"}},
      {R"({"z":1,"a":2})", {"k:z", "n:1", "k:a", "n:2"}},  // not sorted by key
      {R"({"name":"A","name":"B"})", {"k:name", "s:A", "k:name", "s:B"}},  // repeated keys both seen
      {R"( { "x" : [ 1 , -2.5e1 , true , false , null , { } ] } )",
       {"k:x", "n:1", "n:-25", "true", "false", "null"}},
      {R"({"s":"a\"b\\c\/\n\u0041"})", {"k:s", "s:a\"b\\c/\nA"}},
      {"{\"s\":\"\xe9\"}", {"k:s", QStringLiteral("s:\u00e9")}},  // one character per byte
  };
  for (const Case &c : cases) {
    bool ok = false;
    EXPECT_EQ(Tokens(c.text, &ok), c.tokens) << c.text.toStdString();
    // Checked apart from the tokens, because a read that fails also leaves an empty list.
    EXPECT_TRUE(ok) << c.text.toStdString();
  }
}

TEST(OS2LJsonReader, MalformedTextsGiveNoTokensAndAMessage) {
  // Nested one level deeper than the limit but otherwise well formed, so that only the depth can
  // be the reason to refuse it. With a limit of 2 it would be {"a":{"a":{"a":1}}}.
  QByteArray deep;
  for (int i = 0; i < OS2L_JSON_MAX_DEPTH + 1; ++i)
    deep += "{\"a\":";
  deep += "1";
  for (int i = 0; i < OS2L_JSON_MAX_DEPTH + 1; ++i)
    deep += "}";
  const QByteArray cases[] = {
      "{",        R"({"a":1)",    R"({"a":1}})", R"({"a" 1})", R"({"a":1,})", R"({a:1})",     R"({"a":01})",
      R"({"a":.5})", R"({"a":1.})", R"({"a":tru})", R"({"a":"x)", "{\"a\":\"\x01\"}", R"({"a":"\x"})",
      R"({"a":"\u12"})", R"([1,2)", R"({"a":[}])", deep, "",
  };
  for (const QByteArray &text : cases) {
    // Starts with one token in it, so the empty check below proves that a failed read clears what
    // the caller passed in.
    std::vector<TOS2LJsonToken> tokens{TOS2LJsonToken{}};
    QString error;
    EXPECT_FALSE(ReadOS2LJson(text, tokens, &error)) << text.toStdString();
    EXPECT_TRUE(tokens.empty()) << text.toStdString();
    EXPECT_FALSE(error.isEmpty()) << text.toStdString();
  }
}

TEST(OS2LJsonReader, TheLastKeySeenDecides) {
  struct Case {
    QByteArray line;
    TOS2LParseResult result;
    const char *evt, *name;
    double bpm;
  };
  // Nesting is not looked at: the 90 inside x and y counts as the beat's tempo. In "name":{"a":1}
  // the last key before the value is a, so the name stays empty. A missing bpm leaves 120. The
  // 300-character name is valid JSON and therefore ignored, not malformed.
  const Case cases[] = {
      {R"({"name":"A","evt":"btn","name":"B"})", oprParsed, "BTN", "B", 120.0},
      {R"({"evt":"beat","bpm":100,"bpm":128})", oprParsed, "BEAT", "", 128.0},
      {R"({"evt":"beat","x":{"y":[1,{"bpm":90}]}})", oprParsed, "BEAT", "", 90.0},
      {R"({"evt":"beat","bpm":[70]})", oprParsed, "BEAT", "", 70.0},
      {R"({"evt":"btn","name":{"a":1}})", oprParsed, "BTN", "", 120.0},
      {R"({"evt":"btn","name":"a"}{"x":1})", oprMalformed, "", "", 120.0},
      {R"({"evt":"btn","name":"a",{}})", oprMalformed, "", "", 120.0},
      {QByteArray("{\"evt\":\"btn\",\"name\":\"") + QByteArray(300, 'x') + "\"}", oprIgnored, "", "", 120.0},
  };
  for (const Case &c : cases) {
    TOS2LEvent event;
    EXPECT_EQ(ParseOS2LLine(c.line, event), c.result) << c.line.toStdString();
    // The other results promise nothing about the event, so the remaining columns of those rows
    // are only fillers.
    if (c.result != oprParsed)
      continue;
    EXPECT_EQ(event.Evt, QLatin1String(c.evt)) << c.line.toStdString();
    EXPECT_EQ(event.Name, QLatin1String(c.name)) << c.line.toStdString();
    EXPECT_DOUBLE_EQ(event.BPM, c.bpm) << c.line.toStdString();
  }
}

}  // namespace
