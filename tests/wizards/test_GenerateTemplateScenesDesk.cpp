// Template scene generation: scenes built from their names alone (group wizard texts, picture,
// button colour), pages filled from the options menu's "Generate template scenes...", played on
// the wire and kept by the saved show.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <algorithm>

#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "engine/ShowFile.h"
#include "mainwindow/frMain.h"
#include "model/DMXColors.h"
#include "model/classDevices.h"
#include "platform/MessageHooks.h"
#include "extrafunctions/ShowSceneParts.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "model/ChannelDefinition.h"
#include "scenes/classState.h"
#include "ui/classButtonContainer.h"
#include "wizards/classWizard.h"
#include "wizards/classWizardConfig.h"
#include "wizards/classWizardParameterChannel.h"
#include "wizards/classWizardParameterPanTilt.h"
#include "extrafunctions/frGenerateTemplateScenes.h"

#include <QStyle>
#include <QStyleOptionButton>

namespace {

// Group 0: an RGB LED par on channels 1..3; group 1: a moving head (pan, tilt, dimmer) on 11..13;
// group 2: a dimmer on channel 21.
const char *const GENERATE_SCENES_SHOW =
    "<devices>"
    "<device name=\"Par\" StartChannel=\"1\" ChannelCount=\"3\" FixtureType=\"4\" IsRGB=\"True\" CChannel=\"1\" "
    "MChannel=\"2\" YChannel=\"3\" WizardGroup=\"0\"/>"
    "<device name=\"Head\" StartChannel=\"11\" ChannelCount=\"3\" FixtureType=\"3\" PanAvailable=\"True\" "
    "PanChannel=\"1\" TiltAvailable=\"True\" TiltChannel=\"2\" DimmerAvailable=\"True\" DimmerChannel=\"3\" "
    "WizardGroup=\"1\"/>"
    "<device name=\"Dim\" StartChannel=\"21\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\" "
    "WizardGroup=\"2\"/>"
    "</devices>";

// True when the parameter text holds every "Key=Value" entry of the list.
bool generatedTextHas(const QString &text, const QStringList &entries) {
  // The commas on both ends let the first and last entries match like inner ones, and force whole
  // entries to match: "Speed=2" is found in ",Speed=2," but not in ",Speed=25,".
  const QString wrapped = u',' + text + u',';
  for (const QString &e : entries)
    if (!wrapped.contains(u',' + e + u','))
      return false;
  return true;
}

// Index of row 15, column 15 in a picture stored row by row with 32 pixels a row, both counted
// from 0: 15 * 32 + 15 = 495. Adding or subtracting 8 stays in the same row, at columns 23 and 7.
constexpr int GENERATED_CENTRE_PIXEL = 15 * 32 + 15;

// Dimmers in wizard groups 0 and 3 (channels 1, 2), one without a group (channel 3), a moving
// head in group 5 with dimmer 13, gobo rotation 14, prism 15, prism rotation 16 and focus 17; the
// keys F1, F5, F6 and F7 hold manual values of channels 31, 35, 36 and 37.
QString TemplateKeysShow(bool groups) {
  // With groups off this yields an empty string, so the placeholder disappears from the device
  // element and the device has no WizardGroup attribute at all, rather than one with an empty
  // value.
  const auto group = [groups](int g) { return groups ? QStringLiteral(" WizardGroup=\"%1\"").arg(g) : QString(); };
  // Builds a key of function type 1 that holds one manual value of 90 on the given channel. The
  // tests recognise such a key afterwards by its name and by its kind, tefManualValues.
  const auto key = [](const char *name, int channel) {
    return QStringLiteral("<extraFunction functionType=\"1\" name=\"%1\"><extraFunctionManualValue><macro "
                          "macroname=\"\"><items><item channel=\"%2\" value=\"90\"/></items></macro>"
                          "</extraFunctionManualValue></extraFunction>")
        .arg(QLatin1String(name))
        .arg(channel);
  };
  // An empty key, used as a spacer: keys carry no position of their own in the XML, so their order
  // alone decides which F key each becomes.
  const QString off = QStringLiteral("<extraFunction functionType=\"0\" name=\"\"/>");
  // The device channels count from the start channel, so the head's DimmerChannel 3 at start 11 is
  // channel 13. The twelve keys must match columnCount: Mine is F1, three empty keys are F2..F4,
  // Five, Six and Seven are F5..F7, and five empty keys are F8..F12. Adding or dropping one shifts
  // the keys behind it.
  return DeskShowXml(
      QStringLiteral("<devices>"
                     "<device name=\"Dim1\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
                     "DimmerChannel=\"1\"%1/>"
                     "<device name=\"Dim2\" StartChannel=\"2\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
                     "DimmerChannel=\"1\"%2/>"
                     "<device name=\"Dim3\" StartChannel=\"3\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
                     "DimmerChannel=\"1\"/>"
                     "<device name=\"Head\" StartChannel=\"11\" ChannelCount=\"7\" FixtureType=\"3\" "
                     "PanAvailable=\"True\" PanChannel=\"1\" TiltAvailable=\"True\" TiltChannel=\"2\" "
                     "DimmerAvailable=\"True\" DimmerChannel=\"3\" GoboRotAvailable=\"True\" GoboRotChannel=\"4\" "
                     "PrismaAvailable=\"True\" PrismaChannel=\"5\" PrismaRotAvailable=\"True\" "
                     "PrismaRotChannel=\"6\" FocusAvailable=\"True\" FocusChannel=\"7\"%3/>"
                     "</devices>")
          .arg(group(0), group(3), group(5)) +
      QStringLiteral("<extraFunctionsMainWindow columnCount=\"12\" rowCount=\"1\"><pages>"
                     "<page name=\"Page 1\" onlyOne=\"false\"/></pages>") +
      key("Mine", 31) + off + off + off + key("Five", 35) + key("Six", 36) + key("Seven", 37) + off + off + off + off +
      off + QStringLiteral("</extraFunctionsMainWindow>"));
}

// Runs "Generate template scenes..." with only the keys' box ticked (clicked on its indicator),
// every page list left on "Don´t generate these scenes"; whether the dialog closed.
bool GenerateTemplateKeys(TfrmMain &main) {
  // Stays false when the dialog does not appear, so a missing dialog reads as "not closed" and
  // fails the callers that expect success.
  bool closed = false;
  // The handler has to be registered before the action is triggered: it works on the dialog while
  // trigger() is still running, and its result is read as soon as trigger() returns.
  whenShown<TfrmGenerateTemplateScenes>([&closed](TfrmGenerateTemplateScenes *d) {
    // Entry 0 is the "Don´t generate these scenes" choice, so with all lists there the run touches
    // the keys alone and any question asked is about them.
    for (int i = 0; i < GENERATE_SCENE_LISTS; ++i)
      d->PageList(i).setCurrentIndex(0);
    QCheckBox &box = d->ExtraFunctionBox();
    // The click point is taken from the style, because a check box reacts to its indicator and
    // label and not to its whole rectangle; the middle of a wide box could miss.
    QStyleOptionButton option;
    option.initFrom(&box);
    const QRect indicator = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
    QTest::mouseClick(&box, Qt::LeftButton, {}, indicator.center());
    EXPECT_TRUE(box.isChecked()) << "the click on the box's indicator ticks it";
    QTest::mouseClick(&d->OkButton(), Qt::LeftButton);
    // A refused question leaves the dialog open. It is then rejected by hand, as the modal dialog
    // would otherwise keep trigger() from returning and hang the test.
    closed = !d->isVisible();
    if (!closed)
      d->reject();
  });
  main.findChild<QAction *>(QStringLiteral("mnuGenerateTemplateScenes"))->trigger();
  return closed;
}

// The text of one parameter of the wizard a key runs.
QString KeyWizardText(TExtraFunction &f, QString TWizardConfig::*parameter) {
  // A key without a wizard gives an empty text, so a comparison with expected entries fails with a
  // message instead of the test crashing on a null pointer.
  TWizard *wizard = f.FExtraFunctionWizard.GetEditingItem();
  if (!wizard)
    return {};
  TWizardConfig config;
  // The wizard writes its parameters into the config as texts; the member pointer then picks one,
  // so the same helper serves the dimmer, colour or any other QString field.
  wizard->GetParameters(config);
  return config.*parameter;
}

} // namespace

