/*
 * Exercises a list of pads from creation to saving: selection, pausing, channel and device
 * assignment, point sets, the tick, and the configurations that store pad settings. Most tests
 * start from a fixture holding ten default pads, change some of them, and then check the pads
 * directly or through their XML. Point sets and settings take separate paths: the list reads and
 * writes the points, while the configurations are taken from pads, stored as attributes and
 * applied again. Bad input is tested on both paths, because a failed load must not damage what a
 * pad already holds.
 */
#include <gtest/gtest.h>

#include "PadTestUtil.h"
#include "pads/PadsShowSection.h"
#include "pads/classPadConfig.h"
#include "platform/Rtl.h"

#include <pugixml.hpp>
#include <sstream>

namespace {
// The base fixture is constructed before the member, so Refs() is usable when the list is built.
struct TPadsFixture : TPadFixture {
  TPads pads{Refs()};
  TPadsFixture() { pads.CreateDefaults(); }
};

// Raw output without a declaration lets two lists be compared as plain strings, covering each pad
// and point set at once.
std::string xmlOf(const TPads &pads) {
  pugi::xml_document doc;
  pads.getXML(doc.append_child("pads"));
  std::ostringstream s;
  doc.save(s, "", pugi::format_raw | pugi::format_no_declaration);
  return s.str();
}

// The two counters answer different questions: depth must be back at 0 when calls are balanced,
// while entered keeps the total number of entries.
class TCountingGuard : public IPadsGuard {
public:
  void Enter() override { ++depth, ++entered; }
  void Leave() override { --depth; }
  int depth = 0;
  int entered = 0;
};
}  // namespace

TEST(Pads, AListWithoutPadsGivesTheDefaults) {
  TPadFixture f;
  TPads pads(f.Refs());
  EXPECT_EQ(pads.GetActivePadIndex(), -1);
  EXPECT_EQ(pads.GetActivePadInterval(), 1);
  EXPECT_EQ(pads.GetActivePadAmplitude(), 255);
  EXPECT_EQ(pads.GetActivePadBasePoint(), 255);
  EXPECT_FALSE(pads.GetActivePadEnabled());
  EXPECT_EQ(pads.GetActivePadX(), 0);
  EXPECT_EQ(pads.GetActivePadSelectedDevices(), nullptr);
  // With no active pad the setters have nothing to act on. They must neither fail nor create a
  // pad, which the final count of 0 confirms.
  pads.SetActivePadEnabled(true);
  pads.SetActivePadX(5);
  pads.ActivePadAddPoints();
  pads.ResumeAll();
  EXPECT_EQ(pads.Count(), 0);
}

TEST(Pads, CreateDefaultsMakesTenPadsWithTwoEffectPads) {
  TPadsFixture f;
  f.pads.SetActivePadIndex(3);
  f.pads.CreateDefaults();
  ASSERT_EQ(f.pads.Count(), 10);
  EXPECT_EQ(f.pads.GetActivePadIndex(), 0);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(f.pads.Get(i)->GetOnlyEffects(), i >= 8) << i;
  // Selecting an index past the end grows the list: from ten pads, index 12 adds pads 10, 11 and
  // 12. The added pads are not effect pads, even though they follow the two that are.
  f.pads.SetActivePadIndex(12);
  EXPECT_EQ(f.pads.Count(), 13);
  EXPECT_EQ(f.pads.GetActivePadIndex(), 12);
  EXPECT_FALSE(f.pads.Get(12)->GetOnlyEffects());
}

TEST(Pads, PauseAllAndResumeAllRestoreExactlyTheEnabledPads) {
  TPadsFixture f;
  TPadsConfig().SetConfig(f.pads);  // effect pads 8 and 9 enabled
  f.pads.SetActivePadIndex(2);
  f.pads.SetActivePadEnabled(true);
  // Pads 2, 8 and 9 are enabled at this point. Pausing has to remember them, since resuming must
  // not switch on the seven that were already off.
  f.pads.PauseAll();
  for (int i = 0; i < 10; ++i)
    EXPECT_FALSE(f.pads.Get(i)->GetEnabled());
  f.pads.ResumeAll();
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(f.pads.Get(i)->GetEnabled(), i == 2 || i == 8 || i == 9) << i;
}

