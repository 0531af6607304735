// The wizard parameter frames: presets from buttons and from external values, the kinds'
// buttons and faders, solo/master, and the colour preset pictures.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "WizardsUiTestUtil.h"
#include "ui/classButtonContainer.h"
#include "model/DMXColors.h"
#include "model/DMXPublic.h"
#include "ui/sTrackBar.h"
#include "engine/classWizardPosition.h"
#include "wizards/ui/frameWizardParameter.h"

namespace {

// Each test binds a real frame to a parameter of a fresh show, works it through its handlers or
// its widgets, and reads the outcome back from the parameter rather than from the frame. SetUp
// fixes the two things the expected numbers rest on: an output period of 40 ms and a dimmer list
// of four presets, added before the wizards reload their parameters. Refs ties one parameter to
// one preset list, and that list may be null or empty. Loaded folds the parameter's state into one
// word, "off" or the preset's name, so that tables of cases can compare it.
struct TFrameCase : ::testing::Test {
  TWizardsUiShow show;
  void SetUp() override {
    CLOCK_TIME = 40;
    show.AddDimmer(0);
    TWizardsUiShow::AddPresets(show.presets.WizarParameterListDimmer, {{"One", "EffectId=1,Speed=11"},
                                                                      {"Two", "EffectId=2,Speed=12"},
                                                                      {"Three", "EffectId=3,Speed=13"},
                                                                      {"Four", "EffectId=4,Speed=14"}});
    show.wizards->ReloadParameters();
  }
  TWizardParameterFrameRefs Refs(TWizardParameter *p, TWizardParameterList *list) {
    TWizardParameterFrameRefs r;
    r.WizardParameter = p;
    r.WizardParameterList = list;
    r.WizardParameterListController = &show.presets;
    r.WizardController = show.wizards;
    return r;
  }
  TWizardParameterChannel &dimmer() { return *show.Group(0).WizardParameterDimmer; }
  QString Loaded(const TWizardParameter &p) const { return p.Off() ? QStringLiteral("off") : p.SelectedName(); }
};

}  // namespace

TEST_F(TFrameCase, ExternalPresetValuesSplitTheFaderIntoSteps) {
  // Four presets and "off" share the range 0 to 255 in steps of 255 / 5 = 51, so 50 is still off,
  // 51 starts "One" and 204 starts "Four". 255 / 51 would be a fifth step, yet 255 and even 999
  // stay on the last preset, and a negative value means off.
  TfrmWizardParameterChannel frame(nullptr, Refs(&dimmer(), &show.presets.WizarParameterListDimmer));
  const struct {
    int value;
    const char *loaded;
  } cases[] = {{0, "off"},     {50, "off"},     {51, "One"},    {101, "One"},   {102, "Two"},  {152, "Two"},
               {153, "Three"}, {203, "Three"},  {204, "Four"},  {255, "Four"},  {-7, "off"},   {999, "Four"}};
  for (const auto &c : cases) {
    // Forgets the step of the row before. Otherwise a value in the same step, such as 101 after
    // 51, would load nothing and the row would pass on the earlier result.
    frame.lastExternalPreset = -10;
    frame.ExternalCommandLoadPreset(c.value);
    EXPECT_EQ(Loaded(dimmer()), QLatin1String(c.loaded)) << c.value;
  }
  // With no preset every value switches off.
  TWizardParameterList empty;
  // The list is declared before the frame that gets its address, so it outlives the frame.
  TfrmWizardParameterChannel none(nullptr, Refs(&dimmer(), &empty));
  // Switched on first, so that being off afterwards is the work of the command.
  dimmer().SetOff(false);
  none.ExternalCommandLoadPreset(255);
  EXPECT_TRUE(dimmer().Off());
}

TEST(WizardParameterFrame, LongPresetListsSpreadTheValuesInsteadOfDividingByZero) {
  // With 255 presets the step width 255 / 256 is zero in whole numbers, so long lists need another
  // rule. The expected steps agree with value * (count + 1) / 256 rounded down: 255 * 301 / 256
  // gives 299 for 300 presets. With 254 presets the width is 1 and value 255 gives step 255, one
  // more than there are presets, so the result is not limited to the count here.
  const struct {
    int value, count, step;
  } cases[] = {{0, 254, 0}, {255, 254, 255}, {0, 255, 0}, {255, 255, 255}, {128, 255, 128},
               {255, 300, 299}, {0, 1000, 0}, {255, 1000, 997}, {1, 4, 0}, {51, 4, 1}};
  for (const auto &c : cases)
    EXPECT_EQ(TfrmWizardParameter::ExternalPresetStep(c.value, c.count), c.step) << c.value << " " << c.count;
}