// Parses names without a show or a desk. The colours come out in a set order whatever the order of
// the letters: "RWY" gives Red, Yellow, White and "AGR" gives Red, Green, Ambar. The letters are
// also case-sensitive: "slow R" yields Red alone, with no White from the small w.
TEST(GenerateTemplateScenes, NamesGiveTheirAttributesAndColoursInTheFixedOrder) {
  struct TCase {
    const char *name;
    std::vector<TGenerateSceneAttribute> attributes;
    QStringList colors;
  } cases[] = {
      {"LEDs R", {gsaOnlyLEDs}, {"Red"}},
      {"Movings A", {gsaOnlyMovings}, {"Ambar"}},
      {"RWY Fast Flash", {gsaMovingsFast, gsaDimmerFlash}, {"Red", "Yellow", "White"}},
      {"Alt Strobe RYGCBM Fast", {gsaColorAlternate, gsaStrobe, gsaMovingsFast},
       {"Red", "Green", "Blue", "Cyan", "Magenta", "Yellow"}},
      {"AGR Fast Flash", {gsaMovingsFast, gsaDimmerFlash}, {"Red", "Green", "Ambar"}},
      // Words are compared exactly: a word in another case is read for its colour letters.
      {"slow R", {}, {"Red"}},
  };
  for (const TCase &c : cases) {
    const TGenerateSceneName parsed = ParseGenerateSceneName(QString::fromLatin1(c.name));
    // Building the expected set and comparing it whole also catches attributes that should not be
    // there, and makes the order in which a case lists them irrelevant.
    TGenerateSceneAttributes expected;
    for (TGenerateSceneAttribute a : c.attributes)
      expected.set(a);
    EXPECT_EQ(parsed.Attributes, expected) << c.name;
    EXPECT_EQ(parsed.Colors, c.colors) << c.name;
  }
}