TEST(Pads, EffectPadChannels) {
  TPadsFixture f;
  // Effect pads are numbered from 1, so 1 is pad 8 and 2 is pad 9. Channel 5 ends up on both, and
  // the lookup reports the first; a channel on neither gives 0.
  f.pads.AddChannelToEffects(5, 2);
  f.pads.AddChannelToEffects(5, 1);
  f.pads.AddChannelToEffects(7, 2);
  f.pads.AddChannelToEffects(7, 2);
  EXPECT_EQ(f.pads.GetEffectPad(5), 1);
  EXPECT_EQ(f.pads.GetEffectPad(7), 2);
  EXPECT_EQ(f.pads.GetEffectPad(9), 0);
  // Channel 7 was added twice to pad 9, and one removal takes away one entry, leaving "5,7".
  // Removing 5 afterwards clears it from both effect pads.
  f.pads.RemoveChannelFromEffects(7);
  EXPECT_EQ(f.pads.Get(9)->SelectedChannels.GetCommaText(), QStringLiteral("5,7"));
  f.pads.RemoveChannelFromEffects(5);
  EXPECT_EQ(f.pads.GetEffectPad(5), 0);
}

TEST(Pads, SelectedDevicesLeaveOtherPadsOfTheSameKindOnly) {
  TPadsFixture f;
  TPadsConfig().SetConfig(f.pads);  // pads 3, 4 colour 1; pad 5 colour 2
  for (int i : {4, 5}) {
    f.pads.SetActivePadIndex(i);
    f.pads.SetActivePadSelectedDevices({QStringLiteral("Par1"), QStringLiteral("Par2")});
  }
  // Pad 3 claims "par1", so pad 4, of the same kind, loses "Par1" despite the different case. Pad
  // 5 has another kind and keeps both devices.
  f.pads.SetActivePadIndex(3);
  f.pads.SetActivePadSelectedDevices({QStringLiteral("par1")});
  EXPECT_EQ(f.pads.Get(4)->SelectedDevicesList(), QStringList{QStringLiteral("Par2")});
  EXPECT_EQ(f.pads.Get(5)->SelectedDevicesList().size(), 2);
}

TEST(Pads, DefineReplacesThePointSetsOfThePadsItHas) {
  TPadsFixture f;
  // Every pad gets a point first, so a set that was emptied can be told from one left alone.
  for (int i = 0; i < 10; ++i)
    f.pads.Get(i)->GetActivePoints()->AddPoint(1, 1);
  // The new set becomes the active one, so pad 5 now holds its old set with one point and an empty
  // active set.
  f.pads.Get(5)->Add();
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(R"(<pads><pad><points><point x1="10"/></points><points/></pad>)"
                              R"(<pad/><other><points/></other></pads>)"));
  f.pads.Define(doc.document_element());
  // Two points elements give pad 0 two sets, and the last one read becomes active.
  EXPECT_EQ(f.pads.Get(0)->Count(), 2);
  EXPECT_EQ(f.pads.Get(0)->GetActivePointsIndex(), 1);
  EXPECT_EQ(f.pads.Get(1)->Count(), 1);
  EXPECT_EQ(f.pads.Get(2)->Count(), 1);  // not a "pad": one empty set
  EXPECT_EQ(f.pads.Get(2)->Set(0)->Count(), 0);
  EXPECT_EQ(f.pads.Get(5)->Count(), 2);  // its active set emptied, the other kept
  EXPECT_EQ(f.pads.Get(5)->Set(0)->Count(), 1);
  EXPECT_EQ(f.pads.Get(5)->GetActivePoints()->Count(), 0);
  // The total counts point sets, not pads: two each on pads 0 and 5 and one on each of the other
  // eight make 12.
  EXPECT_EQ(f.pads.GetTotalPadsCount(), 12);

  pugi::xml_document bad;
  ASSERT_TRUE(bad.load_string(R"(<pads><pad><points><point x1="many"/></points></pad></pads>)"));
  EXPECT_THROW(f.pads.Define(bad.document_element()), EConvertError);
  EXPECT_EQ(f.pads.Get(0)->Count(), 2);  // the pad that failed kept its sets
}

