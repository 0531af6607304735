/*
 * Checks shared DMX helpers by their results: name cleaning, hexadecimal level texts, number and
 * time formats, dimming, hint wrapping, file listing and starting a program. Many tests run a
 * table of inputs and expected values through one function. Where the decimal separator matters,
 * TScopedLocale changes Qt's default locale, which the whole process shares, and puts it back when
 * its scope ends. The last two tests work on real files in a temporary folder, and the very last
 * starts programs by absolute Unix paths.
 */
#include "common/ChildProcesses.h"
#include "model/DMXPublic.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Switches the default locale for one test and restores it afterwards.
class TScopedLocale {
public:
  // FPrevious is initialised before the body runs, so it holds the default that was in force
  // before setDefault replaces it.
  explicit TScopedLocale(const QLocale &locale) : FPrevious(QLocale()) { QLocale::setDefault(locale); }
  ~TScopedLocale() { QLocale::setDefault(FPrevious); }

private:
  QLocale FPrevious;
};

const QLocale commaLocale(QLocale::German, QLocale::Germany);
const QLocale pointLocale(QLocale::English, QLocale::UnitedStates);

} // namespace

TEST(DMXPublic, StartValues) {
  EXPECT_EQ(CLOCK_TIME.load(), 40);
  EXPECT_FALSE(doingBaseTime.load());
  EXPECT_TRUE(doingBaseTime.is_always_lock_free);
  EXPECT_EQ(sizeof(TRGBTripleArray), size_t(PixelCountMax) * 3);
}

// In these rows both cleaners swap one character for one underscore, so the é and the hyphen of
// "Café-2" give two. clear keeps blanks and brackets, clearspaces replaces them too, and
// validateComponentName also puts "fix" before a leading digit. An empty name stays empty.
TEST(DMXPublic, NameCleaning) {
  struct Case {
    QString in, clear, clearspaces, component;
  };
  const Case cases[] = {
      {"Scene #1", "Scene _1", "Scene__1", "Scene__1"},
      {"My Spot", "My Spot", "My_Spot", "My_Spot"},
      {"1st", "1st", "1st", "fix1st"},
      {"a b", "a b", "a_b", "a_b"},
      {"", "", "", ""},
      {"(Wash)", "(Wash)", "_Wash_", "_Wash_"},
      {QString::fromUtf8("Café-2"), "Caf__2", "Caf__2", "Caf__2"},
      {"_x", "_x", "_x", "_x"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.in.toStdString());
    EXPECT_EQ(clear(c.in), c.clear);
    EXPECT_EQ(clearspaces(c.in), c.clearspaces);
    EXPECT_EQ(validateComponentName(c.in), c.component);
  }
}

// The number handed back is one less than the digits at the end, so "Spot12" gives 11 and "Spot0"
// gives -1. Without digits, or with nothing but digits, it is 0 and the text stays whole. With
// keep false, blanks and underscores at the ends go: "_12_" becomes "12", which is then all
// digits.
TEST(DMXPublic, GetPrefixInString) {
  struct Case {
    QString in;
    bool keep;
    QString prefix;
    int number;
  };
  const Case cases[] = {
      {"Spot12", true, "Spot", 11},
      {"Wash 7", true, "Wash ", 6},
      {"Spot_3", true, "Spot_", 2},
      {"Spot_3", false, "Spot", 2},
      {"  Spot_3 ", false, "Spot", 2},
      {"123", true, "123", 0},
      {"", true, "", 0},
      {"Spot", true, "Spot", 0},
      {"Spot0", true, "Spot", -1},
      {"Spot007", true, "Spot", 6},
      {"Spot99999999999", true, "Spot", 0},       // too large: counts as 1
      {"Spot00000000000000000005", true, "Spot", 4}, // long but small
      {"_12_", false, "12", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.in.toStdString());
    // No row expects this start value, so a call that leaves number unset fails even where 0 is
    // expected.
    int32_t number = 1234;
    EXPECT_EQ(GetPrefixInString(c.in, c.keep, number), c.prefix);
    EXPECT_EQ(number, c.number);
  }
}

TEST(DMXPublic, HexDigits) {
  EXPECT_EQ(hextobyte(u"ff"), 255);
  EXPECT_EQ(hextobyte(u"0a"), 15);
  EXPECT_EQ(hextobyte(u"FF"), 255);
  EXPECT_EQ(hextobyte(u"7E"), 0x7E);
  EXPECT_EQ(hextobyte(QChar(u'1'), QChar(u'C')), 0x1C);
  EXPECT_EQ(hextobyte(u"1"), 0x1F); // a missing digit counts 15
  EXPECT_EQ(hex4tobyte(u"012C"), 300);
  EXPECT_EQ(hex4tobyte(u"FFFF"), 65535);
  EXPECT_EQ(hex6tobyte(u"ABCDE0"), 0xABCDE0);
  EXPECT_EQ(hex6tobyte(u"ffffff"), 0xFFFFFF);
}

