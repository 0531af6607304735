/*
 * Checks number conversion, list text, code page, color and random helpers against fixed expected
 * results. Most cases walk a table of inputs and print the failing input, so a new rule is usually
 * added as a row. The rows use EXPECT, so one wrong row does not hide the rest. The cases share no
 * objects, but one changes the process-wide numeric locale and has to put it back before it ends.
 */
#include "platform/CodePage.h"
#include "platform/CommaText.h"
#include "platform/Random.h"
#include "platform/Rtl.h"
#include "platform/RtlChecked.h"
#include "platform/WinColor.h"

#include <gtest/gtest.h>
#include <clocale>
#include <limits>

TEST(Rtl, RoundHalfToEvenAndTruncTowardZero) {
  struct Case { double v; int64_t round, trunc; };
  // Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and the negative rows mirror them.
  // Truncation drops the fraction, so -1.7 gives -1.
  const Case cases[] = {{2.5, 2, 2}, {3.5, 4, 3}, {-2.5, -2, -2}, {-3.5, -4, -3},
                        {0.49, 0, 0}, {1.51, 2, 1}, {-1.7, -2, -1}, {127.5, 128, 127}};
  for (const auto &c : cases) {
    EXPECT_EQ(Round(c.v), c.round) << c.v;
    EXPECT_EQ(Trunc(c.v), c.trunc) << c.v;
  }
  // The quotient -3.5 is cut toward zero; rounding down would give -4.
  EXPECT_EQ(IntDiv(-7, 2), -3);
}