TEST(Pads, ThePadsSectionSurvivesASaveUnchanged) {
  TPadsFixture f;
  f.pads.Get(0)->GetActivePoints()->AddPoint(100, 200);
  f.pads.Get(0)->Add();
  // The second set uses both ends of the 16-bit range, so a value clipped or wrapped on the way
  // would change the text.
  f.pads.Get(0)->GetActivePoints()->AddPoint(65535, 0);
  f.pads.Get(9)->GetActivePoints()->AddPoint(7, 7);
  const std::string first = xmlOf(f.pads);

  TPadsFixture g;
  TPadsShowSection section(g.pads);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(first.c_str()));
  section.ReadSection(doc.document_element());
  EXPECT_EQ(xmlOf(g.pads), first);
  pugi::xml_document out;
  section.WriteSection(out.append_child("vandrel"));
  EXPECT_EQ(std::string(out.document_element().first_child().name()), "pads");
  // A new show drops the extra set on pad 0, leaving one set per pad and a total of 10.
  section.NewShow();
  EXPECT_EQ(g.pads.GetTotalPadsCount(), 10);
}

TEST(Pads, DuplicateCopiesOnlyThePadsBothListsHave) {
  TPadsFixture f;
  f.pads.Get(1)->GetActivePoints()->AddPoint(3, 3);
  f.pads.Get(1)->Add();
  TPads small(f.Refs());
  // Selecting index 1 on the empty list creates pads 0 and 1. The copy fills these two and does
  // not grow the target to ten.
  small.SetActivePadIndex(1);
  f.pads.Duplicate(&small);
  EXPECT_EQ(small.Count(), 2);
  EXPECT_EQ(small.Get(1)->Count(), 2);
  EXPECT_EQ(small.Get(1)->Set(0)->Count(), 1);
}

TEST(Pads, TheTickStepsEnabledPadsAndReportsChanges) {
  TPadsFixture f;
  TPadsConfig().SetConfig(f.pads);
  f.pads.AddChannelToEffects(1, 1);
  bool changed = false;
  // Nine ticks pass without output and the tenth writes the channel, matching the interval of 10.
  for (int i = 0; i < 9; ++i)
    f.pads.Execute(changed, f.pads.ActivePad(), false);
  EXPECT_FALSE(changed);
  EXPECT_EQ(f.Ch(1), -1);
  f.pads.Execute(changed, f.pads.Get(8), false);
  EXPECT_TRUE(changed);
  EXPECT_EQ(f.Ch(1), 152);
  // Cleared by hand so that a true value afterwards can only come from the next call. That call
  // passes no active pad, and the redraw request on pad 3 is enough to report a change; the
  // request is used up by it.
  changed = false;
  f.pads.Get(3)->RedrawView = true;
  f.pads.Execute(changed, nullptr, false);
  EXPECT_TRUE(changed);
  EXPECT_FALSE(f.pads.Get(3)->RedrawView);
}

TEST(Pads, WritesAndStructuralChangesRunInsideTheGuard) {
  TPadsFixture f;
  TCountingGuard guard;
  f.pads.SetGuard(&guard);
  f.pads.SetActivePadX(100);
  f.pads.SetActivePadInterval(5);
  f.pads.ActivePadAddPoints();
  f.pads.AddChannelToEffects(3, 1);
  f.pads.SetActivePadAudio(true);  // a plain value: no guard
  // The four entries are the position, the interval, the added points and the effect channel. The
  // audio flag adds none.
  EXPECT_EQ(guard.entered, 4);
  EXPECT_EQ(guard.depth, 0);
  TPadsConfig().SetConfig(f.pads);
  EXPECT_EQ(guard.depth, 0);
}

// ---------------------------------------------------------------------------------------------
// Pads configurations

