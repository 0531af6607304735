/*
 * Checks the helpers for numbers, addresses, sizes, scene names and file versions, mostly as
 * tables of input and expected result. The later tests follow `verifyFileVersion`: it compares the
 * file's version with the program's, asks before opening a newer file, and copies an old show
 * beside the original and announces the copy. The last test takes the same path through a whole
 * desk. The language, the program version, the message hook and the power-off backend are global,
 * so a test that changes one puts the earlier value back at its end.
 */
#include "common/DeskHarness.h"
#include "model/DMXPublic.h"
#include "ui/DMXUtils.h"
#include "ui/language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DMXUtils, RealValueReadsAnyNotation) {
  // Foreign characters are dropped and the rest is read as one number, with comma or point as the
  // decimal sign. Text without digits gives 1, not 0. An allowed minus goes to the front wherever
  // it stands, so "1-2" gives -12.
  struct Case {
    const char *text;
    bool allowMinus;
    double expected;
  } cases[] = {{"12,5 %", false, 12.5}, {"12.5", false, 12.5}, {"-3", false, 3},  {"-3", true, -3},
               {"abc", false, 1},       {"", true, 1},         {"  7 kg", false, 7}, {"1-2", true, -12},
               {".5", false, 0.5}};
  for (const auto &c : cases)
    EXPECT_DOUBLE_EQ(RealValue(QString::fromUtf8(c.text), c.allowMinus), c.expected) << c.text;
  // Two separators cannot be read as one number, and a lone point is not treated as empty text, so
  // both throw where "abc" gives the default.
  EXPECT_THROW(RealValue("1.234,5", false), EConvertError);
  EXPECT_THROW(RealValue(".", false), EConvertError);
}

TEST(DMXUtils, ValidateIP) {
  // The check is strict: exactly four plain decimal parts up to 255, with no trailing dot, space,
  // sign or other prefix.
  struct Case {
    const char *text;
    bool valid;
  } cases[] = {{"192.168.0.1", true}, {"0.0.0.0", true},     {"255.255.255.255", true},
               {"1.2.3.4.", false},   {"192.168.0.256", false}, {"1.2.3", false},
               {"1..2.3", false},     {"", false},           {"1.2.3.4.5", false},
               {"a.2.3.4", false},    {"1.2.3.x", false},    {"1.2.3.4 ", false},
               {"+1.2.3.4", false},   {"$1.2.3.4", false},   {".1.2.3", false}};
  for (const auto &c : cases)
    EXPECT_EQ(validateIP(c.text), c.valid) << c.text;
}

TEST(DMXUtils, ParseIPStopsAtTheFirstPartThatIsNoNumber) {
  int a, b, c, d;
  parseIP("10.0.x.4", a, b, c, d);
  // All four outputs are written, with -1 for a part not read. The 4 after "x" is a number but
  // stays unread, because reading has already stopped.
  EXPECT_EQ((std::array{a, b, c, d}), (std::array{10, 0, -1, -1}));
  parseIP("", a, b, c, d);
  EXPECT_EQ((std::array{a, b, c, d}), (std::array{-1, -1, -1, -1}));
  parseIP("1.2.3.4.5.6", a, b, c, d);
  // Parts after the fourth are ignored, so this function accepts text that `validateIP` refuses.
  EXPECT_EQ((std::array{a, b, c, d}), (std::array{1, 2, 3, 4}));
}

TEST(DMXUtils, Scaling) {
  EXPECT_EQ(PropMidiValue(64, 0, 255), 128);
  // The result is cut, not rounded: 64 * 255 / 127 is about 128.5 and gives 128.
  EXPECT_EQ(PropMidiValue(127, 10, 20), 20);
  EXPECT_EQ(PropMidiValue(0, 10, 20), 10);
  EXPECT_EQ(PropMidiValue(255, 0, 127), 255); // no clamping above 127
  // Unlike `PropMidiValue`, this one limits the input to the source range, so 150 counts as 100
  // and -5 as 0. Fractions are cut: 55 gives 5.
  EXPECT_EQ(ProportionalInt(150, 0, 100, 0, 10), 10);
  EXPECT_EQ(ProportionalInt(-5, 0, 100, 0, 10), 0);
  EXPECT_EQ(ProportionalInt(55, 0, 100, 0, 10), 5);
  // A source range of zero width would mean dividing by zero; the low end of the target range is
  // returned instead.
  EXPECT_EQ(ProportionalInt(7, 5, 5, 3, 10), 3); // empty source range
  EXPECT_EQ(iifInt(true, 1, 2), 1);
  EXPECT_EQ(iif(true, "1", "0"), "1");
  EXPECT_EQ(iif(0, "1", "0"), "0");
}