TEST(Rtl, TruncClampsWhatNoFieldCanHold) {
  // Numbers read from files reach fixed-size fields: NaN is 0, anything beyond a field's range is
  // its nearest limit, and the limits themselves pass through.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case { double v; int64_t i64; int32_t i32; int16_t i16; uint8_t u8; };
  // The fraction goes before the range is judged: 2147483647.9 still fits 32 bits as 2147483647,
  // while 2147483648.0 is clamped there and kept in 64 bits. 9223372036854775808.0 is one above
  // INT64_MAX, where a plain cast would be undefined.
  const Case cases[] = {
      {nan, 0, 0, 0, 0},
      {1e30, INT64_MAX, INT32_MAX, INT16_MAX, 255},
      {-1e30, INT64_MIN, INT32_MIN, INT16_MIN, 0},
      {inf, INT64_MAX, INT32_MAX, INT16_MAX, 255},
      {-inf, INT64_MIN, INT32_MIN, INT16_MIN, 0},
      {9223372036854775808.0, INT64_MAX, INT32_MAX, INT16_MAX, 255},
      {2147483647.9, 2147483647, INT32_MAX, INT16_MAX, 255},
      {2147483648.0, 2147483648LL, INT32_MAX, INT16_MAX, 255},
      {-2147483648.9, -2147483648LL, INT32_MIN, INT16_MIN, 0},
      {32767.5, 32767, 32767, 32767, 255},
      {-32769.0, -32769, -32769, INT16_MIN, 0},
      {255.9, 255, 255, 255, 255},
      {-0.9, 0, 0, 0, 0},
      {-1.5, -1, -1, -1, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(Trunc(c.v), c.i64);
    EXPECT_EQ(TruncTo<int64_t>(c.v), c.i64);
    EXPECT_EQ(TruncTo<int32_t>(c.v), c.i32);
    EXPECT_EQ(TruncTo<int16_t>(c.v), c.i16);
    EXPECT_EQ(TruncTo<uint8_t>(c.v), c.u8);
  }
}

TEST(Rtl, StrToIntAcceptsWhatTheStoredFormatsHold) {
  struct Case { const char *text; bool ok; int32_t value; };
  // Leading blanks are accepted, trailing ones are not. Hex digits fill the 32 bits, so $FFFFFFFF
  // reads as -1, whereas decimal 2147483648 is refused as out of range.
  const Case cases[] = {
      {"42", true, 42},        {"  42", true, 42},     {"42 ", false, 0},    {"-7", true, -7},
      {"+5", true, 5},         {"$FF", true, 255},     {"$ff", true, 255},   {"0x10", true, 16},
      {"$FFFFFFFF", true, -1}, {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN}, {"2147483648", false, 0}, {"", false, 0},
      {"4.2", false, 0},       {"abc", false, 0},      {"-", false, 0},      {"$", false, 0},
      {"1e3", false, 0}};
  for (const auto &c : cases) {
    int32_t v = 0;
    EXPECT_EQ(TryStrToInt(QString::fromLatin1(c.text), v), c.ok) << c.text;
    // The 0 in a refused row is only a filler; what the call leaves in v on failure is not
    // checked.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  EXPECT_THROW(StrToInt("x"), EConvertError);
  EXPECT_EQ(StrToIntDef("x", 9), 9);
}

TEST(Rtl, StrToInt64TakesTheWholeRange) {
  struct Case { const char *text; bool ok; int64_t value; };
  // The same rules at 64 bits: sixteen F digits give -1, and a seventeenth significant digit is
  // refused.
  const Case cases[] = {
      {"4294901760", true, 4294901760LL}, {" -65536", true, -65536},
      {"9223372036854775807", true, INT64_MAX}, {"-9223372036854775808", true, INT64_MIN},
      {"9223372036854775808", false, 0}, {"99999999999999999999", false, 0},
      {"$FFFFFFFFFFFFFFFF", true, -1},   {"$1FFFFFFFFFFFFFFFF", false, 0},
      {"0x10", true, 16},                {"", false, 0}, {"12 ", false, 0}, {"1.5", false, 0}};
  for (const auto &c : cases) {
    int64_t v = 0;
    EXPECT_EQ(TryStrToInt64(QString::fromLatin1(c.text), v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(Rtl, FloatTextIsShortestFifteenDigitsWithPoint) {
  struct Case { double v; const char *text; };
  // Fifteen significant digits are kept, so a third ends after fifteen threes. 999999999999999 is
  // still written plainly, but 1E15 would need a sixteenth digit and takes an exponent. On the
  // small side 0.00001 stays plain and 1.5E-6 does not.
  const Case cases[] = {{2, "2"},           {0.1, "0.1"},         {0.5, "0.5"},
                        {-1.25, "-1.25"},   {1.0 / 3, "0.333333333333333"},
                        {123456.789, "123456.789"}, {1e20, "1E20"}, {1.5e-6, "1.5E-6"},
                        {0.00001, "0.00001"}, {100, "100"},      {0, "0"},
                        {999999999999999.0, "999999999999999"}, {1e15, "1E15"}};
  for (const auto &c : cases)
    EXPECT_EQ(FloatToStrXml(c.v), QString::fromLatin1(c.text)) << c.text;
}

TEST(Rtl, FloatTextReadsEitherSeparatorUnderAnyLocale) {
  // A locale whose decimal separator is "," must not change what files say.
  const char *old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite the text its pointer refers to.
  const std::string saved = old ? old : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  struct Case { const char *text; bool ok; double v; };
  // Either separator may mark the decimals, but both together are refused, so there is no digit
  // grouping. Blanks are accepted on both sides here, unlike in the integer readers.
  const Case cases[] = {{"1.5", true, 1.5}, {"1,5", true, 1.5}, {"1.234,5", false, 0},
                        {"-0.25", true, -0.25}, {"1E20", true, 1e20}, {"abc", false, 0},
                        {"", false, 0}, {" 2 ", true, 2}, {"1.", true, 1}};
  for (const auto &c : cases) {
    double v = 0;
    EXPECT_EQ(TryXmlToFloat(QString::fromLatin1(c.text), v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.v) << c.text;
    }
  }
  EXPECT_EQ(FloatToStrXml(0.5), "0.5");
  // The locale belongs to the whole process, so later cases would inherit it. No check above
  // returns early, so this line is reached after a failed one too.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(CommaText, ReadsItemsAsStoredListsNeedThem) {
  struct Case { const char *text; QStringList items; };
  // Within quotes a doubled quote stands for one. Empty text is a list without items, while a
  // quoted empty text is a list with one empty item.
  const Case cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"a b,c", {"a", "b", "c"}},                  // blanks separate too
      {"\"a b\",c", {"a b", "c"}},                 // quoted blanks stay
      {"\"a,b\",\"say \"\"hi\"\"\"", {"a,b", "say \"hi\""}},
      {"a,,b", {"a", "", "b"}},                    // empty item
      {"a,", {"a", ""}},                           // trailing delimiter adds an empty item
      {"  a , b ", {"a", "b"}},
      {"", {}},
      {"\"\"", {""}},
      {"\"unclosed", {"unclosed"}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CommaTextToList(QString::fromLatin1(c.text)), c.items) << c.text;
}

TEST(CommaText, WritesAndReadsBack) {
  const QStringList lists[] = {{"a", "b"}, {"a b", "c,d", "e\"f"}, {""}, {"x", "", "y"}, {}};
  for (const auto &items : lists)
    EXPECT_EQ(CommaTextToList(ListToCommaText(items)), items) << ListToCommaText(items).toStdString();
  EXPECT_EQ(ListToCommaText({"a b", "c"}), "\"a b\",c");
  // The quotes are needed here: written as nothing, the single empty item would read back as an
  // empty list.
  EXPECT_EQ(ListToCommaText({""}), "\"\"");
}

TEST(CodePage, Windows1252BothWays) {
  // The euro sign is byte 0x80 in this code page; a character it lacks becomes a question mark.
  EXPECT_EQ(ToCodePage1252(QString::fromUtf8("a\u20ACé\u4E2D")), QByteArray("a\x80\xE9?"));
  EXPECT_EQ(FromCodePage1252(QByteArray("\x80\x93\xE9")), QString::fromUtf8("\u20AC\u201Cé"));
  // This character takes two UTF-16 units but must give one question mark, not two.
  EXPECT_EQ(ToCodePage1252(QString::fromUtf8("\U0001F600")), QByteArray("?"));
}

TEST(WinColor, RedInTheLowByte) {
  // Red 0x12 lands in the lowest byte and blue 0x56 in the highest, the reverse of the usual
  // RRGGBB order.
  EXPECT_EQ(RGBColor(0x12, 0x34, 0x56), 0x563412);
  EXPECT_EQ(ColorToQColor(0x0000FF), QColor(255, 0, 0));
  EXPECT_EQ(QColorToColor(QColor(0, 0, 255)), 0xFF0000);
  EXPECT_EQ(RgbToColor(ColorToRgb(0x563412)), 0x563412);
}

TEST(RandomGenerator, SeededSequenceRepeatsAndStaysInRange) {
  TRandomGenerator a(1234), b(1234);
  for (int i = 0; i < 1000; ++i) {
    const int32_t v = a.Random(10);
    // Both generators draw once per round, which keeps them in step; an extra draw from either
    // would break the comparison.
    EXPECT_EQ(v, b.Random(10));
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 10);
  }
  // An upper bound of 0 leaves no value below it, and the answer is 0.
  EXPECT_EQ(a.Random(0), 0);
}

TEST(RandomGenerator, AFixedRandomizeReseedsWithTheFixedSeed) {
  TRandomGenerator g(5);
  g.FixRandomize(77);
  g.Randomize();
  EXPECT_EQ(g.Seed(), 77u);
  g.UnfixRandomize();
  g.Randomize();
  // This draw moves the generator on, so the last check shows that the fixed seed restarts the
  // sequence: the next draw must equal the first one of a new generator seeded with 77.
  g.Random(10);
  TRandomGenerator fixed(77);
  g.FixRandomize(77);
  g.Randomize();
  EXPECT_EQ(g.Random(1000), fixed.Random(1000));
}