// Builds single scenes through PrepareTemplateScene, without the dialog, and compares their name,
// button colour, picture and the settings of each wizard group. The show has one LED par, one
// moving head and one dimmer in separate groups, so the name's words show which groups they reach:
// "LEDs" sets group 0, "Movings" group 1, and a name with neither sets all three.
TEST(GenerateTemplateScenes, EachNameGivesItsPictureButtonAndGroupSettings) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(QString::fromLatin1(GENERATE_SCENES_SHOW)));
  TfrmMain &main = desk.Main();
  struct TCase {
    const char *name;
    // Counted from 0 within the page. It is more than a place: the settings depend on it too, as
    // the pan/tilt checks after the loop show for position 0.
    int position;
    const char *buttonColor;  // named colour of the button
    QChar centre;             // key of the picture's centre pixel
    // Must hold at least one group, since the first is read with front(). The same groups are
    // expected to have a dimmer text, so a colour without a dimmer setting fails.
    std::vector<int> colourGroups;  // groups that get settings (colour texts)
    QStringList colour0;      // entries of the first such group's colour text
    // Group 1, the moving head, is the one expected here; "LEDs R" leaves it out and so expects no
    // strobe text anywhere.
    std::vector<int> strobeGroups;
    QStringList dimmer0;      // entries of the first such group's dimmer text
    // Applies to each group in colourGroups, including the par and the plain dimmer, which have no
    // pan or tilt channel but still get the text. The cases with a Slow or Fast word expect it,
    // those without do not.
    bool panTilt;
  } cases[] = {
      {"LEDs R", 0, "Red", NameToColorKey(QStringLiteral("Red")), {0}, {"List=Red", "Speed=25", "Off=0"}, {},
       {"ValueOn=255", "Off=0"}, false},
      {"Movings R", 8, "Red", NameToColorKey(QStringLiteral("Red")), {1}, {"List=Red"}, {1},
       {"ValueOn=255", "Off=0"}, false},
      {"RY Slow", 8, "Red", NameToColorKey(QStringLiteral("Yellow")), {0, 1, 2}, {"List=Red"}, {1}, {"Off=0"}, true},
      {"R Slow Flash", 0, "Red", u'A', {0, 1, 2}, {"List=Red"}, {1},
       {"EffectId=1", "Increase=180", "Mirror=1", "AlternateCountOn=1", "AlternateCountOff=1", "Speed=10"}, true},
      {"W Slow Flash", 3, "White", u'X', {0, 1, 2}, {"List=White"}, {1},
       {"EffectId=3", "Increase=180", "Mirror=1", "Speed=10"}, true},
      {"G Slow Flash", 1, "Green", u'A', {0, 1, 2}, {"List=Green"}, {1},
       {"EffectId=3", "Increase=60", "Mirror=0", "Speed=10"}, true},
      {"Alt W Fast", 3, "White", u'X', {0, 1, 2}, {"List=White|Off", "Alternate=1"}, {1}, {"ValueOn=255"}, true},
      {"Alt Strobe W Fast", 13, "White", u'X', {0, 1, 2}, {"List=White", "Alternate=1"}, {1},
       {"EffectId=5", "Speed=2", "VList=255%0%0"}, true},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.name);
    const auto scene = PrepareTemplateScene(*main.wStates, *main.Devices, QString::fromLatin1(c.name), c.position);
    EXPECT_EQ(scene->StateName, QString::fromLatin1(c.name));
    EXPECT_EQ(scene->FUIColor, NameToColor(QString::fromLatin1(c.buttonColor)));
    // An assertion that stops the test, because the next checks index into the picture and a
    // shorter one would be read out of range.
    ASSERT_EQ(scene->Image.size(), VANDREL_IMAGE_LENGTH);
    EXPECT_EQ(scene->Image[GENERATED_CENTRE_PIXEL], c.centre);
    EXPECT_EQ(scene->Image[0], u'B') << "the background is the template's B";
    const TWizardConfigs &configs = *SceneWizardConfigs(*scene);
    // Goes through the whole range of groups, not just the three in the show, so settings written
    // to a group without devices are caught as well.
    for (int g = 0; g < TWizardConfigs::COUNT; ++g) {
      const bool colour = std::find(c.colourGroups.begin(), c.colourGroups.end(), g) != c.colourGroups.end();
      const bool strobe = std::find(c.strobeGroups.begin(), c.strobeGroups.end(), g) != c.strobeGroups.end();
      EXPECT_EQ(!configs.Get(g).WizardParameterColor.isEmpty(), colour) << "group " << g;
      EXPECT_EQ(!configs.Get(g).WizardParameterDimmer.isEmpty(), colour) << "group " << g;
      EXPECT_EQ(!configs.Get(g).WizardParameterStrobe.isEmpty(), strobe) << "group " << g;
      EXPECT_EQ(!configs.Get(g).WizardParameterPanTilt.isEmpty(), colour && c.panTilt) << "group " << g;
    }
    // Entry texts are compared for the first group only; the loop above has checked for the others
    // just whether a text is present.
    const TWizardConfig &first = configs.Get(c.colourGroups.front());
    EXPECT_TRUE(generatedTextHas(first.WizardParameterColor, c.colour0)) << first.WizardParameterColor.toStdString();
    EXPECT_TRUE(generatedTextHas(first.WizardParameterDimmer, c.dimmer0)) << first.WizardParameterDimmer.toStdString();
    for (int g : c.strobeGroups)
      EXPECT_TRUE(generatedTextHas(configs.Get(g).WizardParameterStrobe, {"ValueOn=255", "Off=0"}));
  }
  // Pan/tilt: a spin on pairs; position 0 of a page adds the alternate count and the spin increase.
  const auto fast = PrepareTemplateScene(*main.wStates, *main.Devices, QStringLiteral("RY Fast Flash"), 0);
  // Read from group 1 because that is the moving head. Together with the slow scene below it shows
  // the direction of the scale: the fast scene has Speed=5 and the slow one Speed=20, so a smaller
  // number is quicker.
  EXPECT_TRUE(generatedTextHas(SceneWizardConfigs(*fast)->Get(1).WizardParameterPanTilt,
                               {"EffectId=2", "UsePair=1", "Smooth=1", "Speed=5", "Zoom=120", "AlternateCount=1",
                                "SpinIncrease=40", "SpinLockPan=1", "Off=0"}))
      << SceneWizardConfigs(*fast)->Get(1).WizardParameterPanTilt.toStdString();
  // Position 9 serves as the contrast to position 0: here SpinLockPan is 0 where the scene above
  // has 1.
  const auto slow = PrepareTemplateScene(*main.wStates, *main.Devices, QStringLiteral("RG Slow"), 9);
  EXPECT_TRUE(generatedTextHas(SceneWizardConfigs(*slow)->Get(1).WizardParameterPanTilt,
                               {"Speed=20", "Zoom=80", "SpinLockPan=0"}));
  // "Alt": every group's list turns one step further.
  const auto alt = PrepareTemplateScene(*main.wStates, *main.Devices, QStringLiteral("Alt RGB Fast"), 5);
  // The turn moves the last colour to the front: Green|Blue|Red in group 0 becomes Red|Green|Blue
  // in group 1. At any given place in the list the two groups therefore hold different colours.
  EXPECT_TRUE(generatedTextHas(SceneWizardConfigs(*alt)->Get(0).WizardParameterColor, {"List=Green|Blue|Red"}));
  EXPECT_TRUE(generatedTextHas(SceneWizardConfigs(*alt)->Get(1).WizardParameterColor, {"List=Red|Green|Blue"}));
}

