// The UI text tables and the language choice.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "platform/CommaText.h"
#include "platform/Rtl.h"
#include "ui/ReadErrorText.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/language3D.h"

// Readable failure messages for texts.
#include "common/QStringPrinter.h"

namespace {

// entries is a view and owns nothing. Each entry's text points to the live global, so a value read
// through it changes with the language.
struct Table {
  const char *unit;
  std::span<const TUITextEntry> entries;
};

std::vector<Table> allTables() {
  return {{"language", TextTable_language()},
          {"language1", TextTable_language1()},
          {"language3D", language3D::TextTable_language3D()}};
}

// Applies a language the way callers do: both routines, main and second table first.
void applyLanguage(const QString &code) {
  // Both routines take the code from wpLanguage, so it has to be set before they run. They may
  // also change it: an unknown code is replaced by "en" in the variable itself.
  wpLanguage = code;
  pConfigLanguage();
  language3D::pConfigLanguage();
}

// Copies the current texts by entry name, so that a later change of language does not alter the
// result. The three tables share one map, which works only because no name occurs in two of them.
std::map<std::string, QString> snapshot() {
  std::map<std::string, QString> values;
  for (const Table &t : allTables())
    for (const TUITextEntry &e : t.entries) values[e.name] = *e.text;
  return values;
}

// Starts each test in English and keeps those values in english for comparison. The texts and
// wpLanguage are global, so TearDown puts English back even after a failed check.
class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    applyLanguage(QStringLiteral("en"));
    english = snapshot();
  }
  void TearDown() override { applyLanguage(QStringLiteral("en")); }
  std::map<std::string, QString> english;
};

TEST(LanguageTables, SizesAndUniqueNames) {
  // Exact sizes, so that a text lost from a table or added to it shows up; change them together
  // with the tables. at() throws for a unit name that is not listed here.
  const std::map<std::string, size_t> expected = {{"language", 1202}, {"language1", 346}, {"language3D", 115}};
  std::set<std::string> names;
  size_t total = 0;
  for (const Table &t : allTables()) {
    EXPECT_EQ(t.entries.size(), expected.at(t.unit)) << t.unit;
    for (const TUITextEntry &e : t.entries) {
      EXPECT_TRUE(names.insert(e.name).second) << e.name << " appears in two tables";
      ++total;
    }
  }
  EXPECT_EQ(names.size(), total);
}

TEST_F(LanguageTest, EveryTextHasAnEnglishValue) {
  // Other languages fall back to these values, so an empty one would also leave a blank wherever a
  // translation is lacking.
  for (const auto &[name, value] : english) EXPECT_FALSE(value.isEmpty()) << name;
}

TEST_F(LanguageTest, EnglishValuesKeepAcceleratorsQuotesBreaksAndBlanks) {
  // The pointers lead to the live globals, which are read in the loop below. "&&" stands for one
  // shown ampersand, a single "&" marks the accelerator, and "\r" is the line break. Blanks at the
  // ends belong to the text: without them "Move all scenes from page " and " to page " would run
  // into a number joined to them.
  const std::vector<std::pair<const QString *, QString>> cases = {
      {&lOk, "&OK"},
      {&lCancel, "&Cancel"},
      {&l3DEditor, "3D editor && config..."},
      {&lErr, "ERROR: "},
      {&lMoveScenesToPage1, "Move all scenes from page "},
      {&lMoveScenesToPage2, " to page "},
      {&lHardwareSetupAlertNoArtNetControllers, "No Art-Net controller for the DMX universes "},
      {&lTImelineListNoNext, "Next: End of the list."},
      {&lCopyPropertiesTo, "Copy properties of % to:"},
      {&lAllFiles, "|All files (*.*)|*.*"},
      {&lNoFeedback, QString::fromUtf8("Don\u00b4t send feedback after this command")},
      {&lHintChannelOriginState,
       "Channel value origin: GREEN-channel origin from \"scene\"; RED-some channels \"scene\" and some "
       "\"manual\"; BLUE-\"manual\" values"},
      {&lcleanShowStatistic,
       "All scenes, subscenes, programs, PADs, extra functions, cues will be deleted, are you sure?\r"
       "Caution: this cannot be undone."},
      {&llbUniversesInUse,
       "Currently in use: \rUniverses for fixtures and LED frames: %1\rUniverses only for fixtures: %2"},
      {&lIntroChannelCount, "DMX channels: %1 (%2 universes)"},
      {&lGenerateScenesAlert, " (This page contains scenes!)"},
      {&lImportFormOtherShow, "Import fixtures from other show file - "},
      {&lccPT, "P/T"},
      {&lLiveColor8, "Live 8"},
      {&lpropScaleZ, "Deep(scale.z)"},
      {&l3DGLError, "Error on OpenGL initialization. Update the video driver."},
      {&lActionsFeedbackType, "General,Scenes,Playback,PAD,PixMix,Wizard,CUEs,SceneList"},
  };
  for (const auto &[text, value] : cases) EXPECT_EQ(*text, value);
  EXPECT_TRUE(lVersion54Warning.endsWith(QLatin1Char('\r')));
  EXPECT_TRUE(lSaveShowFileError.endsWith(QStringLiteral("system error message: ")));
}

