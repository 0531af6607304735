// The typed parameters of the LED effects and the parameter text.
#include "ledfx/engine/SuperFastEffectParameter.h"
#include "platform/WinColor.h"

#include <gtest/gtest.h>

namespace {

// Each row declares one parameter whose text is set to "old" and then passes a value to SetValue.
// A refused value therefore shows up as "old" left in place, and an accepted one as its converted
// text. The return value and the text are checked separately because one of the accepted rows
// changes nothing.
TEST(SuperFastEffectParameters, SetValueConvertsByKind) {
  struct Case {
    TSuperFastEffectValueType kind;
    const char *range;
    TSuperFastValue value;
    bool ok;
    const char *stored; // the text after the call; "old" is the text before
  };
  // Integers, hidden ones included, are held to "min,max", so 150 in "1,100" becomes 100 and -5
  // becomes 1, while an empty range sets no limits. A list option is not held to its entries: 7
  // stays 7 with only "A,B" to choose from. "$10" is read as hexadecimal, and 1 << 40 must come
  // through without being cut to 32 bits. A colour given as an integer has red in its lowest byte,
  // so 255 is "255,0,0". An empty text clears a free text but leaves a font name as it was, and
  // both calls report success.
  const Case cases[] = {
      {evtInteger, "1,100", int32_t(150), true, "100"},
      {evtInteger, "1,100", int32_t(-5), true, "1"},
      {evtInteger, "", int32_t(-5), true, "-5"},
      {evtInteger, "1,100", QStringLiteral("42"), true, "42"},
      {evtInteger, "1,100", QStringLiteral("$10"), true, "16"},
      {evtInteger, "", int64_t(1) << 40, true, "1099511627776"},
      {evtInteger, "1,100", QStringLiteral("abc"), false, "old"},
      {evtInteger, "1,100", QStringLiteral("1.5"), false, "old"},
      {evtHiddenInteger, "0,10", int32_t(11), true, "10"},
      {evtInteger, "1,100", true, true, "1"},
      {evtListOption, "A,B", int32_t(7), true, "7"},
      {evtListOption, "A,B", QStringLiteral("x"), false, "old"},
      {evtBoolean, "", QStringLiteral("TRUE"), true, "true"},
      {evtBoolean, "", QStringLiteral("false"), true, "false"},
      {evtBoolean, "", QStringLiteral("0"), true, "false"},
      {evtBoolean, "", int32_t(2), true, "true"},
      {evtBoolean, "", QStringLiteral("maybe"), false, "old"},
      {evtColor, "", int32_t(255), true, "255,0,0"},
      {evtColor, "", int32_t(RGBColor(1, 2, 3)), true, "1,2,3"},
      {evtColor, "", QStringLiteral("0,128,255"), true, "0,128,255"},
      {evtFreeText, "20", TAnsiText{"caf\xe9"}, true, "caf\u00e9"},
      {evtFreeText, "20", TAnsiText{""}, true, ""},
      {evtFontName, "", TAnsiText{""}, true, "old"},
      {evtComplexColor, "", QStringLiteral("a\"b"), true, "a\"b"},
  };
  for (const Case &c : cases) {
    TSuperFastEffectParameters list;
    TSuperFastEffectParameter *p = list.AddParameter(QStringLiteral("P"), c.kind, QString::fromLatin1(c.range), true);
    p->Value = QStringLiteral("old");
    EXPECT_EQ(list.SetValue(QStringLiteral("P"), c.value), c.ok) << c.stored;
    // The expected text is decoded as UTF-8, since the accented letter takes two bytes there,
    // whereas the ANSI input of that row holds it as the single byte 0xE9.
    EXPECT_EQ(p->Value, QString::fromUtf8(c.stored)) << int(c.kind) << " " << c.stored;
  }
  TSuperFastEffectParameters list;
  // An unknown name also yields true, so the result tells a caller only that no conversion failed,
  // not that a parameter was changed.
  EXPECT_TRUE(list.SetValue(QStringLiteral("absent"), int32_t(1)));
}

// The stored text is parsed when it is read, so a getter must give a usable default for whatever
// text it finds, however it got there.
TEST(SuperFastEffectParameters, GettersNeverFail) {
  struct Case {
    const char *value;
    TColor32 color;
    TScreenArea area;
  };
  // The number of comma-separated parts decides which getter accepts the text: three for a colour,
  // four for an area. Any other count in these rows gives black or an all-zero area. Within the
  // right count each bad part falls back alone: "x,2,3" keeps 2 and 3, and "a,b,c,d" becomes
  // 0,0,20,20. A colour part keeps its low byte, so 300 reads as 300 - 256 = 44.
  const Case cases[] = {
      {"255,0", clBlack32, {}},
      {"300,0,0", Color32(44, 0, 0), {}},
      {"10,20,30", Color32(10, 20, 30), {}},
      {"x,2,3", Color32(0, 2, 3), {}},
      {"10,20,30,40", clBlack32, {10, 20, 30, 40}},
      {"a,b,c,d", clBlack32, {0, 0, 20, 20}},
      {"", clBlack32, {}},
  };
  for (const Case &c : cases) {
    TSuperFastEffectParameter p(QStringLiteral("P"), evtColor, QString(), true);
    p.Value = QString::fromLatin1(c.value);
    EXPECT_EQ(p.GetColorValue(), c.color) << c.value;
    EXPECT_EQ(p.GetScreenArea(), c.area) << c.value;
  }
  TSuperFastEffectParameter b(QStringLiteral("B"), evtBoolean, QString(), true);
  // Only the exact lower-case "true" reads as true. SetValue turns "TRUE" into "true", but text
  // written straight into Value skips that step.
  b.Value = QStringLiteral("True");
  EXPECT_FALSE(b.GetBooleanValue());
  b.Value = QStringLiteral("true");
  EXPECT_TRUE(b.GetBooleanValue());
  // A range that cannot be parsed reads as 0 to 100.
  TSuperFastEffectParameter r(QStringLiteral("R"), evtInteger, QStringLiteral("x"), true);
  EXPECT_EQ(r.GetRangeMin(), 0);
  EXPECT_EQ(r.GetRangeMax(), 100);
  r.ValueRange = QStringLiteral("-3,7");
  EXPECT_EQ(r.GetRangeMin(), -3);
  EXPECT_EQ(r.GetRangeMax(), 7);
  // The whole text has to be a number; "12x" gives 0, not the leading 12.
  r.Value = QStringLiteral("12x");
  EXPECT_EQ(r.GetIntegerValue(), 0);
  // The second argument is itself text to be parsed and is used when the first is no number; if
  // both fail the result is 0.
  EXPECT_EQ(safeInt(QStringLiteral("x"), QStringLiteral("y")), 0);
  EXPECT_EQ(safeInt(QStringLiteral("x"), QStringLiteral("9")), 9);
  EXPECT_EQ(RemoveReservedChars(QStringLiteral("<a>\"=b")), QStringLiteral("[a]'-b"));

  // A missing name gives false, 0, black, an all-zero area or empty text, so callers of these
  // getters need not look the parameter up first.
  TSuperFastEffectParameters list;
  EXPECT_FALSE(list.GetBooleanValue(QStringLiteral("none")));
  EXPECT_EQ(list.GetIntegerValue(QStringLiteral("none")), 0);
  EXPECT_EQ(list.GetColorValue(QStringLiteral("none")), clBlack32);
  EXPECT_EQ(list.GetScreenArea(QStringLiteral("none")), TScreenArea{});
  EXPECT_TRUE(list.GetFreeTextValue(QStringLiteral("none")).isEmpty());
  // The list's text getters give the stored text; the parameter's own replace reserved characters.
  list.AddParameter(QStringLiteral("T"), evtFreeText, QString(), true)->Value = QStringLiteral("a<b");
  EXPECT_EQ(list.GetFreeTextValue(QStringLiteral("T")), QStringLiteral("a<b"));
  EXPECT_EQ(list.GetParameter(QStringLiteral("T"))->GetFreeTextValue(), QStringLiteral("a[b"));
  EXPECT_EQ(list.GetParameter(QStringLiteral("t")), nullptr); // names are case-sensitive
}

// A second declaration replaces the first, range included, and takes the last place. Positions
// shift as a result: "Other" moves from index 1 to index 0, so an index kept from before no longer
// names the same parameter.
TEST(SuperFastEffectParameters, DeclaringANameAgainMovesItToTheEnd) {
  TSuperFastEffectParameters list;
  list.AddParameter(QStringLiteral("Color source"), evtListOption, QStringLiteral("a"), true);
  list.AddParameter(QStringLiteral("Other"), evtInteger, QString(), true);
  list.AddParameter(QStringLiteral("Color source"), evtListOption, QStringLiteral("b"), false);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0)->Name, QStringLiteral("Other"));
  EXPECT_EQ(list.Items(1)->Name, QStringLiteral("Color source"));
  EXPECT_EQ(list.Items(1)->ValueRange, QStringLiteral("b"));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(SuperFastEffectParameterText, ItemsArePrefixedQuotedAndReadBack) {
  struct Read {
    QString name, value;
  };
  const auto read = [](const QString &prefix, const QString &text) {
    std::vector<Read> out;
    ForEachSuperFastParameterItem(prefix, text, [&](const QString &n, const QString &v) { out.push_back({n, v}); });
    return out;
  };
  // Only the items of the prefix, the prefix taken off.
  auto items = read(QStringLiteral("R"), QStringLiteral("\"LPosResWidth=10\",\"RPosResWidth=20\""));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].name, QStringLiteral("PosResWidth"));
  EXPECT_EQ(items[0].value, QStringLiteral("20"));
  // Everything after the first "=" is the value; an item without "=" has an empty key.
  items = read(QString(), QStringLiteral("\"Text=a=b\",loose"));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].value, QStringLiteral("a=b"));
  EXPECT_EQ(items[1].name, QString());
  EXPECT_EQ(items[1].value, QStringLiteral("loose"));

  // Mended: a quote inside a value is doubled when written, so the item and those after it
  // survive; values without quotes are written as before.
  const QString values[] = {QStringLiteral("say \"hi\", then go"), QStringLiteral("\""), QStringLiteral("a,b c"),
                            QStringLiteral("")};
  // Each value is written, followed by a second item, and the pair is read back. The second item
  // shows whether the first one ended where it should: a lone quote that was not doubled would
  // upset the quoting, and the comma between the items could be taken as part of the value.
  for (const QString &v : values) {
    const QString text = SuperFastParameterItem(QStringLiteral("L"), QStringLiteral("Text"), v) + u',' +
                         SuperFastParameterItem(QStringLiteral("L"), QStringLiteral("After"), QStringLiteral("1"));
    items = read(QStringLiteral("L"), text);
    ASSERT_EQ(items.size(), 2u) << text.toStdString();
    EXPECT_EQ(items[0].value, v);
    EXPECT_EQ(items[1].name, QStringLiteral("After"));
  }
  EXPECT_EQ(SuperFastParameterItem(QStringLiteral("L"), QStringLiteral("Count"), QStringLiteral("3")),
            QStringLiteral("\"LCount=3\""));
}

} // namespace