TEST_F(TFrameCase, TheSameExternalStepLoadsOnceEvenAfterRebinding) {
  // The frame remembers the last external step, not the last value. 60, 70 and 90 all lie in step
  // 1 (51 to 101), so only the first of them loads.
  TfrmWizardParameterChannel frame(nullptr, Refs(&dimmer(), &show.presets.WizarParameterListDimmer));
  frame.ExternalCommandLoadPreset(60);
  EXPECT_EQ(Loaded(dimmer()), QStringLiteral("One"));
  // Switched off behind the frame's back: had 70 loaded "One" again, the parameter would be on.
  dimmer().SetOff(true);
  frame.ExternalCommandLoadPreset(70);  // same step: nothing
  EXPECT_TRUE(dimmer().Off());
  TWizardParameterChannel &other = *show.Group(1).WizardParameterDimmer;
  // Rebinding keeps the remembered step, so 90 leaves the new parameter off, and only 110, in step
  // 2, reaches it.
  frame.SetWizardParameter(&other);
  frame.ExternalCommandLoadPreset(90);
  EXPECT_TRUE(other.Off());
  frame.ExternalCommandLoadPreset(110);
  EXPECT_EQ(Loaded(other), QStringLiteral("Two"));
}

TEST_F(TFrameCase, NextAndPriorWalkThePresetList) {
  TfrmWizardParameterChannel frame(nullptr, Refs(&dimmer(), &show.presets.WizarParameterListDimmer));
  // The walk treats off as the place before the first preset and does not wrap: Prior from "One"
  // gives off, and Next on "Four" stays there.
  frame.ExternalCommandNextPreset();
  EXPECT_EQ(Loaded(dimmer()), QStringLiteral("One"));
  frame.ExternalCommandPriorPreset();
  EXPECT_EQ(Loaded(dimmer()), QStringLiteral("off"));
  // The index counts from 0, so 3 is "Four", the end of the list.
  frame.LoadPreset(3);
  frame.ExternalCommandNextPreset();
  EXPECT_EQ(Loaded(dimmer()), QStringLiteral("Four"));
  frame.ExternalCommandPriorPreset();
  EXPECT_EQ(Loaded(dimmer()), QStringLiteral("Three"));
  // OFF: with a list the preset is cleared too; without one only the switch.
  frame.btOffClick();
  EXPECT_TRUE(dimmer().Off());
  EXPECT_EQ(dimmer().SelectedName(), QString());
  // A null list is allowed. The parameter is switched on again first, because the frame above has
  // already left it off.
  TfrmWizardParameterChannel bare(nullptr, Refs(&dimmer(), nullptr));
  dimmer().SetOff(false);
  bare.btOffClick();
  EXPECT_TRUE(dimmer().Off());
}

TEST_F(TFrameCase, PresetButtonsSpeedFaderAndSoloMaster) {
  TfrmWizardParameterChannel frame(nullptr, Refs(&dimmer(), &show.presets.WizarParameterListDimmer));
  // One column for each preset. It is an assertion because the lines below reach into the buttons
  // by column.
  ASSERT_EQ(frame.wButtonContainer->Cols(), 4);
  EXPECT_EQ(frame.wButtonContainer->GetButtons(2, 0)->FCaption, QStringLiteral("Three"));
  frame.ButtonContainerLeftClick(1);
  EXPECT_EQ(Loaded(dimmer()), QStringLiteral("Two"));
  EXPECT_TRUE(frame.wButtonContainer->GetButtons(1, 0)->FSelected);
  EXPECT_TRUE(frame.btParameters->isChecked());
  // Loading a preset also moves the fader to the preset's own Speed, 12 for "Two", and that
  // movement must not count as a user's change, or the preset would be cleared at once.
  EXPECT_EQ(frame.vlSpeed->Position(), 12);

  // The speed fader clears the preset; its label is position x output period in ms.
  frame.vlSpeed->SetPosition(25);
  EXPECT_EQ(dimmer().Speed(), 25);
  EXPECT_EQ(dimmer().SelectedName(), QString());
  EXPECT_EQ(frame.lbValue->text(), QStringLiteral("1000 ms"));

  // Master mode: the preset buttons are disabled and do nothing.
  frame.btMaster->click();
  EXPECT_FALSE(dimmer().Solo());
  EXPECT_FALSE(frame.wButtonContainer->GetButtons(0, 0)->FEnabled);
  // The handler is called directly, past the disabled button, so it has to refuse by itself. The
  // fader has already emptied the preset name, so a load would show.
  frame.ButtonContainerLeftClick(0);
  EXPECT_EQ(dimmer().SelectedName(), QString());
  frame.btSolo->click();
  EXPECT_TRUE(dimmer().Solo());

  // The master wizard's frame: solo and master disabled and both up.
  TfrmWizardParameterChannel master(nullptr, Refs(show.Master().WizardParameterDimmer,
                                                  &show.presets.WizarParameterListDimmer));
  EXPECT_FALSE(master.btSolo->isEnabled());
  EXPECT_FALSE(master.btMaster->isEnabled());
  EXPECT_FALSE(master.btSolo->isChecked());
  EXPECT_FALSE(master.btMaster->isChecked());
  EXPECT_TRUE(master.wButtonContainer->GetButtons(0, 0)->FEnabled);
}