namespace {
// ASSERT_TRUE leaves only this helper, not the calling test, so after a parse failure the caller
// goes on with the document it has.
void parsePads(pugi::xml_document &doc, const char *xml) { ASSERT_TRUE(doc.load_string(xml)); }
}  // namespace

TEST(PadsConfig, NoOrAnEmptyConfigurationGivesTheDefaultKinds) {
  for (const char *scene : {"<state/>", "<state><padsConfig/></state>"}) {
    TPadsFixture f;
    // Pad 2 is given a state that the defaults must clear, which shows that applying them also
    // resets pads.
    f.pads.Get(2)->SetEnabled(true);
    f.pads.Get(2)->SelectedChannels.Add(4);
    pugi::xml_document doc;
    parsePads(doc, scene);
    TPadsConfig config;
    config.Define(doc.document_element());
    config.SetConfig(f.pads);
    const int kinds[10] = {pkPanTilt, pkPanTilt, pkPanTilt, pkLEDColor1, pkLEDColor1,
                           pkLEDColor2, pkPSine,   pkPStep,   pkPSine,     pkPRamp1};
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(f.pads.Get(i)->GetPadKind(), kinds[i]) << scene << " pad " << i;
      EXPECT_EQ(f.pads.Get(i)->GetEnabled(), i >= 8) << i;
      EXPECT_EQ(f.pads.Get(i)->SelectedChannels.Count(), 0);
    }
  }
}

TEST(PadsConfig, EntriesApplyToTheirPadsAndTheRestStaysReset) {
  TPadsFixture f;
  for (int i = 0; i < 10; ++i) {
    // The starting kind and enabled state differ from the reset values, so it is visible which of
    // the two each pad keeps.
    f.pads.Get(i)->SetPadKind(pkXY);
    f.pads.Get(i)->SetEnabled(true);
  }
  pugi::xml_document doc;
  parsePads(doc, R"(<state><padsConfig><padConfig PadKind="3" Enabled="true" SelectedChannels="1,2"/>)"
             R"(<padConfig/><other Interval="3"/></padsConfig></state>)");
  TPadsConfig config;
  config.Define(doc.document_element());
  // The element with another name still takes a place in the list, so it applies to pad 2, but its
  // Interval of 3 is not read.
  ASSERT_EQ(config.Count(), 3);
  config.SetConfig(f.pads);
  EXPECT_EQ(f.pads.Get(0)->GetPadKind(), pkPSine);
  EXPECT_TRUE(f.pads.Get(0)->GetEnabled());
  EXPECT_EQ(f.pads.Get(1)->GetPadKind(), pkPanTilt);
  EXPECT_EQ(f.pads.Get(2)->GetInterval(), 10);  // a child that is not "padConfig": reset values
  // Pads without an entry are disabled yet keep their kind, unlike pad 1, whose empty entry sets
  // the kind to pkPanTilt.
  for (int i = 3; i < 10; ++i) {
    EXPECT_EQ(f.pads.Get(i)->GetPadKind(), pkXY) << i;
    EXPECT_FALSE(f.pads.Get(i)->GetEnabled()) << i;
  }

  TPadFixture g;
  TPads five(g.Refs());
  // This creates five pads. The default kinds belong to a list of ten, so here pad 1 keeps its
  // kind.
  five.SetActivePadIndex(4);
  five.Get(1)->SetPadKind(pkXY);
  TPadsConfig().SetConfig(five);
  EXPECT_EQ(five.Get(1)->GetPadKind(), pkXY);  // no default kinds on another size
  EXPECT_FALSE(five.Get(4)->GetEnabled());
}