TEST(DMXUtils, RndBoolIsTrueOneTimeInThree) {
  // The fixed seed makes the count the same on each run, so the tolerance of 100 around 3000 / 3
  // cannot fail by chance.
  TRandomGenerator generator(42);
  int trues = 0;
  for (int i = 0; i < 3000; ++i)
    trues += RndBool(generator);
  EXPECT_NEAR(trues, 1000, 100);
}

TEST(DMXUtils, ConvertBytes) {
  // A unit is left only above 1024, not at it: 1024 stays in bytes and 2^40 is still "1024 GB".
  // Decimals appear only when needed, so 1025 gives "1 KB".
  const std::pair<int64_t, const char *> cases[] = {
      {0, "0 Bytes"},       {1024, "1024 Bytes"}, {1025, "1 KB"}, {1536, "1.5 KB"},
      {1048577, "1 MB"},   {int64_t(1) << 40, "1024 GB"}, {int64_t(3) << 40, "3 TB"}};
  for (const auto &[bytes, text] : cases)
    EXPECT_EQ(ConvertBytes(bytes), text) << bytes;

  // The separator follows the chosen language, whatever the machine's locale.
  const QString saved = wpLanguage;
  const std::pair<const char *, const char *> languages[] = {
      {"en", "1.5 KB"}, {"br", "1,5 KB"}, {"sp", "1,5 KB"}};
  for (const auto &[code, text] : languages) {
    wpLanguage = QString::fromLatin1(code);
    EXPECT_EQ(ConvertBytes(1536), text) << code;
    EXPECT_EQ(ConvertBytes(1024), "1024 Bytes") << code;
  }
  // Put back because the language is global and later tests expect English texts.
  wpLanguage = saved;
}

TEST(DMXUtils, TokensAndPorts) {
  QString s = "a:b:c";
  // The token is removed from `s` together with the separator. Without a separator the whole text
  // is the token and `s` ends up empty, which lets a loop finish.
  EXPECT_EQ(NextToken(s, ":"), "a");
  EXPECT_EQ(s, "b:c");
  s = "abc";
  EXPECT_EQ(NextToken(s, ":"), "abc");
  EXPECT_EQ(s, "");
  // The result is the text between the brackets. A missing opening bracket means from the start of
  // the text, while a missing closing one gives nothing.
  EXPECT_EQ(GetIPPort("Art-Net (192.168.0.10)"), "192.168.0.10");
  EXPECT_EQ(GetIPPort("no bracket)"), "no bracket");
  EXPECT_EQ(GetIPPort("open (only"), "");
  // The "COM" prefix is removed in either letter case. No brackets or empty ones give 0, but other
  // text that is not a number throws.
  EXPECT_EQ(GetIntPort("USB (COM7)"), 7);
  EXPECT_EQ(GetIntPort("(com3)"), 3);
  EXPECT_EQ(GetIntPort("Device"), 0);
  EXPECT_EQ(GetIntPort("Port ()"), 0);
  EXPECT_THROW(GetIntPort("Net (10.0.0.1)"), EConvertError);
}

TEST(DMXUtils, FileSize) {
  QTemporaryDir dir;
  const QString name = dir.filePath("f.bin");
  EXPECT_EQ(GetFileSizeInBytes(name), -1);
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(1234, 'x'));
  // Closed before measuring, so that buffered bytes have reached the disk.
  f.close();
  EXPECT_EQ(GetFileSizeInBytes(name), 1234);
}

TEST(DMXUtils, GetIPAddressIsDottedIPv4) {
  // The address depends on the machine, so only its form can be checked.
  const QString ip = GetIPAddress();
  EXPECT_TRUE(validateIP(ip)) << ip.toStdString();
}