TEST_F(LanguageTest, PortugueseAndSpanishValuesAndFallback) {
  applyLanguage(QStringLiteral("br"));
  EXPECT_EQ(wpLanguage, "br");
  EXPECT_EQ(lOk, "C&onfirmar");
  EXPECT_EQ(lCancel, "&Cancelar");
  EXPECT_EQ(lYes, QString::fromUtf8("Sim"));
  EXPECT_EQ(lNo, QString::fromUtf8("N\u00e3o"));
  EXPECT_EQ(lccColor, "Cor");
  EXPECT_EQ(lColorIFine, "cor fina");  // "cor" is feminine
  EXPECT_TRUE(l3DGLError.startsWith(QString::fromUtf8("Erro ao inicializar a visualiza\u00e7\u00e3o 3D. Sua placa")));
  for (int i = 1; i <= 8; ++i) {
    // Eight separate globals reached by index: i = 1 reads live[0], which is lLiveColor1, and
    // expects "Live 1", with the English wording kept in Portuguese.
    const QString *live[] = {&lLiveColor1, &lLiveColor2, &lLiveColor3, &lLiveColor4,
                             &lLiveColor5, &lLiveColor6, &lLiveColor7, &lLiveColor8};
    EXPECT_EQ(*live[i - 1], QStringLiteral("Live %1").arg(i));
  }
  EXPECT_EQ(lShift, "Shift");
  EXPECT_EQ(ltbDimmers, "Dimmers");
  // The fallback rule, checked over all tables: an entry flagged as having no Portuguese text must
  // show its English one.
  for (const Table &t : allTables())
    for (const TUITextEntry &e : t.entries)
      if (!e.hasPortuguese) {
        EXPECT_EQ(*e.text, english.at(e.name)) << e.name;
      }

  applyLanguage(QStringLiteral("sp"));
  EXPECT_EQ(wpLanguage, "sp");
  EXPECT_EQ(lOk, "C&onfirmar");
  EXPECT_EQ(lCancel, "&Anular");
  EXPECT_EQ(lYes, "Si");
  EXPECT_EQ(lccControl, "Control");
  EXPECT_EQ(lSelectDesktopArea, english.at("lSelectDesktopArea"));
  EXPECT_EQ(lHint3D, "3D visualizer options.");
  EXPECT_EQ(lErrNotPossible, "No se puede generar una curva con estos valores");
  EXPECT_TRUE(lPrepareUSBDiskTimelineNoTimelineError.endsWith(QLatin1Char(' ')));
  // Spanish was applied straight after Portuguese, with no English in between. An entry without
  // Spanish text must therefore be set back to English actively; skipping it would leave the
  // Portuguese words standing.
  for (const Table &t : allTables())
    for (const TUITextEntry &e : t.entries)
      if (!e.hasSpanish) {
        EXPECT_EQ(*e.text, english.at(e.name)) << e.name;
      }
}

TEST_F(LanguageTest, TextsOnlyEnglishHasAreFlaggedSo) {
  // The fallback checks look only at entries whose flag is false, so a text wrongly flagged as
  // translated would slip past them. The names below are samples; other entries may be flagged as
  // well.
  std::set<std::string> noPortuguese, noSpanish;
  for (const Table &t : allTables())
    for (const TUITextEntry &e : t.entries) {
      if (!e.hasPortuguese) noPortuguese.insert(e.name);
      if (!e.hasSpanish) noSpanish.insert(e.name);
    }
  for (const char *name : {"lShift", "ltbDimmers", "lLiveColor1", "lLiveColor8", "lActions", "lActionsFeedback",
                           "lActionsFeedbackType"})
    EXPECT_TRUE(noPortuguese.count(name)) << name;
  for (const char *name : {"lShift", "ltbDimmers", "lSelectDesktopArea", "lHint3D", "lActions"})
    EXPECT_TRUE(noSpanish.count(name)) << name;
}

