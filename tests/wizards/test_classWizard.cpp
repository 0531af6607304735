/*
 * Exercises one wizard over a test show: its nineteen parameters, its selection of fixtures or
 * groups, and the texts it is stored as. Calls on the wizard fan out to the parameters, so the
 * cases change the wizard and then read single parameters back. GetParameters and SetParameters
 * form a round trip through TWizardConfig. What a selection entry means depends on the execute-for
 * mode, which decides whether group numbers, group names or device names are replaced.
 */
#include <gtest/gtest.h>

#include "WizardControllerTestUtil.h"
#include "ui/language.h"
#include "wizards/classWizardParameterMacro.h"
#include "wizards/classWizardParameterPanTilt.h"
#include "wizards/classWizardParameterItem.h"

namespace {
// A group wizard of its own controller-less kind over the show (id 0, presets shared).
std::unique_ptr<TWizard> wizard(TControllerShow &show, int32_t id = 0) {
  // The cases declare the show before the wizard, so the wizard is destroyed first.
  return std::make_unique<TWizard>(id, show.Refs());
}

// Makes the first soloCount parameters solo and the rest master: 0 gives all master, 19 all solo.
void setSolo(TWizard &w, int soloCount) {
  for (int i = 0; i < WIZARD_PARAMETER_COUNT; ++i)
    w.Parameter(i).SetSolo(i < soloCount);
}
}  // namespace

// Comparing addresses proves that the index and the filter lead to the same parameter object, not
// just to one of the same kind. Zooms are held within 10 to 200, so 5 becomes 10 and 250 becomes
// 200.
TEST(Wizard, ParametersRunInTheirOrderAndZoomsAreClamped) {
  TControllerShow show;
  auto w = wizard(show);
  const TFixtureResourceFilter expected[] = {frfStrobe,   frfDimmer,   frfDimmers,  frfColor,    frfPanTilt,
                                             frfGobo,     frfPrisma,   frfPrismaRot, frfGoboRot, frfFocus,
                                             frfZoom,     frfWash,     frfSpecial,  frfSpecial2, frfSpecial3,
                                             frfSpecial4, frfSpecial5, frfSpecial6, frfMacro};
  for (int i = 0; i < WIZARD_PARAMETER_COUNT; ++i)
    EXPECT_EQ(&w->Parameter(i), w->ParameterOf(expected[i])) << i;
  // frfAll names no single kind, so there is no parameter to return.
  EXPECT_EQ(w->ParameterOf(frfAll), nullptr);
  EXPECT_EQ(w->WizardParameterSpecial3->ChannelType(), frfSpecial3);

  struct Case {
    int32_t in, out;
  } cases[] = {{5, 10}, {10, 10}, {150, 150}, {200, 200}, {250, 200}, {-7, 10}};
  for (const Case &c : cases) {
    w->SetZoomX(c.in);
    w->SetZoomY(c.in);
    EXPECT_EQ(w->ZoomX(), c.out) << c.in;
    EXPECT_EQ(w->ZoomY(), c.out) << c.in;
  }
}

// A parameter still at solo and off is stored as an empty text, so just the three changed here get
// one. Changing either flag is enough: the dimmer is master but off, the gobo solo but on.
TEST(Wizard, GetParametersLeavesOnlySoloAndOffEmpty) {
  TControllerShow show;
  auto w = wizard(show);
  w->WizardParameterDimmer->SetSolo(false);  // master and off
  w->WizardParameterGobo->SetOff(false);     // solo and on
  w->WizardParameterPanTilt->SetParameter(QStringLiteral("Solo=0,Off=1,Zoom=120,Unknown=dropped"), QString(), true);
  TWizardConfig wc;
  // A leftover text shows that GetParameters clears the fields it has nothing to write to.
  wc.WizardParameterMacro = QStringLiteral("emptied first");
  w->GetParameters(wc);
  EXPECT_TRUE(wc.WizardParameterDimmer.contains(QStringLiteral("Off=1"))) << wc.WizardParameterDimmer.toStdString();
  EXPECT_TRUE(wc.WizardParameterDimmer.contains(QStringLiteral("Solo=0")));
  EXPECT_TRUE(wc.WizardParameterGobo.contains(QStringLiteral("Off=0")));
  EXPECT_TRUE(wc.WizardParameterPanTilt.contains(QStringLiteral(",Solo=0,Off=1,")));
  EXPECT_TRUE(wc.WizardParameterPanTilt.contains(QStringLiteral(",Zoom=120,")));
  EXPECT_FALSE(wc.WizardParameterPanTilt.contains(QStringLiteral("Unknown")));
  for (TWizardConfigKind k : {wckStrobe, wckDimmers, wckColor, wckPrisma, wckSpecial6, wckMacro})
    EXPECT_TRUE(wc.Text(k).isEmpty()) << int(k);

  // Applied to a second wizard, the texts come back the same; empty texts reset to off and solo.
  auto other = wizard(show, 1);
  // Strobe has an empty text in wc; switching it on first makes the reset to off visible.
  other->WizardParameterStrobe->SetOff(false);
  other->SetParameters(wc);
  EXPECT_TRUE(other->WizardParameterStrobe->Off());
  EXPECT_FALSE(other->WizardParameterDimmer->Solo());
  EXPECT_FALSE(other->WizardParameterPanTilt->Solo()) << "the pan/tilt kind takes its solo flag from the text";
  EXPECT_TRUE(other->WizardParameterPanTilt->Off());
  TWizardConfig again;
  other->GetParameters(again);
  // Reading the second wizard back must give equal texts, otherwise a load followed by a save
  // would alter the show.
  EXPECT_EQ(again, wc);
}