TEST_F(TFrameCase, KindButtonsActOnTheirParameter) {
  TfrmWizardParameterChannel channel(nullptr, Refs(&dimmer(), &show.presets.WizarParameterListDimmer));
  // A loaded preset that is then switched off lets one click show all its effects: the value
  // changes, the parameter comes on and the preset name goes.
  channel.LoadPreset(0);
  dimmer().SetOff(true);
  channel.btOp1->click();
  EXPECT_EQ(dimmer().AlternateCountOn(), 1);
  EXPECT_FALSE(dimmer().Off());
  EXPECT_EQ(dimmer().SelectedName(), QString());
  channel.btOp1->click();
  EXPECT_EQ(dimmer().AlternateCountOn(), 0);
  // From effect 4 the button goes round to 1.
  dimmer().SetEffectId(4);
  channel.btOp2->click();
  EXPECT_EQ(dimmer().EffectId(), 1);
  channel.btOp3->click();
  EXPECT_TRUE(dimmer().Mirror());
  channel.vlParam1->SetPosition(100);
  EXPECT_EQ(dimmer().ValueOn(), 100);
  EXPECT_EQ(channel.lbValue1->text(), QStringLiteral("100"));

  TWizardParameterColor &color = *show.Group(0).WizardParameterColor;
  TfrmWizardParameterColor colorFrame(nullptr, Refs(&color, &show.presets.WizarParameterListColor));
  // The frames here are never shown, so isVisible would be false for every child. isVisibleTo
  // tells whether the child would appear if its frame did.
  EXPECT_FALSE(colorFrame.vlParam1->isVisibleTo(&colorFrame));
  // One button governs both fades: from fade-in off it turns both on, and the next click turns
  // both off.
  color.SetDoFadeIn(false);
  colorFrame.btOp2->click();
  EXPECT_TRUE(color.DoFadeIn());
  EXPECT_TRUE(color.DoFadeOut());
  colorFrame.btOp2->click();
  EXPECT_FALSE(color.DoFadeIn());
  EXPECT_FALSE(color.DoFadeOut());
  // From -1 the click must give 1. A toggle that only told zero from non-zero would give 0 here.
  color.SetAlternate(-1);
  colorFrame.btOp1->click();
  EXPECT_EQ(color.Alternate(), 1);
  colorFrame.btOp1->click();
  EXPECT_EQ(color.Alternate(), 0);

  // Pan/tilt: "Prior" at the first named position selects "* All center"; the zoom fader.
  show.positions.Add(QStringLiteral("Front"));
  TWizardParameterPanTilt &pt = *show.Group(0).WizardParameterPanTilt;
  TfrmWizardParameterPanTilt ptFrame(nullptr, Refs(&pt, &show.presets.WizarParameterListPanTilt));
  EXPECT_EQ(ptFrame.vlParam1->Max(), 350);
  EXPECT_EQ(ptFrame.vlSpeed->Min(), 1);
  // Starts at the first position in the list, so that "Prior" has no named position left to go to.
  pt.SetBasePositionName(show.positions.Get(0)->Name);
  ptFrame.btOp1->click();
  EXPECT_EQ(pt.BasePositionName(), QStringLiteral("* All center"));
  ptFrame.vlParam1->SetPosition(300);
  EXPECT_EQ(pt.Zoom(), 300);
  // The starting state is read and not assumed; only the reversal matters.
  const bool pair = pt.UsePair();
  ptFrame.btOp2->click();
  EXPECT_EQ(pt.UsePair(), !pair);
}

