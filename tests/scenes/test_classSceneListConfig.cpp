// The scene-list window's options: the "scenesListConfig" element read and written, renames,
// pruning of fixtures that no longer qualify, and the options dialog that always applies.
#include <gtest/gtest.h>

#include "engine/ShowFile.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "platform/Rtl.h"
#include "scenes/classSceneListConfig.h"
#include "scenes/frSceneListOptions.h"
#include "ui/language.h"
#include "ui/sSpinEdit.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <sstream>

namespace {

// A literal that does not parse fails the running test through EXPECT_TRUE, yet the document is
// still returned, so the caller goes on with whatever was loaded.
TXMLDocument parse(const char *xml) {
  TXMLDocument doc = GetNewXMLDocument();
  EXPECT_TRUE(doc->load_string(xml));
  return doc;
}

// Prints the element alone with format_raw, so the text carries no indentation or line breaks and
// can be compared as a single string.
std::string written(const TSceneListConfig &config) {
  TXMLDocument doc = GetNewXMLDocument();
  config.getXML(doc->append_child("scenesListConfig"));
  std::ostringstream out;
  doc->document_element().print(out, "", pugi::format_raw);
  return out.str();
}

// Starts from a default-constructed config, so an attribute absent from the XML shows up as its
// default in the result.
TSceneListConfig read(const char *xml) {
  TSceneListConfig config;
  TXMLDocument doc = parse(xml);
  config.Define(doc->document_element());
  return config;
}

// Ownership moves into the device list; the returned pointer only refers to the fixture held
// there.
TDevice *addFixture(TDevices &devices, const QString &name, int channels, TFixtureType type,
                    bool superColor = false) {
  auto d = std::make_unique<TDevice>();
  d->DeviceName = name;
  d->ChannelCount = channels;
  d->FixType = type;
  d->IsForSuperColor = superColor;
  return devices.AddDevice(std::move(d));
}

}  // namespace

TEST(SceneListConfig, OnlyFaderInPageTakesDefaultsForTheRest) {
  const TSceneListConfig c = read(R"(<scenesListConfig faderInPage="4"/>)");
  EXPECT_FALSE(c.TheaterMode);
  EXPECT_TRUE(c.FixtureList.isEmpty());
  EXPECT_EQ(c.FadersInPage, 4);
  EXPECT_FALSE(c.FadeInToLed);
}

TEST(SceneListConfig, WritesAttributesInOrderAndRereadsByteForByte) {
  TSceneListConfig c;
  c.TheaterMode = true;
  // The names cover the quoting cases: a space, a comma, embedded quotes, and one name that needs
  // no quoting.
  c.FixtureList = {QStringLiteral("Dimmer 1"), QStringLiteral("Front, left"), QStringLiteral("Say \"hi\""),
                   QStringLiteral("plain")};
  c.FadersInPage = 12;
  c.FadeInToLed = true;
  const std::string xml = written(c);
  // Two layers of escaping meet here. The list quotes a name holding a space, comma or quote and
  // doubles its inner quotes, so Say "hi" becomes "Say ""hi"""; then XML turns each quote into an
  // entity. The name plain stays bare.
  EXPECT_EQ(xml, R"(<scenesListConfig theaterMode="true" fixtureList="&quot;Dimmer 1&quot;,&quot;Front, left&quot;,)"
                 R"(&quot;Say &quot;&quot;hi&quot;&quot;&quot;,plain" faderInPage="12" fadeInToLed="true"/>)");
  const TSceneListConfig back = read(xml.c_str());
  EXPECT_EQ(back.FixtureList, c.FixtureList);
  EXPECT_EQ(written(back), xml);
}