namespace {
struct TFakePowerOff : IPowerOffBackend {
  // The count lives in the test, because the backend object itself is handed over when it is
  // installed.
  int *calls;
  explicit TFakePowerOff(int *c) : calls(c) {}
  void PowerOff() override { ++*calls; }
};
} // namespace

TEST(DMXUtils, TurnWindowsOffGoesThroughTheBackend) {
  int calls = 0;
  // Must be installed before the call below, which would otherwise reach the backend in use and
  // could switch the machine off.
  auto previous = SetPowerOffBackend(std::make_unique<TFakePowerOff>(&calls));
  TurnWindowsOff();
  EXPECT_EQ(calls, 1);
  SetPowerOffBackend(std::move(previous));
}

TEST(SceneNames, Pages) {
  // Pages come in groups of ten: plain, "S", "C" and "CS", each counted from 1 again. From page 40
  // on the plain number returns, so page 40 is "41".
  const std::pair<int, const char *> cases[] = {{0, "1"},   {9, "10"},   {10, "S1"},  {19, "S10"},
                                                {20, "C1"}, {29, "C10"}, {30, "CS1"}, {39, "CS10"},
                                                {40, "41"}, {99, "100"}, {-1, "0"}};
  for (const auto &[page, name] : cases)
    EXPECT_EQ(GetScenePageDescription(page, false), name) << page;
  EXPECT_EQ(GetScenePageDescription(10, true), "S\r\n1");
  // 35 is the sixth page of the group starting at 30. The two-line form breaks only between prefix
  // and number, so plain pages look the same in both forms.
  EXPECT_EQ(GetScenePageDescription(35, true), "CS\r\n6");
  EXPECT_EQ(GetScenePageDescription(5, true), "6");
  EXPECT_EQ(GetScenePageDescription(45, true), "46");
}

TEST(SceneNames, Scenes) {
  // The letters do not run through the alphabet: state 0 is A, 2 is D, 9 is Z and 15 is M. An
  // index outside 0 to 15 leaves just the page name.
  EXPECT_EQ(GetStateDescription(12, 2), "S3 D");
  EXPECT_EQ(GetStateDescription(0, 15), "1 M");
  EXPECT_EQ(GetStateDescription(0, 9), "1 Z");
  EXPECT_EQ(GetStateDescription(3, 16), "4");
  EXPECT_EQ(GetStateDescription(3, -1), "4");
  // A local type is enough, since the function works with any type that has these members. The
  // null pointer below needs its cast so that the type is known.
  struct TScene {
    QString StateName;
    int pageIndex, stateIndex;
  };
  const TScene blank{"   ", 0, 0}, intro{"  Intro ", 0, 0};
  EXPECT_EQ(GetStateDescriptionForExtraFunction(&blank), "[1 A]");
  EXPECT_EQ(GetStateDescriptionForExtraFunction(&intro), "[1 A] - Intro");
  EXPECT_EQ(GetStateDescriptionForExtraFunction(static_cast<const TScene *>(nullptr)), "[None]");
}

TEST(VersionCheck, Ordering) {
  // Versions with an X compare number by number, so X10 is above X6, and they rank above those
  // without one. Two without an X compare as text: "100" sorts before "54" and "6" after it.
  struct Case {
    const char *a, *b;
    int order;
  } cases[] = {{"X7", "X6", 1},     {"X10", "X6", 1},   {"X10.1", "X9.0", 1}, {"X9.0", "X10.1", -1},
               {"X6", "X6", 0},     {"X6.1", "X6", 1},  {"9", "X6", -1},      {"54", "54", 0},
               {"53", "54", -1},    {"100", "54", -1},  {"55", "54", 1},      {"6", "54", 1},
               {"", "54", -1},      {"X06", "X6", 0},   {"X1", "54", 1}};
  for (const auto &c : cases)
    EXPECT_EQ(CompareVersionText(c.a, c.b), c.order) << c.a << " vs " << c.b;
  // The X number is the year minus 2020, and the part after the point is kept: 2026.2 gives X6.2.
  EXPECT_EQ(StoredVersionText("2021"), "X1");
  EXPECT_EQ(StoredVersionText("2026.2"), "X6.2");
}