TEST_F(TFrameCase, TheMacroFrameTouchesOnlyAlternateAndMirror) {
  TWizardParameterMacro &macro = *show.Group(0).WizardParameterMacro;
  TfrmWizardParameterMacro frame(nullptr, Refs(&macro, &show.presets.WizarParameterListMacro));
  EXPECT_FALSE(frame.btOp2->isVisibleTo(&frame));
  EXPECT_FALSE(frame.vlParam1->isVisibleTo(&frame));
  EXPECT_TRUE(frame.btOp1->isVisibleTo(&frame));
  // The whole parameter as text. Clicking each toggle twice must bring back exactly this, which
  // also shows that nothing else was written.
  const QString before = macro.GetParameter();
  frame.btOp1->click();
  EXPECT_EQ(macro.Alternate(), 1);
  frame.btOp3->click();
  EXPECT_TRUE(macro.Mirror());
  frame.btOp1->click();
  frame.btOp3->click();
  EXPECT_EQ(macro.GetParameter(), before);
  // A channel frame bound to a macro parameter reads and writes nothing of it either.
  TfrmWizardParameterChannel channel(nullptr, Refs(&macro, &show.presets.WizarParameterListMacro));
  channel.btOp1->click();
  channel.btOp2->click();
  channel.vlParam1->SetPosition(12);
  EXPECT_EQ(macro.GetParameter(), before);
}

TEST(WizardParameterFrame, ColourPresetPicturesFollowTheirColours) {
  const QChar red = NameToColorKey(QStringLiteral("Red")), blue = NameToColorKey(QStringLiteral("Blue"));
  const QChar lime = NameToColorKey(QStringLiteral("Lime"));
  // A picture is a string of 32 x 32 characters, one for each pixel, row by row: the point (29, 2)
  // is at 2 * 32 + 29 = 93.
  auto at = [](const QString &image, int x, int y) { return image.isEmpty() ? QChar() : image[y * 32 + x]; };
  // The samples lie just inside the corners. Two colours split left and right, three put the third
  // across the bottom, and with five the corners show the first four. An unknown name is drawn as
  // X and keeps its place.
  const struct {
    QStringList names;
    QChar topLeft, topRight, bottomLeft, bottomRight;
  } cases[] = {
      {{"Red"}, red, red, red, red},
      {{"Red", "Blue"}, red, blue, red, blue},
      {{"Red", "Nonsense"}, red, u'X', red, u'X'},
      {{"Red", "Blue", "Lime"}, red, blue, lime, lime},
      {{"Red", "Blue", "Lime", "Red", "Blue"}, red, blue, lime, red},
  };
  for (const auto &c : cases) {
    const QString image = TfrmWizardParameterColor::ColorPresetImage(c.names);
    // Stops before the samples index a picture that is too short.
    ASSERT_EQ(image.size(), 1024) << c.names.join(u',').toStdString();
    EXPECT_EQ(at(image, 2, 2), c.topLeft);
    EXPECT_EQ(at(image, 29, 2), c.topRight);
    EXPECT_EQ(at(image, 2, 29), c.bottomLeft);
    EXPECT_EQ(at(image, 29, 29), c.bottomRight);
  }
  EXPECT_TRUE(TfrmWizardParameterColor::ColorPresetImage({}).isEmpty());

  // The frame draws its buttons from "ColorList" or else "List", and leaves the pictures the
  // presets were stored with as they are.
  TWizardsUiShow show;
  TWizardsUiShow::AddPresets(show.presets.WizarParameterListColor,
                             {{"A", "ColorList=Red|Blue,Image=x"}, {"B", "List=Lime"}});
  // Copies taken before the frame is built, to compare with the lists once the buttons have been
  // drawn.
  const QString storedA = show.presets.WizarParameterListColor.Get(0)->Image;
  const QString storedB = show.presets.WizarParameterListColor.Get(1)->Image;
  TWizardParameterFrameRefs refs;
  refs.WizardParameter = show.Group(0).WizardParameterColor;
  refs.WizardParameterList = &show.presets.WizarParameterListColor;
  // The using-declarations make the constructor and ButtonImage callable from the test without
  // changing the frame class.
  struct TProbe : TfrmWizardParameterColor {
    using TfrmWizardParameterColor::TfrmWizardParameterColor;
    using TfrmWizardParameterColor::ButtonImage;
  };
  TProbe frame(nullptr, refs);
  EXPECT_EQ(frame.ButtonImage(*show.presets.WizarParameterListColor.Get(0)),
            TfrmWizardParameterColor::ColorPresetImage({"Red", "Blue"}));
  // "B" has no ColorList, so its List is used, and a single colour fills all 1024 pixels.
  EXPECT_EQ(frame.ButtonImage(*show.presets.WizarParameterListColor.Get(1)), QString(1024, lime));
  EXPECT_EQ(show.presets.WizarParameterListColor.Get(0)->Image, storedA);
  EXPECT_EQ(show.presets.WizarParameterListColor.Get(1)->Image, storedB);
}