TEST(PadsConfig, APadConfigWithoutAttributesHasTheResetValues) {
  pugi::xml_document doc;
  parsePads(doc, "<padConfig/>");
  TPadConfig c;
  c.Define(doc.document_element());
  EXPECT_TRUE(c.FTrajectory);
  EXPECT_TRUE(c.FLoop);
  EXPECT_FALSE(c.FEnabled);
  EXPECT_EQ(c.FInterval, 10);
  EXPECT_EQ(c.FPadKind, 0);
  EXPECT_EQ(c.FActivePointsIndex, 0);
  EXPECT_EQ(c.FPrecision, 0);
  EXPECT_EQ(c.FBuffer, 0);
  EXPECT_EQ(c.FBasePoint, 127);
  EXPECT_EQ(c.FAmplitude, 128);
  EXPECT_TRUE(c.FUseWhiteChannel && c.FUseAmbarChannel && c.FUseUVChannel);
  EXPECT_EQ(c.FHeight, 10);
  EXPECT_EQ(c.FLens, 0);
}

// Numbers and flags that cannot be converted stop the reading with an exception, while a bad piece
// in a channel list is only dropped. Applying a configuration that has been read must then succeed
// and leave the pad outside its update state.
TEST(PadsConfig, BadValuesAreReportedNotGuessed) {
  struct Case {
    const char *xml;
    bool throwsOnDefine;
  } cases[] = {
      {R"(<padConfig Interval="ten"/>)", true},
      {R"(<padConfig Enabled="maybe"/>)", true},
      {R"(<padConfig SelectedChannels="1,x"/>)", false},
  };
  for (const auto &c : cases) {
    pugi::xml_document doc;
    parsePads(doc, c.xml);
    TPadConfig config;
    if (c.throwsOnDefine) {
      EXPECT_THROW(config.Define(doc.document_element()), EConvertError) << c.xml;
      continue;
    }
    // A channel piece that is not a number is left out when read; applying cannot fail.
    config.Define(doc.document_element());
    EXPECT_EQ(config.FSelectedChannels, QStringLiteral("1")) << c.xml;
    TPadFixture f;
    auto pad = f.NewPad();
    EXPECT_NO_THROW(config.SetPad(*pad)) << c.xml;
    EXPECT_EQ(pad->SelectedChannels.Count(), 1);
    EXPECT_FALSE(pad->Updating());
  }
  // Kinds of 10 or more, huge and out-of-range numbers are kept as read and do nothing.
  pugi::xml_document doc;
  parsePads(doc, R"(<padConfig PadKind="12" Enabled="1" BasePoint="300" SelectedChannels="0,24577,-5" Buffer="-3"/>)");
  TPadConfig config;
  config.Define(doc.document_element());
  // The base point keeps the low 8 bits: 300 - 256 = 44.
  EXPECT_EQ(config.FBasePoint, 44);
  TPadFixture f;
  auto pad = f.NewPad();
  config.SetPad(*pad);
  // Stepping an enabled pad with an unknown kind, a negative buffer and unusual channel numbers
  // must not fail.
  Steps(*pad, 3);
  EXPECT_EQ(pad->GetPadKind(), 12);
  TPadConfig back;
  back.GetPad(*pad);
  // The kind and channels come back unaltered, so saving again does not lose them.
  EXPECT_EQ(back.FPadKind, 12);
  EXPECT_EQ(back.FSelectedChannels, QStringLiteral("0,24577,-5"));
}

TEST(PadsConfig, ActivePointsIndexBeyondTheSetsKeepsTheActiveSet) {
  TPadFixture f;
  auto pad = f.NewPad();
  pad->Add();
  // Add() made the second set active, so going back to 0 separates "unchanged" from "moved to the
  // last set", which would give 1.
  pad->SetActivePointsIndex(0);
  TPadConfig c;
  c.Reset();
  c.FActivePointsIndex = 5;
  c.SetPad(*pad);
  EXPECT_EQ(pad->GetActivePointsIndex(), 0);
}