TEST_F(LanguageTest, UnknownCodesBecomeEnglish) {
  // Codes have to match exactly: "EN", "Br" and " en" are as unknown as "de". Portuguese is
  // applied before each of them, so that a routine which merely left the texts alone for an
  // unknown code would fail the comparison.
  for (const char *code : {"de", "EN", "", " en", "Br", "spa"}) {
    applyLanguage(QStringLiteral("br"));
    applyLanguage(QString::fromUtf8(code));
    EXPECT_EQ(wpLanguage, "en") << code;
    EXPECT_EQ(snapshot(), english) << code;
  }
  // The 3D table alone normalises the same way.
  wpLanguage = QStringLiteral("xx");
  language3D::pConfigLanguage();
  EXPECT_EQ(wpLanguage, "en");
  EXPECT_EQ(l3DmnuNew, "New object");
}

TEST_F(LanguageTest, SwitchingBackLeavesNoOtherLanguageBehind) {
  for (const char *from : {"br", "sp"}) {
    applyLanguage(QString::fromUtf8(from));
    // Shows that the switch had an effect; without this check, routines that change nothing would
    // pass the comparison with English below.
    EXPECT_NE(snapshot(), english) << from;
    applyLanguage(QStringLiteral("en"));
    EXPECT_EQ(snapshot(), english) << from;
  }
  // English applied again gives the same texts: no composed or list text grows.
  applyLanguage(QStringLiteral("en"));
  EXPECT_EQ(snapshot(), english);
}

TEST_F(LanguageTest, ComposedTextsTakeTheCurrentValues) {
  // A composed text contains the value of another one: the first-run hint ends with the caption of
  // the menu item. If that caption changes, both expectations here change with it.
  EXPECT_EQ(lmnuShowHints, "Show hints");
  EXPECT_EQ(lFirstRunShowHints,
            "The hints on the controls are ON, to turn this off go to the menu OPtions and select the option Show hints");
  EXPECT_EQ(lHintDeviceGroups,
            "Fixture group list, to create a list select the fixture and right click with the mouse, choose the "
            "option \"Add to new group\"");
  EXPECT_EQ(lrbFillModeDirectMap,
            "Direct mapping: in this mode, the universes and DMX channels of each pixel must be entered manually in "
            "the SHow window,\rtab Matrix, be careful when filling in the field Color mode as this will define how "
            "many DMX channels will be used for each pixel.");
  // The parts are looked up through their live globals, so a composed text still built from the
  // previous language's words would be found out. The blank and the comma or blank around a part
  // keep a longer word from passing for it.
  for (const char *code : {"en", "br", "sp"}) {
    applyLanguage(QString::fromUtf8(code));
    // The word before the matrix tab's name is the language's own ("tab" in English).
    EXPECT_TRUE(lrbFillModeDirectMap.contains(QStringLiteral(" ") + lMatrixPosition + QStringLiteral(", "))) << code;
    EXPECT_TRUE(lrbFillModeDirectMap.contains(QStringLiteral(" ") + llbLedColorMode + QStringLiteral(" "))) << code;
  }
}