// Covers two edge cases of the group handling: gaps between the used groups, and a show with no
// groups at all. In the second the scenes must still be complete in name, picture and button
// colour.
TEST(GenerateTemplateScenes, ColoursWithoutAltGoRoundTheGroupsAndNoGroupsStillNameThePictures) {
  TDeskHarness desk;
  // Four groups with one dimmer each, one group (5) left empty between them.
  desk.OpenShowXml(DeskShowXml(QStringLiteral(
      "<devices>"
      "<device name=\"D0\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\" WizardGroup=\"0\"/>"
      "<device name=\"D1\" StartChannel=\"2\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\" WizardGroup=\"4\"/>"
      "<device name=\"D2\" StartChannel=\"3\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\" WizardGroup=\"6\"/>"
      "<device name=\"D3\" StartChannel=\"4\" ChannelCount=\"1\" DimmerAvailable=\"True\" DimmerChannel=\"1\" WizardGroup=\"7\"/>"
      "</devices>")));
  TfrmMain &main = desk.Main();
  // The colour is dealt by counting the groups that have devices, not by group number. Groups 0,
  // 4, 6 and 7 are the first to fourth, so they get Red, Green, Blue and Red again; group number
  // modulo 3 would give Red, Green, Red, Green.
  const auto scene = PrepareTemplateScene(*main.wStates, *main.Devices, QStringLiteral("RGB Slow"), 15);
  const TWizardConfigs &configs = *SceneWizardConfigs(*scene);
  QStringList lists;
  // Takes the text up to the first comma, so this check also relies on "List=" being the first
  // entry of the colour text.
  for (int g : {0, 4, 6, 7})
    lists << configs.Get(g).WizardParameterColor.section(u',', 0, 0);
  EXPECT_EQ(lists, (QStringList{"List=Red", "List=Green", "List=Blue", "List=Red"}));
  EXPECT_TRUE(configs.Get(5).Empty());
  // Three colours: the button shows the first, the picture the other two.
  EXPECT_EQ(scene->Image[GENERATED_CENTRE_PIXEL - 8], NameToColorKey(QStringLiteral("Green")));
  EXPECT_EQ(scene->Image[GENERATED_CENTRE_PIXEL + 8], NameToColorKey(QStringLiteral("Blue")));

  // No wizard groups: named scenes with pictures and colours, and no settings.
  TDeskHarness bare;
  // The device has no WizardGroup attribute, which is what leaves the show without groups.
  bare.OpenShowXml(DeskShowXml(QStringLiteral(
      "<devices><device name=\"Dim\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
      "DimmerChannel=\"1\"/></devices>")));
  TfrmMain &b = bare.Main();
  // The four numbers are zero-based target pages, one for each template table in order: table 0
  // goes to page 4, shown to the operator as page 5, and table 3 to page 7. The name check below
  // uses the same offset, page - 4.
  GenerateTemplateScenes(*b.wStates, *b.Devices, {4, 5, 6, 7});
  int scenes = 0;
  for (int page = 4; page <= 7; ++page)
    for (int i = 0; i < 16; ++i) {
      const TState *s = b.wStates->Locate(page, i);
      ASSERT_NE(s, nullptr);
      ++scenes;
      EXPECT_FALSE(s->FEmpty);
      EXPECT_EQ(s->StateName, QString::fromLatin1((*GENERATE_SCENE_TABLES[static_cast<size_t>(page - 4)])[static_cast<size_t>(i)]));
      EXPECT_EQ(s->Image.size(), VANDREL_IMAGE_LENGTH);
      // Zero stands for a button without a colour here, so any other value shows that a colour was
      // taken from the name.
      EXPECT_NE(s->FUIColor, 0);
      EXPECT_TRUE(SceneWizardConfigs(*s)->Get(0).Empty());
    }
  // Four pages of 16 scenes each.
  EXPECT_EQ(scenes, 64);
}