TEST(PadsConfig, RenameDeviceReplacesTheFirstMatchInAnyCase) {
  struct Case {
    QString stored, expected;
  } cases[] = {
      {QStringLiteral("Spot1,Wash"), QStringLiteral("SpotA,Wash")},
      {QStringLiteral("spot1,Wash"), QStringLiteral("SpotA,Wash")},
      {QStringLiteral("Wash,Spot1,Spot1"), QStringLiteral("Wash,SpotA,Spot1")},
      {QStringLiteral("Wash"), QStringLiteral("Wash")},
      {QStringLiteral("\"Spot 2\",Wash"), QStringLiteral("\"Spot 2\",Wash")},
  };
  TPadsConfig configs;
  pugi::xml_document doc;
  pugi::xml_node list = doc.append_child("state").append_child("padsConfig");
  for (const auto &c : cases)
    list.append_child("padConfig").append_attribute("SelectedDevices").set_value(c.stored.toUtf8().constData());
  configs.Define(doc.document_element());
  // Only the first match in each entry changes, so the third case keeps its second "Spot1".
  // Entries without a match keep their text, including the quotes around a name with a space.
  configs.RenameDevice(QStringLiteral("Spot1"), QStringLiteral("SpotA"));
  for (int i = 0; i < configs.Count(); ++i)
    EXPECT_EQ(configs[i].FSelectedDevices, cases[i].expected) << cases[i].stored.toStdString();
}

TEST(PadsConfig, GetConfigWriteReadAndSetConfigRestoreEverySetting) {
  TPadsFixture f;
  // Values depend on the pad number, so mixed-up pads or swapped numeric fields show in the
  // comparison. The modulo conditions give the flags differing patterns.
  for (int i = 0; i < 10; ++i) {
    TPad &p = *f.pads.Get(i);
    p.Add();
    p.SetPadKind(i % 9);
    p.SetInterval(3 + i);
    p.SetPrecision(10 * i);
    p.SetBuffer(i);
    p.SetTrajectory(i % 2 == 0);
    p.SetRandom(i % 3 == 0);
    p.SetLoop(i % 4 != 0);
    p.SetAmplitude(static_cast<uint8_t>(20 + i));
    p.SetBasePoint(static_cast<uint8_t>(40 + i));
    // The space in "B b" checks that such a name survives being stored in a comma-separated
    // attribute.
    p.SetSelectedDevicesList({QStringLiteral("A%1").arg(i), QStringLiteral("B b")});
    p.SelectedChannels.Add(i + 1);
    p.SelectedChannelsX.Add(100 + i);
    p.SelectedChannelsY.Add(200 + i);
    p.FAudio = i % 2 == 1;
    p.FAudio2x = i == 3;
    p.SetUseWhiteChannel(i != 1);
    p.SetUseAmbarChannel(i != 2);
    p.SetUseUVChannel(i != 3);
    p.SetHeight(5 * i);
    p.SetLens(i - 5);
    p.SetActivePointsIndex(i % 2);
    p.SetEnabled(i % 2 == 0);
  }
  TPadsConfig taken;
  taken.GetConfig(f.pads);
  pugi::xml_document doc;
  taken.getXML(doc.append_child("state"));
  const pugi::xml_node first = doc.document_element().child("padsConfig").child("padConfig");
  std::string names;
  for (pugi::xml_attribute a = first.first_attribute(); a; a = a.next_attribute())
    names += std::string(a.name()) + " ";
  // The names and their order are checked separately, because the round trip alone would still
  // pass if writing and reading both changed a name.
  EXPECT_EQ(names, "Trajectory Random Loop Enabled Interval PadKind ActivePointsIndex Precision Buffer "
                   "SelectedDevices BasePoint Amplitude SelectedChannelsX SelectedChannelsY SelectedChannels "
                   "Audio Audio2x UseWhiteChannel UseAmbarChannel UseUVChannel Height Lens ");
  TPadsConfig read;
  read.Define(doc.document_element());

  TPadsFixture g;
  // A second set is needed here: the odd pads store active index 1, which would be ignored on a
  // pad with a single set.
  for (int i = 0; i < 10; ++i)
    g.pads.Get(i)->Add();
  read.SetConfig(g.pads);
  TPadsConfig again;
  again.GetConfig(g.pads);
  pugi::xml_document doc2;
  again.getXML(doc2.append_child("state"));
  std::ostringstream a, b;
  doc.save(a);
  doc2.save(b);
  // Equal text after taking the settings from the second list shows that they passed through XML
  // and both pad lists unchanged.
  EXPECT_EQ(a.str(), b.str());
}
