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
#include "scenes/classState.h"
#include "wizards/classWizardConfig.h"
#include "extrafunctions/frGenerateTemplateScenes.h"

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
  const QString wrapped = u',' + text + u',';
  for (const QString &e : entries)
    if (!wrapped.contains(u',' + e + u','))
      return false;
  return true;
}

constexpr int GENERATED_CENTRE_PIXEL = 15 * 32 + 15;

} // namespace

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
    TGenerateSceneAttributes expected;
    for (TGenerateSceneAttribute a : c.attributes)
      expected.set(a);
    EXPECT_EQ(parsed.Attributes, expected) << c.name;
    EXPECT_EQ(parsed.Colors, c.colors) << c.name;
  }
}

TEST(GenerateTemplateScenes, EachNameGivesItsPictureButtonAndGroupSettings) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(QString::fromLatin1(GENERATE_SCENES_SHOW)));
  TfrmMain &main = desk.Main();
  struct TCase {
    const char *name;
    int position;
    const char *buttonColor;  // named colour of the button
    QChar centre;             // key of the picture's centre pixel
    std::vector<int> colourGroups;  // groups that get settings (colour texts)
    QStringList colour0;      // entries of the first such group's colour text
    std::vector<int> strobeGroups;
    QStringList dimmer0;      // entries of the first such group's dimmer text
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
    ASSERT_EQ(scene->Image.size(), VANDREL_IMAGE_LENGTH);
    EXPECT_EQ(scene->Image[GENERATED_CENTRE_PIXEL], c.centre);
    EXPECT_EQ(scene->Image[0], u'B') << "the background is the template's B";
    const TWizardConfigs &configs = *SceneWizardConfigs(*scene);
    for (int g = 0; g < TWizardConfigs::COUNT; ++g) {
      const bool colour = std::find(c.colourGroups.begin(), c.colourGroups.end(), g) != c.colourGroups.end();
      const bool strobe = std::find(c.strobeGroups.begin(), c.strobeGroups.end(), g) != c.strobeGroups.end();
      EXPECT_EQ(!configs.Get(g).WizardParameterColor.isEmpty(), colour) << "group " << g;
      EXPECT_EQ(!configs.Get(g).WizardParameterDimmer.isEmpty(), colour) << "group " << g;
      EXPECT_EQ(!configs.Get(g).WizardParameterStrobe.isEmpty(), strobe) << "group " << g;
      EXPECT_EQ(!configs.Get(g).WizardParameterPanTilt.isEmpty(), colour && c.panTilt) << "group " << g;
    }
    const TWizardConfig &first = configs.Get(c.colourGroups.front());
    EXPECT_TRUE(generatedTextHas(first.WizardParameterColor, c.colour0)) << first.WizardParameterColor.toStdString();
    EXPECT_TRUE(generatedTextHas(first.WizardParameterDimmer, c.dimmer0)) << first.WizardParameterDimmer.toStdString();
    for (int g : c.strobeGroups)
      EXPECT_TRUE(generatedTextHas(configs.Get(g).WizardParameterStrobe, {"ValueOn=255", "Off=0"}));
  }
  // Pan/tilt: a spin on pairs; position 0 of a page adds the alternate count and the spin increase.
  const auto fast = PrepareTemplateScene(*main.wStates, *main.Devices, QStringLiteral("RY Fast Flash"), 0);
  EXPECT_TRUE(generatedTextHas(SceneWizardConfigs(*fast)->Get(1).WizardParameterPanTilt,
                               {"EffectId=2", "UsePair=1", "Smooth=1", "Speed=5", "Zoom=120", "AlternateCount=1",
                                "SpinIncrease=40", "SpinLockPan=1", "Off=0"}))
      << SceneWizardConfigs(*fast)->Get(1).WizardParameterPanTilt.toStdString();
  const auto slow = PrepareTemplateScene(*main.wStates, *main.Devices, QStringLiteral("RG Slow"), 9);
  EXPECT_TRUE(generatedTextHas(SceneWizardConfigs(*slow)->Get(1).WizardParameterPanTilt,
                               {"Speed=20", "Zoom=80", "SpinLockPan=0"}));
  // "Alt": every group's list turns one step further.
  const auto alt = PrepareTemplateScene(*main.wStates, *main.Devices, QStringLiteral("Alt RGB Fast"), 5);
  EXPECT_TRUE(generatedTextHas(SceneWizardConfigs(*alt)->Get(0).WizardParameterColor, {"List=Green|Blue|Red"}));
  EXPECT_TRUE(generatedTextHas(SceneWizardConfigs(*alt)->Get(1).WizardParameterColor, {"List=Red|Green|Blue"}));
}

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
  const auto scene = PrepareTemplateScene(*main.wStates, *main.Devices, QStringLiteral("RGB Slow"), 15);
  const TWizardConfigs &configs = *SceneWizardConfigs(*scene);
  QStringList lists;
  for (int g : {0, 4, 6, 7})
    lists << configs.Get(g).WizardParameterColor.section(u',', 0, 0);
  EXPECT_EQ(lists, (QStringList{"List=Red", "List=Green", "List=Blue", "List=Red"}));
  EXPECT_TRUE(configs.Get(5).Empty());
  // Three colours: the button shows the first, the picture the other two.
  EXPECT_EQ(scene->Image[GENERATED_CENTRE_PIXEL - 8], NameToColorKey(QStringLiteral("Green")));
  EXPECT_EQ(scene->Image[GENERATED_CENTRE_PIXEL + 8], NameToColorKey(QStringLiteral("Blue")));

  // No wizard groups: named scenes with pictures and colours, and no settings.
  TDeskHarness bare;
  bare.OpenShowXml(DeskShowXml(QStringLiteral(
      "<devices><device name=\"Dim\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
      "DimmerChannel=\"1\"/></devices>")));
  TfrmMain &b = bare.Main();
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
      EXPECT_NE(s->FUIColor, 0);
      EXPECT_TRUE(SceneWizardConfigs(*s)->Get(0).Empty());
    }
  EXPECT_EQ(scenes, 64);
}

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
    TScopedMessageCapture messages(c.answer);
    QStringList items;
    bool closed = true;
    std::array<int, 4> preset{};
    bool extraEnabled = true;
    whenShown<TfrmGenerateTemplateScenes>([&](TfrmGenerateTemplateScenes *d) {
      for (int i = 0; i < 4; ++i)
        preset[static_cast<size_t>(i)] = d->ChosenPage(i);
      for (int i = 0; i < 8; ++i)
        items << d->PageList(0).itemText(i);
      extraEnabled = d->findChild<QCheckBox *>(QStringLiteral("ckExtraFunction"))->isEnabled();
      if (c.leavePage6)
        d->PageList(1).setCurrentIndex(0);
      QTest::mouseClick(&d->OkButton(), Qt::LeftButton);
      closed = !d->isVisible();
      if (!closed)
        d->reject();
    });
    main.findChild<QAction *>(QStringLiteral("mnuGenerateTemplateScenes"))->trigger();
    EXPECT_EQ(preset, (std::array<int, 4>{4, 5, 6, 7}));
    EXPECT_EQ(items.value(0), QStringLiteral("Don´t generate these scenes"));
    EXPECT_TRUE(items.value(5).endsWith(QStringLiteral(" (This page contains scenes!)"))) << items.value(5).toStdString();
    EXPECT_FALSE(items.value(4).contains(u'!'));
    EXPECT_FALSE(extraEnabled);
    EXPECT_EQ(messages.questions.size(), 1);
    EXPECT_EQ(closed, c.answer);
    EXPECT_EQ(main.wStates->Locate(4, 3)->StateName, QString::fromLatin1(c.page5Scene3));
    EXPECT_EQ(main.wStates->Locate(5, 0)->StateName, QString::fromLatin1(c.page6Scene0));
  }
}