// The cases share one show and run in order, each starting from what the one before left behind.
// The refusal comes first, while "Mine" and "Kept" are still there; the second replaces page 5 but
// leaves page 6; the third replaces both. Reordering them would break the expected names.
TEST(GenerateTemplateScenes, TheDialogAsksOnceBeforeReplacingScenesAndLeavesUnchosenPages) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(QString::fromLatin1(GENERATE_SCENES_SHOW) +
                               QStringLiteral("<states><state name=\"Mine\" stageIndex=\"4\" stateIndex=\"3\"/>"
                                              "<state name=\"Kept\" stageIndex=\"5\" stateIndex=\"0\"/></states>")));
  TfrmMain &main = desk.Main();
  struct TCase {
    bool answer;
    bool leavePage6;  // list 2 on "Don´t generate these scenes"
    const char *page5Scene3;
    const char *page6Scene0;
  } cases[] = {
      {false, false, "Mine", "Kept"},
      {true, true, "LEDs W", "Kept"},
      {true, false, "LEDs W", "R Slow Flash"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.page6Scene0);
    // Created anew for each case, so the count of questions starts at zero and the expected 1
    // holds per run, even when two chosen pages contain scenes.
    TScopedMessageCapture messages(c.answer);
    QStringList items;
    // Starts as true so that the refused case cannot pass by default: the handler has to see the
    // dialog still visible after OK.
    bool closed = true;
    std::array<int, 4> preset{};
    bool extraEnabled = true;
    whenShown<TfrmGenerateTemplateScenes>([&](TfrmGenerateTemplateScenes *d) {
      for (int i = 0; i < 4; ++i)
        preset[static_cast<size_t>(i)] = d->ChosenPage(i);
      for (int i = 0; i < 8; ++i)
        items << d->PageList(0).itemText(i);
      extraEnabled = d->ExtraFunctionBox().isEnabled() && !d->ExtraFunctionBox().isChecked();
      if (c.leavePage6)
        d->PageList(1).setCurrentIndex(0);
      // The presets and texts above are read before this click, since OK may close the dialog.
      QTest::mouseClick(&d->OkButton(), Qt::LeftButton);
      closed = !d->isVisible();
      if (!closed)
        d->reject();
    });
    main.findChild<QAction *>(QStringLiteral("mnuGenerateTemplateScenes"))->trigger();
    // The same presets are expected in each run, so leaving a list on entry 0 in the second case
    // must not carry over to the third.
    EXPECT_EQ(preset, (std::array<int, 4>{4, 5, 6, 7}));
    // value() gives an empty string for a missing entry, so if the dialog did not open, this fails
    // cleanly instead of reading outside the list.
    EXPECT_EQ(items.value(0), QStringLiteral("Don´t generate these scenes"));
    // Entry 0 is the "don't" choice, so entry n stands for page n as the operator counts: entry 5
    // is page 5, where "Mine" lies, and entry 4 is page 4, which has no scenes and so no mark.
    EXPECT_TRUE(items.value(5).endsWith(QStringLiteral(" (This page contains scenes!)"))) << items.value(5).toStdString();
    EXPECT_FALSE(items.value(4).contains(u'!'));
    EXPECT_TRUE(extraEnabled) << "the keys' box starts enabled and unticked";
    EXPECT_EQ(messages.questions.size(), 1);
    EXPECT_EQ(closed, c.answer);
    EXPECT_EQ(main.wStates->Locate(4, 3)->StateName, QString::fromLatin1(c.page5Scene3));
    EXPECT_EQ(main.wStates->Locate(5, 0)->StateName, QString::fromLatin1(c.page6Scene0));
  }
}