TEST(SceneListConfig, BooleansInAnyCaseOrAsNumbers) {
  struct Case {
    const char *text;
    bool value;
  };
  // Each text is put into both boolean attributes, so the two are held to the same rules; -1
  // counts as true just like 1.
  for (const Case &k : {Case{"TRUE", true}, Case{"False", false}, Case{"1", true}, Case{"0", false},
                        Case{"-1", true}, Case{"true", true}}) {
    const std::string xml = std::string(R"(<scenesListConfig theaterMode=")") + k.text + R"(" fadeInToLed=")" +
                            k.text + R"("/>)";
    const TSceneListConfig c = read(xml.c_str());
    EXPECT_EQ(c.TheaterMode, k.value) << k.text;
    EXPECT_EQ(c.FadeInToLed, k.value) << k.text;
  }
}

TEST(SceneListConfig, BadValueNamesAttributeAndLosesNothing) {
  // The faulty attribute must come first in each literal, because the check below takes the first
  // attribute's name as the one the error has to mention. The first literal also has a valid
  // theaterMode="true", which must not be stored when faderInPage fails: a partial read would
  // leave TheaterMode true.
  for (const char *xml : {R"(<scenesListConfig faderInPage="eight" theaterMode="true"/>)",
                          R"(<scenesListConfig theaterMode="yes"/>)", R"(<scenesListConfig fadeInToLed="on"/>)"}) {
    TSceneListConfig c;
    c.FixtureList = {QStringLiteral("Keep")};
    c.FadersInPage = 6;
    TXMLDocument doc = parse(xml);
    try {
      c.Define(doc->document_element());
      ADD_FAILURE() << "no error for " << xml;
    } catch (const EConvertError &e) {
      const std::string attribute = doc->document_element().first_attribute().name();
      EXPECT_NE(std::string(e.what()).find('"' + attribute + '"'), std::string::npos) << e.what();
    }
    EXPECT_EQ(c.FixtureList, QStringList{QStringLiteral("Keep")});
    EXPECT_EQ(c.FadersInPage, 6);
    EXPECT_FALSE(c.TheaterMode);
  }
}

TEST(SceneListConfig, FadersOutsideRangeAreKeptAsReadAndUsedClamped) {
  // The usable range is 2 to 16, so -3 and 1 give 2, and 40 gives 16. The first entry is spelled
  // std::pair so that the list's element type can be deduced for the plain braces after it.
  for (auto [stored, used] : {std::pair{1, 2}, {2, 2}, {9, 9}, {16, 16}, {40, 16}, {-3, 2}}) {
    TSceneListConfig c;
    c.FadersInPage = stored;
    EXPECT_EQ(c.FadersInPageClamped(), used) << stored;
  }
}

TEST(SceneListConfig, RenameDeviceReplacesFirstEntryIgnoringCase) {
  TSceneListConfig c;
  // The last two entries differ only in case. Renaming "DIM 1" hits "dim 1" at index 1 because it
  // comes first, and the exact match at index 2 stays.
  c.FixtureList = {QStringLiteral("Front"), QStringLiteral("dim 1"), QStringLiteral("DIM 1")};
  c.RenameDevice(QStringLiteral("DIM 1"), QStringLiteral("Stage"));
  EXPECT_EQ(c.FixtureList, (QStringList{QStringLiteral("Front"), QStringLiteral("Stage"), QStringLiteral("DIM 1")}));
  // A name that is not in the list changes nothing; in particular the new name is not appended.
  c.RenameDevice(QStringLiteral("Nobody"), QStringLiteral("X"));
  EXPECT_EQ(c.FixtureList.size(), 3);
}