TEST(GenerateTemplateScenesDesk, GeneratedLedSceneIsRedOnTheWireAndSurvivesSaveAndReopen) {
  TDeskHarness desk;
  const QString path = desk.OpenShowXml(DeskShowXml(QString::fromLatin1(GENERATE_SCENES_SHOW)),
                                        QStringLiteral("generated.show"));
  TfrmMain &main = desk.Main();
  QAction *item = main.findChild<QAction *>(QStringLiteral("mnuGenerateTemplateScenes"));
  ASSERT_NE(item, nullptr);
  emit main.findChild<QMenu *>(QStringLiteral("mnuOptions"))->aboutToShow();
  ASSERT_TRUE(item->isEnabled());
  whenShown<TfrmGenerateTemplateScenes>(
      [](TfrmGenerateTemplateScenes *d) { QTest::mouseClick(&d->OkButton(), Qt::LeftButton); });
  item->trigger();
  ASSERT_NE(main.wStates->Locate(4, 0), nullptr);
  EXPECT_TRUE(main.ShowFile->Modified);

  // Page 5, scene 1: "LEDs R".
  main.findChild<QAbstractButton *>(QStringLiteral("bt0x"))->click();
  main.findChild<QAbstractButton *>(QStringLiteral("bt5"))->click();
  ASSERT_EQ(main.wScenePageNew, 4);
  DeskClickScene(main, 0);
  desk.Tick(3);
  EXPECT_EQ(main.wSelectedState, main.wStates->Locate(4, 0));
  EXPECT_EQ(desk.Channels(0, 3), (std::vector<int>{255, 0, 0}));

  ASSERT_TRUE(desk.Save());
  const QString saved = SceneWizardConfigs(*main.wStates->Locate(7, 13))->Get(1).WizardParameterDimmer;
  ASSERT_TRUE(desk.OpenShow(path));
  const TState *reopened = desk.Main().wStates->Locate(7, 13);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->StateName, QStringLiteral("Alt Strobe W Fast"));
  EXPECT_EQ(SceneWizardConfigs(*reopened)->Get(1).WizardParameterDimmer, saved);
  EXPECT_EQ(reopened->Image.size(), VANDREL_IMAGE_LENGTH);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}