// Follows generated scenes from the menu to the output and through the file. It needs the pages
// filled first, then the page and scene selected, and only then the cycles that put the values on
// the wire.
TEST(GenerateTemplateScenesDesk, GeneratedLedSceneIsRedOnTheWireAndSurvivesSaveAndReopen) {
  TDeskHarness desk;
  const QString path = desk.OpenShowXml(DeskShowXml(QString::fromLatin1(GENERATE_SCENES_SHOW)),
                                        QStringLiteral("generated.show"));
  TfrmMain &main = desk.Main();
  QAction *item = main.findChild<QAction *>(QStringLiteral("mnuGenerateTemplateScenes"));
  ASSERT_NE(item, nullptr);
  // The menu is not opened in the test, so its signal is sent by hand to let whatever updates the
  // item's enabled state on opening run before it is checked.
  emit main.findChild<QMenu *>(QStringLiteral("mnuOptions"))->aboutToShow();
  ASSERT_TRUE(item->isEnabled());
  whenShown<TfrmGenerateTemplateScenes>(
      [](TfrmGenerateTemplateScenes *d) { QTest::mouseClick(&d->OkButton(), Qt::LeftButton); });
  item->trigger();
  ASSERT_NE(main.wStates->Locate(4, 0), nullptr);
  EXPECT_TRUE(main.ShowFile->Modified);

  // Page 5, scene 1: "LEDs R".
  main.findChild<QAbstractButton *>(QStringLiteral("bt0x"))->click();
  // The two clicks together choose page 05, which is index 4 in wScenePageNew.
  main.findChild<QAbstractButton *>(QStringLiteral("bt5"))->click();
  ASSERT_EQ(main.wScenePageNew, 4);
  DeskClickScene(main, 0);
  desk.Tick(3);
  EXPECT_EQ(main.wSelectedState, main.wStates->Locate(4, 0));
  // The par's channels 1..3 are marked IsRGB, so red means 255 on the first channel and 0 on the
  // other two, not the reverse as with CMY mixing.
  EXPECT_EQ(desk.Channels(0, 3), (std::vector<int>{255, 0, 0}));

  ASSERT_TRUE(desk.Save());
  // Copied as a text before the show is opened again, since the reopened show has its own scenes.
  // Scene 13 on page index 7 belongs to the last generated page.
  const QString saved = SceneWizardConfigs(*main.wStates->Locate(7, 13))->Get(1).WizardParameterDimmer;
  ASSERT_TRUE(desk.OpenShow(path));
  // Looked up again after reopening; a scene pointer from before must not be reused.
  const TState *reopened = desk.Main().wStates->Locate(7, 13);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->StateName, QStringLiteral("Alt Strobe W Fast"));
  EXPECT_EQ(SceneWizardConfigs(*reopened)->Get(1).WizardParameterDimmer, saved);
  EXPECT_EQ(reopened->Image.size(), VANDREL_IMAGE_LENGTH);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