// Each value takes at least four hex digits. Zeros after the last non-zero value are dropped, but
// an array of zeros still gives one group. Leading zeros stay, since a group's position is its
// index. Values above FFFF are not cut: 0x12345 takes five digits, which shifts the groups after
// it off the multiples of four.
TEST(DMXPublic, Int4ArrayToString) {
  struct Case {
    std::vector<int32_t> a;
    QString text;
  };
  const Case cases[] = {
      {{1, 0, 0}, "0001"},
      {{0, 0}, "0000"},
      {{0, 300}, "0000012C"},
      {{}, ""},
      {{0x12345, 1}, "123450001"},
      {{-1}, "FFFFFFFF"},
      {{0, 0, 7, 0}, "000000000007"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Int4ArrayToString(c.a), c.text);
}

TEST(DMXPublic, StringToArrays) {
  struct Case {
    QString text;
    size_t size;
    bool fourDigits;
    std::vector<int32_t> expected;
  };
  const Case cases[] = {
      {"0001012C", 3, true, {1, 300, 0}},
      {"00010", 3, true, {0, 0, 0}},            // length not a multiple of 4
      {"000100020003", 2, true, {1, 2}},        // extra groups ignored
      {"", 2, true, {0, 0}},
      {"0AFFfa", 4, false, {10, 255, 255, 0}},
      {"0AF", 2, false, {0, 0}},                // odd length
      {"1020304050", 3, false, {0x10, 0x20, 0x30}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    // Filled with 99 so that the expected zeros prove that entries the text does not reach are
    // cleared. A text of broken length sets the whole array to 0, not only its tail.
    std::vector<int32_t> a(c.size, 99);
    if (c.fourDigits)
      StringToInt4Array(a, c.text);
    else
      StringToIntArray(a, c.text);
    EXPECT_EQ(a, c.expected);
  }
  // Round trip through the fixture writer's form.
  const std::vector<int32_t> map{5, 0, 4095, 65535};
  std::vector<int32_t> back(4);
  StringToInt4Array(back, Int4ArrayToString(map));
  EXPECT_EQ(back, map);
}

TEST(DMXPublic, ResetArraysKeepEntryZero) {
  auto a = std::make_unique<TDMXArray>();
  a->fill(7);
  // The reset runs from entry 1 up to and including the last index; entry 0 keeps its 7.
  resetDMXArray(*a);
  EXPECT_EQ((*a)[0], 7);
  EXPECT_EQ((*a)[1], 0);
  EXPECT_EQ((*a)[CHANNEL_COUNT_CONST], 0);
  auto e = std::make_unique<TDMXArrayExt>();
  e->fill(7);
  resetDMXArrayExt(*e);
  EXPECT_EQ((*e)[0], 7);
  EXPECT_EQ((*e)[CHANNEL_COUNT_EXT_CONST], 0);
}

TEST(DMXPublic, FloatTextsIgnoreTheLocale) {
  for (const QLocale &locale : {commaLocale, pointLocale}) {
    TScopedLocale scoped(locale);
    SCOPED_TRACE(locale.name().toStdString());
    EXPECT_EQ(floatToXml(1.5), "1.5");
    EXPECT_EQ(floatToXml(-0.25), "-0.25");
    EXPECT_EQ(floatToXml(3), "3");
    EXPECT_EQ(floatToXml(0.1 + 0.2), "0.3"); // 15 significant digits
    EXPECT_DOUBLE_EQ(XmlToFloat("1,5"), 1.5);
    EXPECT_DOUBLE_EQ(XmlToFloat("1.5"), 1.5);
    EXPECT_DOUBLE_EQ(XmlToFloat("-2.75"), -2.75);
    EXPECT_DOUBLE_EQ(XmlToFloat(" 4 "), 4.0);
    EXPECT_EQ(XmlToFloat(""), 0.0);
    EXPECT_EQ(XmlToFloat("abc"), 0.0);
    EXPECT_EQ(XmlToFloat("1.000,5"), 0.0);
    EXPECT_DOUBLE_EQ(XmlToFloat(floatToXml(1234.56789)), 1234.56789);
  }
}

TEST(DMXPublic, Format3DUsesTheLocaleSeparator) {
  {
    TScopedLocale scoped(commaLocale);
    EXPECT_EQ(formatFloatTo3D(1.5), "1,5000");
    EXPECT_EQ(formatFloatTo3D(12345.123456), "12345,1235");
    EXPECT_EQ(formatStrFloatTo3D("0.25"), "0,2500");
    EXPECT_EQ(formatStrFloatTo3D("x"), "0,0000");
  }
  TScopedLocale scoped(pointLocale);
  EXPECT_EQ(formatFloatTo3D(-0.5), "-0.5000");
  EXPECT_EQ(formatFloatTo3D(1234567), "1234567.0000");
  EXPECT_EQ(formatStrFloatTo3D("2,5"), "2.5000");
}

TEST(DMXPublic, ShowDMXValue) {
  TScopedLocale scoped(pointLocale);
  struct Case {
    int value;
    bool percent;
    QString text;
  };
  // Percent is value * 100 / 255 with one decimal: 128 gives 50.196, shown as 50.2, and 1 gives
  // 0.39, shown as 0.4. The two ends, 0 and 255, have no decimals, and -1 is "Off" in both modes.
  const Case cases[] = {
      {-1, false, "Off"}, {-1, true, "Off"}, {0, false, "0"},     {255, false, "255"},
      {0, true, "0"},     {255, true, "100"}, {1, true, "0.4"},  {128, true, "50.2"},
      {51, true, "20.0"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(fShowDMXValue(c.value, c.percent), c.text) << c.value << " " << c.percent;
  // Set on top of the first locale; locals are destroyed in reverse order, so the original default
  // comes back last.
  TScopedLocale comma(commaLocale);
  EXPECT_EQ(fShowDMXValue(128, true), "50,2");
}

// A byte holds red in bits 7 to 5, green in bits 4 to 2 and blue in bits 1 and 0. Each field is
// scaled alone and rounded down: 255 at 50 % turns 7, 7, 3 into 3, 3, 1, which is 0x6D. Scaling
// the byte as one number would give 127 instead.
TEST(DMXPublic, Dimmer8bits) {
  EXPECT_EQ(Dimmer8bits(255, 50), 0x6D);
  EXPECT_EQ(Dimmer8bits(255, 0), 0);
  EXPECT_EQ(Dimmer8bits(255, -5), 0);
  for (int v : {0, 1, 0x6D, 0xE0, 255}) {
    EXPECT_EQ(Dimmer8bits(uint8_t(v), 100), v);
    EXPECT_EQ(Dimmer8bits(uint8_t(v), 250), v);
  }
  // Each field in its own bits: red 7 -> 6, green 0, blue 3 -> 2 at 90 %.
  EXPECT_EQ(Dimmer8bits(0xE3, 90), (6 << 5) | 2);
  EXPECT_EQ(Dimmer8bits(0x1C, 99), 6 << 2);
}

TEST(DMXPublic, BreakHint) {
  const QString word45 = QString(44, u'a') + u' ';
  // A 44-letter word, a blank, 14 letters, a blank and 10 letters. The last blank within the first
  // 50 characters is at index 44, so the break falls there and replaces it.
  const QString text70 = word45 + QString(14, u'b') + u' ' + QString(10, u'c');
  ASSERT_EQ(text70.size(), 70);
  struct Case {
    QString in, out;
  };
  const Case cases[] = {
      {"  short hint  ", "short hint"},
      {QString(50, u'x'), QString(50, u'x')},
      {text70, QString(44, u'a') + u'\r' + text70.mid(45)},
      // A word with no blank to break at is cut at the line width, nothing is lost.
      {QString(120, u'w'), QString(50, u'w') + u'\r' + QString(50, u'w') + u'\r' + QString(20, u'w')},
      // After a break the rest keeps its blank in front; a following long word is cut.
      {"ab " + QString(60, u'z'), "ab\r" + QString(49, u'z') + u'\r' + QString(11, u'z')},
      {u' ' + QString(60, u'q'), QString(50, u'q').left(49) + u'\r' + QString(11, u'q')},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.in.toStdString());
    EXPECT_EQ(fBreakHint(c.in), c.out);
  }
  // Every line is at most 50 characters and every non-blank character survives.
  QString text;
  for (int i = 0; i < 40; ++i)
    text += QString(1 + (i * 7) % 60, QChar(u'a' + i % 26)) + u' ';
  const QString broken = fBreakHint(text);
  for (const QString &line : broken.split(u'\r'))
    EXPECT_LE(line.size(), MAX_HINT_WIDTH);
  // Blanks are left out on both sides because a break may take the place of one.
  EXPECT_EQ(QString(broken).remove(u'\r').remove(u' '), QString(text).remove(u' '));
}

TEST(DMXPublic, FormatTime) {
  struct Case {
    int32_t ms;
    QString text;
  };
  // Under a second the plain number is shown, under a minute seconds and milliseconds, beyond that
  // whole seconds with the rest dropped: 125400 is 2m 5s. Parts are not padded, so 12005 is "12s
  // 5", and hours run past 24.
  const Case cases[] = {
      {250, "250"},         {-40, "-40"},         {999, "999"},
      {1000, "1s 0"},       {12005, "12s 5"},     {59999, "59s 999"},
      {60000, "1m 0s"},     {125400, "2m 5s"},    {3599999, "59m 59s"},
      {3600000, "1h 0m 0s"}, {3725000, "1h 2m 5s"}, {90061999, "25h 1m 1s"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(formatTime(c.ms), c.text) << c.ms;
}

TEST(DMXPublic, TimeCodes) {
  EXPECT_EQ(formatTimeCode(-1), "");
  EXPECT_EQ(formatTimeCode(0), "00:00:00.000");
  EXPECT_EQ(formatTimeCode(3723004), "01:02:03.004");
  EXPECT_EQ(formatTimeCode(int64_t(100) * 3600000), "100:00:00.000");

  struct Case {
    int64_t old, value;
    int field;
    int64_t result;
  };
  // 3723004 is 01:02:03.004. The old field is taken out and the new one put in: 9 minutes gives
  // 3723004 - 2 * 60000 + 9 * 60000 = 4143004. Fields count up from 1 for milliseconds to 4 for
  // hours.
  const Case cases[] = {
      {3723004, 9, 3, 4143004},   // minutes
      {3723004, 5, 4, 18123004},  // hours
      {3723004, 30, 2, 3750004},  // seconds
      {3723004, 999, 1, 3723999}, // milliseconds
      {3723004, 9, 0, 3723004},   // no such field
      {0, 75, 3, 4500000},        // not range-checked
  };
  for (const Case &c : cases)
    EXPECT_EQ(ChangeTimeCode(c.old, c.value, c.field), c.result) << c.field;
}

// The extension is matched with its letter case and hidden files are left out, so only "a" is
// found at the top level. Results are appended, so "kept" stays in front. A name without its
// extension loses only the last suffix: "c.show.bak" becomes "c.show". A missing folder adds
// nothing.
TEST(DMXPublic, GetFiles) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QDir root(tmp.path());
  ASSERT_TRUE(root.mkpath("sub/deeper"));
  for (const char *name : {"a.show", "b.SHOW", "c.show.bak", "noext", ".hidden.show",
                           "sub/d.show", "sub/deeper/e.show", "sub/f.txt"}) {
    QFile f(root.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const QString folder = tmp.path();

  QStringList list;
  GetFiles(folder, "show", list, false, false, false);
  EXPECT_EQ(list, QStringList({"a"}));

  list = {"kept"};
  GetFiles(folder, "show", list, true, true, true);
  EXPECT_EQ(list, QStringList({"kept", folder + "/a.show", folder + "/sub/d.show",
                               folder + "/sub/deeper/e.show"}));

  list.clear();
  GetFiles(folder, "*", list, false, false, false);
  EXPECT_EQ(list, QStringList({"a", "b", "c.show", "noext"}));

  list.clear();
  GetFiles(folder + "/missing", "*", list, true, true, true);
  EXPECT_TRUE(list.isEmpty());

  // A link back to an outer folder is listed once, not for ever.
  ASSERT_TRUE(QFile::link(folder, root.filePath("sub/loop")));
  list.clear();
  GetFiles(folder, "show", list, false, true, true);
  EXPECT_EQ(list, QStringList({"a.show", "d.show", "e.show"}));
}

// The result tells whether the program started and ended within the limit in milliseconds.
TEST(DMXPublic, RunAndWaitForCompletion) {
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(RunAndWaitForCompletion("/bin/true", {}, 5000));
  EXPECT_TRUE(RunAndWaitForCompletion("/bin/false", {}, 5000)); // exit code not used
  EXPECT_FALSE(RunAndWaitForCompletion("/nonexistent/helper", {"--x"}, 5000));

  // Arguments reach the program as they are: no shell interprets them.
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  // A shell would split this name at the semicolon and the blanks. One file with exactly this name
  // shows that it arrived as a single argument.
  const QString target = tmp.filePath("made; touch injected $(id)");
  EXPECT_TRUE(RunAndWaitForCompletion("/usr/bin/touch", {target}, 5000));
  EXPECT_TRUE(QFile::exists(target));
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files).size(), 1);

  // A program still running at the limit is stopped.
  clock.restart();
  EXPECT_FALSE(RunAndWaitForCompletion("/bin/sleep", {"10"}, 200));
  // The sleep lasts 10 s, so a return within 5 s shows the call did not wait for its natural end.
  EXPECT_LT(clock.elapsed(), 5000);
}