class VersionCheckFiles : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    show = dir.filePath("gig.show");
    QFile f(show);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The content matters, because an existing copy is recognised by comparing it with the show.
    f.write("<show version=\"54\"/>");
  }
  QTemporaryDir dir;
  QString show;
};

TEST_F(VersionCheckFiles, NewerFileAsksYesNo) {
  std::vector<TMessageDialogRequest> asked;
  int answer = mrYes;
  // The hook refers to `asked` and `answer`, so changing `answer` later changes the reply. It has
  // to be removed before these locals go away.
  auto previous = InstallMessageDialogHook([&](const TMessageDialogRequest &r) {
    asked.push_back(r);
    return answer;
  });
  TScopedMessageCapture capture;
  bool loadTemplates = true;
  // The program version 2026 counts as X6, so X7 is newer. Yes opens the file but switches the
  // loading of templates off.
  EXPECT_TRUE(verifyFileVersion("X7", show, loadTemplates, "2026"));
  EXPECT_FALSE(loadTemplates);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].ButtonCount, 2);
  EXPECT_EQ(asked[0].Title, "Attention");
  EXPECT_EQ(asked[0].Button1Caption, "Yes");
  EXPECT_EQ(asked[0].Button1ModalResult, mrYes);
  EXPECT_EQ(asked[0].Button2Caption, "No");
  EXPECT_EQ(asked[0].Button2ModalResult, mrNo);
  answer = mrNo;
  EXPECT_FALSE(verifyFileVersion("X10.1", show, loadTemplates, "2029.0"));
  // Cases that pass silently: same, older by number, old numbering above 54.
  for (const char *v : {"X6", "X5", "9", "55", "6"})
    EXPECT_TRUE(verifyFileVersion(v, show, loadTemplates, "2026")) << v;
  // Still the two questions from above: none of the five versions in the loop asked anything, and
  // no copy was made either.
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_TRUE(capture.messages.isEmpty());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
  InstallMessageDialogHook(previous);
}

TEST_F(VersionCheckFiles, ComparesWithTheProgramsVersion) {
  const QString saved = wpVersion;
  wpVersion = "2026.1";
  auto previous = InstallMessageDialogHook([](const TMessageDialogRequest &) { return mrYes; });
  TScopedMessageCapture capture;
  bool loadTemplates = true;
  // Without a fourth argument the global version is used: 2026.1 is X6.1, the same as the file's,
  // while X6.2 below is newer.
  EXPECT_TRUE(verifyFileVersion("X6.1", show, loadTemplates));
  EXPECT_FALSE(loadTemplates);
  InstallMessageDialogHook([](const TMessageDialogRequest &) { return mrNo; });
  EXPECT_FALSE(verifyFileVersion("X6.2", show, loadTemplates));
  InstallMessageDialogHook(previous);
  wpVersion = saved;
}

TEST_F(VersionCheckFiles, WithoutWindowsANewerFileIsNotOpened) {
  auto previous = InstallMessageDialogHook(nullptr);
  bool loadTemplates = false;
  // With no hook there is nobody to ask, and a newer file is then refused.
  EXPECT_FALSE(verifyFileVersion("X9", show, loadTemplates, "2026"));
  InstallMessageDialogHook(previous);
}