TEST(Wizard, SoloAndMasterTogether) {
  TControllerShow show;
  auto w = wizard(show);
  struct Case {
    int solo;
    TWizardSoloMasterState state;
  } cases[] = {{19, wsmAllSolo}, {0, wsmAllMaster}, {1, wsmMixed}, {18, wsmMixed}};
  for (const Case &c : cases) {
    setSolo(*w, c.solo);
    EXPECT_EQ(w->GetSoloMasterState(), c.state) << c.solo;
  }
  // With a mixed state the toggle goes to all master first, and only from there to all solo.
  setSolo(*w, 1);
  w->ChangeSolo();
  EXPECT_EQ(w->GetSoloMasterState(), wsmAllMaster) << "one solo parameter: all become master";
  w->ChangeSolo();
  EXPECT_EQ(w->GetSoloMasterState(), wsmAllSolo);

  auto master = wizard(show, TWizard::MASTER_ID);
  master->AllMaster();
  master->ChangeSolo();
  EXPECT_EQ(master->GetSoloMasterState(), wsmAllMaster) << "the master's flags are not toggled";

  EXPECT_EQ(w->GetActiveCount(), 0);
  // Auto switches on seven kinds from a state where none is active, so the count is exactly those
  // seven.
  w->Auto();
  EXPECT_EQ(w->GetActiveCount(), 7) << "Dimmer, Dimmers, Color, PanTilt, Strobe, Gobo and Prisma";
  w->TurnWizardsOff();
  EXPECT_EQ(w->GetActiveCount(), 0);
}

// A text starting with "*" names a wizard group counted from 1, stored counted from 0: "*3"
// becomes "2" and "* 12" becomes "11", and a tail such as " - Spots" is ignored. Other texts are
// names of show groups. Choosing the other sort switches the mode and drops entries that don't fit
// it, so "0,Front" with "*3" keeps 0, loses Front and gives "0,2". With clear set, only the new
// group remains.
TEST(Wizard, SelectGroup) {
  TControllerShow show;
  show.groups.Add(QStringLiteral("Front"), QString());
  show.groups.Add(QStringLiteral("Back"), QString());
  struct Case {
    QString start;
    TDeviceSelection startMode;
    QString group;
    bool clear;
    QString entries;
    TDeviceSelection mode;
  } cases[] = {
      {"0,Front", dsGroup, "*3", false, "0,2", dsWizardGroup},
      {"0", dsWizardGroup, "* 12", true, "11", dsWizardGroup},
      {"", dsWizardGroup, "*3 - Spots", false, "2", dsWizardGroup},
      {"2", dsWizardGroup, "*3", false, "2", dsWizardGroup},       // already there
      {"4", dsWizardGroup, "*0", false, "4", dsWizardGroup},       // no group 0 from 1
      {"4", dsWizardGroup, "*", false, "4", dsWizardGroup},
      {"4,Gone,Back", dsGroup, "Front", false, "Back,Front", dsGroup},  // numbers and unknown groups go
      {"Back", dsGroup, "Front", true, "Front", dsGroup},
  };
  for (const Case &c : cases) {
    auto w = wizard(show);
    w->SetSelectedFixturesCommaList(c.start);
    w->SetExecuteFor(c.startMode);
    w->SelectGroup(c.group, c.clear);
    EXPECT_EQ(w->GetSelectedFixturesCommaList(), c.entries) << c.group.toStdString();
    EXPECT_EQ(w->GetExecuteFor(), c.mode) << c.group.toStdString();
    // The macro is the last parameter in order and stands for the rest: the selection has to be
    // passed on to it too.
    EXPECT_EQ(w->WizardParameterMacro->FSelected, w->GetSelected()) << "every parameter";
  }
}