// The keys' box fills F1..F4 and F8..F12 as the template table gives them and leaves F5..F7: the
// operator's functions there are replaced only after one question. F3 then strobes the dimmers of
// every wizard group on the wire, and F8 puts 200 on the head's gobo rotation.
TEST(GenerateTemplateScenesDesk, TheKeysBoxFillsNineFunctionsAndF3StrobesTheWizardGroups) {
  TDeskHarness desk;
  desk.OpenShowXml(TemplateKeysShow(true));
  TfrmMain &main = desk.Main();
  TExtraFunctionController &keys = *main.wExtraFunctionMainWindowController;
  // Positions count from 0 on the first page, so F1 is 0 and F12 is 11. Each call looks the key up
  // again, so no pointer is held across a generation that may replace it.
  const auto key = [&keys](int i) { return keys.GetExtraFunction(0, i); };

  // Refused, nothing changes.
  desk.Messages.answer = false;
  // False because the refused question leaves the dialog open. The questions add up over the test:
  // one here, two after the accepted run.
  EXPECT_FALSE(GenerateTemplateKeys(main));
  ASSERT_EQ(desk.Messages.questions.size(), 1);
  EXPECT_TRUE(desk.Messages.questions[0].contains(QStringLiteral("F1..F4"))) << desk.Messages.questions[0].toStdString();
  EXPECT_EQ(key(0)->FName, QStringLiteral("Mine"));
  EXPECT_EQ(key(2)->FFunctionType, tefOff);

  desk.Messages.answer = true;
  ASSERT_TRUE(GenerateTemplateKeys(main));
  EXPECT_EQ(desk.Messages.questions.size(), 2);
  EXPECT_TRUE(main.ShowFile->Modified);
  // Positions 4 to 6 are the operator's own keys and must keep name, kind and colour 0; the other
  // nine come from the generation, including F1, which held "Mine" before.
  const struct {
    int position;
    const char *name;
    TExtraFunctionType kind;
    uint32_t color;
  } table[] = {
      {0, "Fixed Pos 1", tefWizard, 0x0000FF},        {1, "Fixed Pos 2", tefWizard, 0x0000FF},
      {2, "Strobo Wiz slow", tefWizard, 0xFFFFFF},    {3, "Strobo Wiz fast", tefWizard, 0xFFFFFF},
      {4, "Five", tefManualValues, 0},                {5, "Six", tefManualValues, 0},
      {6, "Seven", tefManualValues, 0},               {7, "Gobo Rot", tefApplyParameters, 0xFF0000},
      {8, "Prisma", tefApplyParameters, 0xFF0000},    {9, "Prisma Rot", tefApplyParameters, 0xFF0000},
      {10, "Fog", tefFog, 0x800080},                  {11, "Focus", tefApplyParameters, 0x000080},
  };
  // All twenty group numbers, including those without devices in this show: the list does not
  // depend on which groups are in use.
  const QString allGroups = QStringLiteral("0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19");
  for (const auto &c : table) {
    SCOPED_TRACE(c.name);
    TExtraFunction *f = key(c.position);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FName, QLatin1String(c.name));
    EXPECT_EQ(f->FFunctionType, c.kind);
    EXPECT_EQ(f->FUIColor, c.color);
    if (c.kind == tefWizard) {
      EXPECT_EQ(f->FExtraFunctionWizard.Count(), 1);
      TWizard &w = *f->FExtraFunctionWizard.GetEditingItem();
      // With dsWizardGroup the comma list below holds group numbers, although its getter speaks of
      // fixtures.
      EXPECT_EQ(w.GetExecuteFor(), dsWizardGroup);
      EXPECT_EQ(w.GetSelectedFixturesCommaList(), allGroups);
    }
    if (c.kind == tefApplyParameters) {
      // The key must keep its effect after release; the F8 check at the end relies on this, as it
      // reads the channel after the button is up.
      EXPECT_FALSE(f->FActiveWhilePressed);
      const TExtraFunctionApplyParameters &part = f->FExtraFunctionApplyParameters;
      ASSERT_EQ(part.Count(), 1);
      EXPECT_EQ(part.GetItem(0)->FSimpleValue, 200u);
      EXPECT_FALSE(part.GetItem(0)->FAdvancedMode);
    }
  }
  // The wizard keys: a position list of the key's own name, and the strobe chase at two speeds.
  for (int position : {0, 1}) {
    TWizardParameterPanTilt &panTilt = *key(position)->FExtraFunctionWizard.GetEditingItem()->WizardParameterPanTilt;
    EXPECT_EQ(panTilt.EffectId(), PANTILT_EFFECT_LIST);
    // The list names one position, the key's own: "Fixed Pos 1" on F1 and "Fixed Pos 2" on F2.
    EXPECT_EQ(panTilt.PositionList, QStringList{key(position)->FName});
    EXPECT_FALSE(panTilt.Off());
  }
  EXPECT_TRUE(generatedTextHas(KeyWizardText(*key(2), &TWizardConfig::WizardParameterDimmer),
                               {"EffectId=5", "VList=255%0%0", "Speed=4", "Off=0"}))
      << KeyWizardText(*key(2), &TWizardConfig::WizardParameterDimmer).toStdString();
  EXPECT_TRUE(generatedTextHas(KeyWizardText(*key(3), &TWizardConfig::WizardParameterDimmer), {"EffectId=5", "Speed=1"}));
  // The apply-parameter keys on the head's channels of their types.
  const struct {
    int position;
    int channelType;
    // The head starts at channel 11, so its relative channel 4 is 14, and 5, 6 and 7 are 15, 16
    // and 17. The dimmers have none of these types, so each key resolves to exactly one channel.
    int channel;
  } applied[] = {{7, CHANNEL_GOBOROT, 14}, {8, CHANNEL_PRISMA, 15}, {9, CHANNEL_PRISMAROT, 16}, {11, CHANNEL_FOCUS, 17}};
  for (const auto &c : applied) {
    const TExtraFunctionApplyParameters &part = key(c.position)->FExtraFunctionApplyParameters;
    EXPECT_EQ(part.GetItem(0)->FApplyParametersChannelType, static_cast<uint32_t>(c.channelType)) << c.position;
    ASSERT_NE(part.Resolved(), nullptr);
    EXPECT_EQ(part.Resolved()->Channels, std::vector<int32_t>{c.channel}) << c.position;
    EXPECT_EQ(part.Resolved()->Values, std::vector<int32_t>{200}) << c.position;
  }

  // F3 pressed on the row, where the operator presses it: the two grouped dimmers and the head's
  // strobe together through the steps 255, 0, 0 (five cycles a step at speed 4), the ungrouped
  // dimmer stays dark.
  TButtonContainer &grid = *main.wButtonContainerExtraFunction;
  const QPoint f3 = grid.Geometry().CellRect(2, 0).center();
  QTest::mousePress(&grid, Qt::LeftButton, {}, f3);
  QTest::mouseRelease(&grid, Qt::LeftButton, {}, f3);
  std::vector<std::pair<int, int>> runs;  // (level, cycles) as the wire shows them
  // One round is 5 cycles at 255 and 10 at 0, since the two zero steps merge into one run. With a
  // full first run, 36 cycles give 5 + 10 + 5 + 10 + 5 + 1, six runs, of which the middle four are
  // whole. Fewer cycles could cut the last of those four.
  for (int i = 0; i < 36; ++i) {
    desk.Tick();
    const int level = desk.Channel(0, 1);
    if (runs.empty() || runs.back().first != level)
      runs.emplace_back(level, 0);
    // Counts the current cycle too, which is why a new run is started with 0 above.
    ++runs.back().second;
    // Equal levels in each cycle show that the groups strobe in step, with no offset from one to
    // the next.
    EXPECT_EQ(desk.Channel(0, 2), level) << "tick " << i;
    EXPECT_EQ(desk.Channel(0, 13), level) << "tick " << i;
    EXPECT_EQ(desk.Channel(0, 3), 0) << "tick " << i;
  }
  // Also guards the range below, which drops the first and last run and needs at least two.
  ASSERT_GE(runs.size(), 4u);
  EXPECT_EQ(runs.front().first, 255) << "the strobe starts on its first step";
  // The runs between the first and the last, which the 36 cycles may cut.
  const std::vector<std::pair<int, int>> whole(runs.begin() + 1, runs.end() - 1);
  EXPECT_EQ(whole, (std::vector<std::pair<int, int>>{{0, 10}, {255, 5}, {0, 10}, {255, 5}}));
  // F8: the gobo rotation at 200.
  const QPoint f8 = grid.Geometry().CellRect(7, 0).center();
  QTest::mousePress(&grid, Qt::LeftButton, {}, f8);
  QTest::mouseRelease(&grid, Qt::LeftButton, {}, f8);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 14), 200);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