TEST(SceneListConfig, ValidateFixturesKeepsOnlyQualifyingFixturesByExactName) {
  TDevices devices;
  // The first four fixtures qualify: one channel and a dimmer, plain or single LED type. The other
  // three each break one condition: two channels, a moving head, or the super color flag.
  addFixture(devices, QStringLiteral("Dim"), 1, ftDimmer);
  addFixture(devices, QStringLiteral("Plain"), 1, ftNone);
  addFixture(devices, QStringLiteral("Round"), 1, ftLED1Round);
  addFixture(devices, QStringLiteral("Rect"), 1, ftLED1Rect);
  addFixture(devices, QStringLiteral("Two"), 2, ftDimmer);
  addFixture(devices, QStringLiteral("Head"), 1, ftMovingHead);
  addFixture(devices, QStringLiteral("Helper"), 1, ftDimmer, true);
  TSceneListConfig c;
  // "dim" differs in case from the fixture and "Gone" has no fixture, so both drop out. The
  // survivors keep their order, and the repeated "Dim" is not merged.
  c.FixtureList = {QStringLiteral("Dim"),  QStringLiteral("Two"),  QStringLiteral("Plain"), QStringLiteral("Head"),
                   QStringLiteral("dim"),  QStringLiteral("Gone"), QStringLiteral("Round"), QStringLiteral("Helper"),
                   QStringLiteral("Rect"), QStringLiteral("Dim")};
  c.ValidateFixtures(devices);
  EXPECT_EQ(c.FixtureList, (QStringList{QStringLiteral("Dim"), QStringLiteral("Plain"), QStringLiteral("Round"),
                                        QStringLiteral("Rect"), QStringLiteral("Dim")}));
}

TEST(SceneListConfig, ShowSectionKeepsOptionsWhenTheShowHasNone) {
  TSceneListConfig c;
  c.FadersInPage = 5;
  c.FixtureList = {QStringLiteral("A")};
  TSceneListConfigShowSection section(c);
  // The element is present but has no attributes, and reading it must leave the current options
  // alone, as must NewShow.
  TXMLDocument doc = parse("<vandrel><scenesListConfig/></vandrel>");
  section.ReadSection(doc->document_element().child("scenesListConfig"));
  section.NewShow();
  EXPECT_EQ(c.FadersInPage, 5);
  EXPECT_EQ(c.FixtureList, QStringList{QStringLiteral("A")});
  TXMLDocument out = GetNewXMLDocument();
  section.WriteSection(out->append_child("vandrel"));
  // The fallback of 0 differs from the expected 5, so a missing element or attribute cannot pass.
  EXPECT_EQ(getAttributeInteger(out->document_element().child("scenesListConfig"), "faderInPage", 0), 5);
}

// ---- The options dialog

namespace {
// The dialog writes to the config given to Load when it closes, so it is declared last: members
// are destroyed in reverse order, and it goes before the devices and config.
struct TOptionsFixture {
  TDevices devices;
  TSceneListConfig config;
  TfrmSceneListOptions dialog;
  TOptionsFixture() {
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
    addFixture(devices, QStringLiteral("Dim 1"), 1, ftDimmer);
    addFixture(devices, QStringLiteral("Dim 2"), 1, ftDimmer);
    addFixture(devices, QStringLiteral("Led"), 1, ftLED1Round);
    addFixture(devices, QStringLiteral("Spot"), 12, ftMovingHead);
  }
  // Returns the texts in row order, so comparisons check the order of the list as well as its
  // content.
  QStringList items(const QListWidget &list) const {
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
      names << list.item(i)->text();
    return names;
  }
};
}  // namespace

TEST(SceneListOptions, OpeningDropsFixturesThatNoLongerQualify) {
  TOptionsFixture f;
  f.config.FixtureList = {QStringLiteral("Dim 1"), QStringLiteral("Led"), QStringLiteral("Gone")};
  // One changed property is enough to disqualify: here the channel count becomes 2, and further
  // down the type changes while the count stays 1. Load prunes the config itself, before the
  // dialog is closed.
  f.devices.GetDevice(QStringLiteral("Led"))->ChannelCount = 2;
  f.dialog.Load(f.config, f.devices);
  EXPECT_EQ(f.config.FixtureList, QStringList{QStringLiteral("Dim 1")});
  f.config.FixtureList = {QStringLiteral("Dim 1")};
  f.devices.GetDevice(QStringLiteral("Dim 1"))->FixType = ftMovingHead;
  f.dialog.Load(f.config, f.devices);
  EXPECT_TRUE(f.config.FixtureList.isEmpty());
}