TEST_F(LanguageTest, ListTextsSplitIntoTheirItemsInEveryLanguage) {
  // commaText chooses the reader. CommaText knows quotation marks, so an item may contain commas
  // and blanks, as "Main windows buttons (B.O., freeze)" does; ListTextToLines splits at each
  // comma and its items can hold none.
  struct ListCase {
    const QString *text;
    int items;
    bool commaText;
  };
  // The counts must be the same in every language, so an item dropped or split by a translation is
  // noticed. Hours have 25 items because "*" stands in front of them, while the minutes begin at
  // "0" and have 60.
  const std::vector<ListCase> cases = {
      {&lLEDColorMode, 36, false},
      {&lSelectMIDIColorTableItems, 8, false},
      {&lActions, 420, false},
      {&lActionsFeedback, 257, false},
      {&lActionsFeedbackType, 8, false},
      {&lExtraFunctionsNames, 15, true},
      {&lExtraFunctionsMastersSubs, 29, true},
      {&lExtraFunctionsSuperLEDFunctionNames, 3, true},
      {&lExtraFunctionsTimelineFunctionNames, 3, true},
      {&lSchedulerOpDays, 32, true},
      {&lSchedulerOpMonths, 13, true},
      {&lSchedulerOpWeekdays, 8, true},
      {&lSchedulerOpHours, 25, true},
      {&lSchedulerOpMinutes, 60, true},
  };
  for (const char *code : {"en", "br", "sp"}) {
    applyLanguage(QString::fromUtf8(code));
    for (size_t i = 0; i < cases.size(); ++i) {
      const ListCase &c = cases[i];
      const QStringList items = c.commaText ? CommaTextToList(*c.text) : ListTextToLines(*c.text);
      EXPECT_EQ(items.size(), c.items) << code << " case " << i;
      // A doubled comma adds an empty item, which could make up for a missing one in the count
      // alone.
      for (const QString &item : items) EXPECT_FALSE(item.isEmpty()) << code << " case " << i;
    }
  }
  // The loop ended in Spanish, so English has to be applied again before its items are compared.
  applyLanguage(QStringLiteral("en"));
  EXPECT_EQ(CommaTextToList(lExtraFunctionsNames).at(8), "Main windows buttons (B.O., freeze)");
  EXPECT_EQ(CommaTextToList(lSchedulerOpHours).first(), "*");
  EXPECT_EQ(CommaTextToList(lSchedulerOpMinutes).first(), "0");
  EXPECT_EQ(ListTextToLines(lLEDColorMode).at(1), "1 Ch->RGB (8 bit mode RRRGGGBB)");
  applyLanguage(QStringLiteral("br"));
  EXPECT_EQ(CommaTextToList(lExtraFunctionsNames).at(5), QString::fromUtf8("A\u00e7\u00f5es (mesmas que MIDI e DMX IN)"));
  EXPECT_EQ(CommaTextToList(lExtraFunctionsTimelineFunctionNames).at(2), "Iniciar lista de timelines");
  applyLanguage(QStringLiteral("sp"));
  EXPECT_EQ(CommaTextToList(lExtraFunctionsTimelineFunctionNames).at(0), "Detener timeline");
}

TEST(LanguageHelpers, ListTextToLinesReadsLikeLines) {
  EXPECT_EQ(ListTextToLines("a,b,c"), QStringList({"a", "b", "c"}));
  // A comma at the end closes the last item and starts no new one, so this gives two items; an
  // empty item between two commas is kept.
  EXPECT_EQ(ListTextToLines("a,b,"), QStringList({"a", "b"}));
  EXPECT_EQ(ListTextToLines("a,,b"), QStringList({"a", "", "b"}));
  EXPECT_EQ(ListTextToLines(""), QStringList());
}

TEST_F(LanguageTest, PlaceholdersAreReplacedEverywhere) {
  EXPECT_EQ(FillPlaceholders(llbUniversesInUse, "3", "2"),
            "Currently in use: \rUniverses for fixtures and LED frames: 3\rUniverses only for fixtures: 2");
  EXPECT_EQ(FillPlaceholders(lIntroChannelCountLED, "262144", "512"), "DMX channels for LED: 262144 (512 universes)");
  EXPECT_EQ(FillPlaceholders("%1 and %1, 100% of %2", "x", "y"), "x and x, 100% of y");
  // A value goes in as it is, in one pass: a name holding a placeholder, an "&" or a quotation
  // mark is not filled again.
  const struct {
    // Why one pass matters: replacing %1 and then %2 in "%1 / %2" with "Glow %2" and "B" would
    // give "Glow %2 / %2" first and "Glow B / B" in the end. In the "%1%2" row the values "%" and
    // "1" form a new "%1", which must not be read again.
    const char *text, *value1, *value2, *filled;
  } asWritten[] = {
      {"%1 / %2", "Glow %2", "B", "Glow %2 / B"},
      {"%2 then %1", "A %1", "B %2", "B %2 then A %1"},
      {"\"%1\"", "R&B \"x\"", "", "\"R&B \"x\"\""},
      {"%1%2", "%", "1", "%1"},
      {"%3 stays", "a", "b", "%3 stays"},
  };
  for (const auto &c : asWritten)
    EXPECT_EQ(FillPlaceholders(QString::fromUtf8(c.text), QString::fromUtf8(c.value1), QString::fromUtf8(c.value2)),
              QString::fromUtf8(c.filled))
        << c.text;
  // The list form goes by number: %1 takes the first item, and %9 stays because the list has only
  // three. The "%3" that comes in as the second item is not filled again.
  EXPECT_EQ(FillPlaceholderList(QStringLiteral("%1 %2 %3 %9"), {"a", "%3", "c"}), QStringLiteral("a %3 c %9"));
  EXPECT_EQ(FillPlaceholders(lPrepareUSBDiskOverwrite, "/media/usb/SHOW"), "Folder /media/usb/SHOW already exists. Overwrite?");
  // Every language carries the placeholders of its English text.
  for (const char *code : {"br", "sp"}) {
    applyLanguage(QString::fromUtf8(code));
    // Compared in both directions: a translation that lost its placeholder would drop the value,
    // and one with an extra placeholder would have nothing meant for it. Only presence is
    // compared, not how often or in which order they occur.
    for (const Table &t : allTables())
      for (const TUITextEntry &e : t.entries)
        for (const char *ph : {"%1", "%2"})
          EXPECT_EQ(e.text->contains(QLatin1String(ph)), english.at(e.name).contains(QLatin1String(ph)))
              << code << " " << e.name;
  }
}

}  // namespace