// A show without wizard groups gets the nine keys as well; F3 then strobes nothing.
TEST(GenerateTemplateScenesDesk, WithoutWizardGroupsTheStrobeKeyLightsNothing) {
  // The same devices and keys as in the test above, but without group numbers, so the wizard's
  // list of groups finds no device to drive.
  TDeskHarness desk;
  desk.OpenShowXml(TemplateKeysShow(false));
  TfrmMain &main = desk.Main();
  // The operator's "Mine" still sits on F1, so the question comes up here too and has to be
  // answered with yes.
  desk.Messages.answer = true;
  ASSERT_TRUE(GenerateTemplateKeys(main));
  TExtraFunctionController &keys = *main.wExtraFunctionMainWindowController;
  EXPECT_EQ(keys.GetExtraFunction(0, 2)->FName, QStringLiteral("Strobo Wiz slow"));
  EXPECT_EQ(keys.GetExtraFunction(0, 5)->FName, QStringLiteral("Six"));
  TButtonContainer &grid = *main.wButtonContainerExtraFunction;
  const QPoint f3 = grid.Geometry().CellRect(2, 0).center();
  QTest::mousePress(&grid, Qt::LeftButton, {}, f3);
  QTest::mouseRelease(&grid, Qt::LeftButton, {}, f3);
  // Proves that the click really started the key; without this, a missed click would leave the
  // channels dark and the test would pass for the wrong reason.
  ASSERT_TRUE(keys.InExecutionList(keys.GetExtraFunction(0, 2)));
  // Long enough to include a lit step: with groups, the strobe starts at 255 and holds it for five
  // cycles, so any output would show within these twelve.
  for (int i = 0; i < 12; ++i) {
    desk.Tick();
    EXPECT_EQ(desk.Channels(0, 3), (std::vector<int>{0, 0, 0})) << "tick " << i;
    EXPECT_EQ(desk.Channel(0, 13), 0) << "tick " << i;
  }
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}