TEST(SceneListOptions, ChosenFixtureIsNotOfferedAgainEvenInAnotherCase) {
  TOptionsFixture f;
  addFixture(f.devices, QStringLiteral("DIM 2"), 1, ftDimmer);
  f.config.FixtureList = {QStringLiteral("Dim 2")};
  f.dialog.Load(f.config, f.devices);
  // Choosing "Dim 2" hides both "Dim 2" and "DIM 2" from the offered fixtures, as names are
  // matched here without regard to case.
  EXPECT_EQ(f.items(*f.dialog.lstFixtures), (QStringList{QStringLiteral("Dim 1"), QStringLiteral("Led")}));
  EXPECT_EQ(f.items(*f.dialog.lstSelected), QStringList{QStringLiteral("Dim 2")});
}

TEST(SceneListOptions, AddRemoveMoveAndEveryWayOfClosingApplies) {
  // Failure messages print these as numbers: 0 for OK, 1 for Escape, 2 for the close box.
  enum TClose { byOk, byEsc, byCloseBox };
  for (TClose how : {byOk, byEsc, byCloseBox}) {
    TOptionsFixture f;
    f.config.FadersInPage = 30;  // shown and written back clamped
    f.dialog.Load(f.config, f.devices);
    // Nothing selected: nothing moves.
    f.dialog.btAddClick();
    EXPECT_EQ(f.dialog.lstSelected->count(), 0);
    EXPECT_FALSE(f.dialog.btUp->isEnabled());
    // Adding follows click order, so the chosen list becomes Led, Dim 1. The [0] below needs the
    // name to be still on offer.
    for (const char *name : {"Led", "Dim 1"}) {
      f.dialog.lstFixtures->setCurrentItem(f.dialog.lstFixtures->findItems(QLatin1String(name), Qt::MatchExactly)[0]);
      f.dialog.btAddClick();
    }
    EXPECT_EQ(f.items(*f.dialog.lstFixtures), QStringList{QStringLiteral("Dim 2")});
    // Row 1 is the last of two, so it can only move up. The move gives Dim 1, Led and the
    // selection follows to row 0; row 1 is then Led, which the removal puts back among the offered
    // fixtures.
    f.dialog.lstSelected->setCurrentRow(1);
    EXPECT_TRUE(f.dialog.btUp->isEnabled());
    EXPECT_FALSE(f.dialog.btDown->isEnabled());
    f.dialog.btUpClick();
    EXPECT_EQ(f.dialog.lstSelected->currentRow(), 0);
    f.dialog.lstSelected->setCurrentRow(1);
    f.dialog.btRemoveClick();
    EXPECT_EQ(f.items(*f.dialog.lstFixtures), (QStringList{QStringLiteral("Dim 2"), QStringLiteral("Led")}));
    f.dialog.ckUseTHeaterMode->setChecked(true);
    f.dialog.ckFadeInToLed->setChecked(true);
    // The dialog has to be visible first, otherwise the check that closing hid it would prove
    // nothing.
    f.dialog.show();
    if (how == byOk)
      f.dialog.btOk->click();
    else if (how == byEsc)
      QTest::keyClick(&f.dialog, Qt::Key_Escape);
    else
      f.dialog.close();
    EXPECT_FALSE(f.dialog.isVisible());
    EXPECT_TRUE(f.config.TheaterMode) << how;
    EXPECT_TRUE(f.config.FadeInToLed) << how;
    // The 30 stored before loading comes back as 16, the upper limit.
    EXPECT_EQ(f.config.FadersInPage, 16) << how;
    EXPECT_EQ(f.config.FixtureList, QStringList{QStringLiteral("Dim 1")}) << how;
  }
}