namespace {

// Counts the changes of language the application tells a window of.
class TLanguageChangeCounter : public QWidget {
public:
  // Only grows. The test compares it with the value before a step, so it does not matter how many
  // events one switch brings.
  int Count = 0;

protected:
  void changeEvent(QEvent *event) override {
    if (event->type() == QEvent::LanguageChange)
      ++Count;
    QWidget::changeEvent(event);
  }
};

}  // namespace

// A change of language installs Qt's own translation of it (Brazilian Portuguese for "br", none
// for English) and tells every window, so that a window open at the switch takes its texts anew;
// applying the language in force again tells nobody.
TEST_F(LanguageTest, AChangeOfLanguageReachesQtAndEveryWindow) {
  TLanguageChangeCounter window;
  // Delivers what is still pending from before, so that it is not counted in the first step.
  QApplication::processEvents();
  // The rows build on each other and start from the English applied in SetUp: told is false where
  // a row repeats the language of the row before. Changing their order changes the expected
  // values.
  const struct {
    const char *code;
    bool qtTranslated;
    bool told;
  } steps[] = {{"br", true, true}, {"br", true, false}, {"sp", true, true}, {"en", false, true}, {"en", false, false}};
  for (const auto &step : steps) {
    SCOPED_TRACE(step.code);
    const int before = window.Count;
    applyLanguage(QLatin1String(step.code));
    // Qt posts the change to the windows instead of calling them at once, so the count is right
    // only after the events have been processed.
    QApplication::processEvents();
    EXPECT_EQ(QtTranslationInstalled(), step.qtTranslated);
    EXPECT_EQ(window.Count > before, step.told);
    // translate gives back the source text when no installed translator knows it. The unchanged
    // "Look in:" therefore shows that Qt's translation has been removed again for English.
    if (step.qtTranslated)
      EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    else
      EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
  }
}

// A text that is no number is told in the language with the text as typed; the log's English
// stays at hand through the table's English value.
TEST_F(LanguageTest, ANumberRefusedIsToldInTheLanguageWithTheTextAsTyped) {
  applyLanguage(QStringLiteral("br"));
  // The typed text travels beside the English message and is put into the translated sentence as
  // it is, so "%1x" is not taken for a placeholder. The last argument chooses the wording: false
  // for an integer, true for a decimal number.
  EXPECT_EQ(ReadErrorText(EConvertError("'%1x' is not a valid integer value", QStringLiteral("%1x"), false)),
            QStringLiteral("'%1x' não é um valor inteiro válido"));
  EXPECT_EQ(ReadErrorText(EConvertError("'1,5x' is not a valid floating point value", QStringLiteral("1,5x"), true)),
            QStringLiteral("'1,5x' não é um valor decimal válido"));
  // Without the text the thrower's own words are passed on.
  EXPECT_EQ(ReadErrorText(EConvertError("bad")), QStringLiteral("bad"));
  // Portuguese is still in force here, so the global holds the translated text while EnglishText
  // gives the table's English value. A text that belongs to no table gives an empty result.
  EXPECT_EQ(EnglishText(lErrNotAnIntegerValue), QStringLiteral("'%1' is not a valid integer value"));
  EXPECT_EQ(EnglishText(lErrNotAPicture), QStringLiteral("Not a picture: %1"));
  EXPECT_TRUE(EnglishText(QStringLiteral("not a table's text")).isEmpty());
}