TEST_F(VersionCheckFiles, OldFileIsCopiedAndAnnounced) {
  TScopedMessageCapture capture;
  bool loadTemplates = false;
  EXPECT_TRUE(verifyFileVersion("54", show, loadTemplates, "2026"));
  EXPECT_TRUE(loadTemplates);
  const QString copy = dir.filePath("gig_54.show");
  EXPECT_TRUE(QFile::exists(copy));
  ASSERT_EQ(capture.messages.size(), 1);
  EXPECT_TRUE(capture.messages[0].endsWith("created at:\r" + copy));

  // An existing copy is kept; the next copy gets a free name.
  QFile::remove(copy);
  // The copy is replaced by a file with other content, standing for something the user saved under
  // that name. It must survive, so the next copy gets " (2)".
  QFile keep(copy);
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
  keep.write("mine");
  keep.close();
  EXPECT_TRUE(verifyFileVersion("54", show, loadTemplates, "2026"));
  QFile again(copy);
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_EQ(again.readAll(), "mine");
  EXPECT_TRUE(QFile::exists(dir.filePath("gig_54 (2).show")));
  EXPECT_TRUE(capture.messages[1].endsWith(dir.filePath("gig_54 (2).show")));

  // Opened again: the copy with the same content is the one; none is added.
  EXPECT_TRUE(verifyFileVersion("54", show, loadTemplates, "2026"));
  EXPECT_FALSE(QFile::exists(dir.filePath("gig_54 (3).show")));
  ASSERT_EQ(capture.messages.size(), 3);
  EXPECT_TRUE(capture.messages[2].endsWith(dir.filePath("gig_54 (2).show")));

  // The empty version counts as old; "100" and "53" too.
  for (const char *v : {"", "100", "53"}) {
    // The version goes into the copy's name as it is, so the empty one gives "gig_.show".
    EXPECT_TRUE(verifyFileVersion(v, show, loadTemplates, "2026"));
    EXPECT_TRUE(loadTemplates) << v;
  }
  EXPECT_TRUE(QFile::exists(dir.filePath("gig_.show")));
  EXPECT_TRUE(QFile::exists(dir.filePath("gig_100.show")));
}

TEST_F(VersionCheckFiles, VersionCannotLeadTheCopyElsewhere) {
  TScopedMessageCapture capture;
  bool loadTemplates = false;
  // The slashes become underscores, so the version stays part of a file name and the copy lands
  // beside the show.
  EXPECT_TRUE(verifyFileVersion("../../x", show, loadTemplates, "2026"));
  EXPECT_TRUE(QFile::exists(dir.filePath("gig_.._.._x.show")));
}

TEST_F(VersionCheckFiles, FailedCopyIsNotAnnouncedAsMade) {
  TScopedMessageCapture capture;
  bool loadTemplates = false;
  // The source does not exist, so no copy can be made. Opening still goes on, but the message
  // tells only of the old version.
  EXPECT_TRUE(verifyFileVersion("50", dir.filePath("missing.show"), loadTemplates, "2026"));
  EXPECT_TRUE(loadTemplates);
  ASSERT_EQ(capture.messages.size(), 1);
  EXPECT_FALSE(capture.messages[0].contains("created at"));
  EXPECT_TRUE(capture.messages[0].contains("old version"));
}

// The desk opens the same old show twice (as an operator does between rehearsals): one copy of it
// stays beside it; another version of the show gets a copy of its own.
TEST(OldShowDesk, OpeningAnOldShowTwiceLeavesOneCopy) {
  TDeskHarness desk;
  const QString old = DeskShowXml({}).replace(QLatin1String("version=\"X6.1\""), QLatin1String("version=\"54\""));
  // Guards the replacement above, which would do nothing if the harness wrote another version,
  // leaving the rest of the test without an old show.
  ASSERT_TRUE(old.contains(QLatin1String("version=\"54\"")));
  const QString path = desk.OpenShowXml(old, QStringLiteral("gig.show"));
  const QDir shows = QFileInfo(path).dir();
  const auto copies = [&] { return shows.entryList({QStringLiteral("gig_*.show")}, QDir::Files); };
  EXPECT_EQ(copies(), QStringList{QStringLiteral("gig_54.show")});
  ASSERT_TRUE(desk.OpenShow(path));
  ASSERT_TRUE(desk.OpenShow(path));
  EXPECT_EQ(copies(), QStringList{QStringLiteral("gig_54.show")});
  // Each open tells the operator, naming the one copy.
  EXPECT_EQ(desk.Messages.messages.filter(shows.filePath(QStringLiteral("gig_54.show"))).size(), 3)
      << desk.Messages.messages.join(u'\n').toStdString();

  // The show is written again under the same name with version 53. `QString(old)` is a copy,
  // because `replace` changes the string it is called on.
  desk.OpenShowXml(QString(old).replace(QLatin1String("version=\"54\""), QLatin1String("version=\"53\"")),
                   QStringLiteral("gig.show"));
  EXPECT_EQ(copies(), (QStringList{QStringLiteral("gig_53.show"), QStringLiteral("gig_54.show")}));
}