// A replaced number is marked with "!" so that a later replacement in the same pass skips it.
// Without the mark, 1 to 2 followed by 2 to 3 would turn "1,2,5" into "3,3,5".
// EndReplaceWizardGroup has to follow to remove the marks.
TEST(Wizard, RenumberingInTwoPasses) {
  TControllerShow show;
  auto w = wizard(show);
  w->SetSelectedFixturesCommaList(QStringLiteral("1,2,5"));
  w->ReplaceWizardGroup(1, 2);
  w->ReplaceWizardGroup(2, 3);
  EXPECT_EQ(w->GetSelectedFixturesCommaList(), "!2,!3,5");
  w->EndReplaceWizardGroup();
  EXPECT_EQ(w->GetSelectedFixturesCommaList(), "2,3,5");

  // Fixture names are neither replaced nor stripped.
  auto byName = wizard(show);
  // In device mode "1" is a fixture name, so renumbering group 1 must leave it alone.
  byName->SetExecuteFor(dsDevice);
  byName->SetSelectedFixturesCommaList(QStringLiteral("1,Spot*1"));
  byName->ReplaceWizardGroup(1, 2);
  byName->EndReplaceWizardGroup();
  EXPECT_EQ(byName->GetSelectedFixturesCommaList(), "1,Spot*1");
  byName->RenameDevice(QStringLiteral("Spot*1"), QStringLiteral("Wash 1"));
  // A name with a space is quoted in the comma list.
  EXPECT_EQ(byName->GetSelectedFixturesCommaList(), "1,\"Wash 1\"");
  byName->RenameGroup(QStringLiteral("1"), QStringLiteral("x"));
  EXPECT_EQ(byName->GetSelectedFixturesCommaList(), "1,\"Wash 1\"") << "group renames only in group mode";
}

TEST(Wizard, ResyncAndLiveIndexReachAllNineteen) {
  TControllerShow show;
  auto w = wizard(show);
  w->SetLiveIndex(4);
  for (int i = 0; i < WIZARD_PARAMETER_COUNT; ++i)
    EXPECT_EQ(w->Parameter(i).LiveIndex(), 4) << i;
  // Resync: a running effect restarts (the channel kind counts from 0 again).
  show.AddDimmer(0);
  // This wizard comes from the show's controller, so its dimmer has a fixture to run on and its
  // counter moves when executed.
  TWizard &g = *show.Make().GetWizard(0);
  g.WizardParameterDimmer->SetParameter(QStringLiteral("Off=0,EffectId=1,Speed=10"), QString(), false);
  for (int i = 0; i < 3; ++i)
    g.Execute(false, 255, false, false);
  EXPECT_GT(g.WizardParameterDimmer->CountCicleValue(), 0);
  g.Resync();
  EXPECT_EQ(g.WizardParameterDimmer->CountCicleValue(), 0);
}

// Both lists hold a preset with the same name and the same text, so a match by name alone would
// change the gobo too. Only the dimmer may go from effect 1, speed 10 to effect 3, speed 20.
TEST(Wizard, AnEditedPresetReachesOnlyItsOwnList) {
  TControllerShow show;
  for (TWizardParameterList *list : {&show.presets.WizarParameterListDimmer, &show.presets.WizarParameterListGobo}) {
    auto item = std::make_unique<TWizardParameterItem>();
    item->Name = QStringLiteral("Chase");
    item->SetParams(QStringLiteral("EffectId=1,Speed=10"));
    list->Items.push_back(std::move(item));
  }
  auto w = wizard(show);
  w->WizardParameterDimmer->LoadPreset(0);
  w->WizardParameterGobo->LoadPreset(0);
  TWizardParameterItem &edited = *show.presets.WizarParameterListDimmer.Get(0);
  edited.SetParams(QStringLiteral("EffectId=3,Speed=20"));
  // Editing the item comes first; this call then hands the new text to the parameter that loaded
  // it.
  w->UpdateWizardParameterItem(edited);
  EXPECT_EQ(w->WizardParameterDimmer->Speed(), 20);
  EXPECT_EQ(w->WizardParameterDimmer->EffectId(), 3);
  EXPECT_EQ(w->WizardParameterGobo->Speed(), 10) << "the gobo list's own Chase is another preset";
  EXPECT_EQ(w->WizardParameterGobo->EffectId(), 1);
}

TEST(Wizard, FamilyNamesForTheUserInterface) {
  // The names depend on the global language, so it is set and its texts are loaded before any name
  // is asked for.
  wpLanguage = QStringLiteral("en");
  pConfigLanguage();
  // frfSpecial is shown with the number 1 although its filter has none, and filters that stand for
  // no single kind give an empty name.
  struct Case {
    TFixtureResourceFilter filter;
    const char *name;
  } cases[] = {{frfPanTilt, "pan/tilt"}, {frfWash, "wash"},   {frfSpecial, "Special 1"},
               {frfSpecial6, "Special 6"}, {frfAll, ""},      {frfNone, ""},
               {frfPrismaRot, "prism rot"}, {frfMacro, "Macro"}};
  for (const Case &c : cases)
    EXPECT_EQ(TWizard::GetWizardUIParamName(c.filter), QString::fromUtf8(c.name)) << int(c.filter);
}
