/*
 * Checks how wizard presets are parsed, looked up, and moved to and from XML. An item turns its
 * parameter text into sorted key=value entries and answers questions by key; a list holds items
 * and finds them by name; a controller keeps nineteen lists and maps each to a named child node.
 * The tests go up through these layers and end with a large document. Define reads nodes into
 * lists and getXML writes them, so the two together must give back the same presets.
 */
#include <gtest/gtest.h>

#include "model/XMLUtil.h"
#include "wizards/classWizardParameter.h"
#include "wizards/classWizardParameterListController.h"

namespace {
TXMLDocument xml(const char *text) {
  TXMLDocument doc = GetNewXMLDocument();
  ReadKorvaneXMLText(doc, QByteArray(text));
  return doc;
}
}  // namespace

// Commas and blanks both separate entries, parts without an equals sign are dropped, and quotes
// are stripped but keep a blank inside them as part of the entry. The sort takes in the whole
// entry with its value, so B=0 comes before b=2 although b=2 was given first.
TEST(WizardParameterItem, SetParamsCleansAndSorts) {
  struct Case {
    const char *text;
    QStringList entries;
  } cases[] = {
      {"Speed=5,,Off=1,", {"Off=1", "Speed=5"}},
      {"NoEquals,A=1", {"A=1"}},
      {"", {}},
      {"b=2,A=1,B=0", {"A=1", "B=0", "b=2"}},  // equal but for case: stable
      {"  \"x=1 2\" , y=3", {"x=1 2", "y=3"}},
      {"Speed=1 Off=0", {"Off=0", "Speed=1"}},  // a blank separates entries
  };
  for (const Case &c : cases) {
    TWizardParameterItem item;
    item.SetParams(QString::fromUtf8(c.text));
    EXPECT_EQ(item.sl, c.entries) << c.text;
  }
}

TEST(WizardParameterItem, ValuesByExactKey) {
  TWizardParameterItem item;
  item.SetParams(QStringLiteral("Speed=12,Name=\"a\"\"b\",Big=99999999999,Hex=$10,Text=abc,Speed=3"));
  // Entries are sorted as text and not by number, so Speed=12 stands before Speed=3.
  EXPECT_EQ(item.GetValueAsString("Speed"), "12") << "the first of a key in sorted order";
  EXPECT_EQ(item.GetValueAsString("speed"), "");
  EXPECT_EQ(item.GetValueAsString("Name"), "ab");
  // 99999999999 does not fit into 32 bits; the result is 0, the same as for text or a missing key,
  // and not a cut-off number.
  EXPECT_EQ(item.GetValueAsInteger("Big"), 0);
  EXPECT_EQ(item.GetValueAsInteger("Text"), 0);
  EXPECT_EQ(item.GetValueAsInteger("Missing"), 0);
  EXPECT_TRUE(item.hasKey("Hex"));
  EXPECT_FALSE(item.hasKey("hex"));
}

TEST(WizardParameterItem, ListValueRoundTrip) {
  // A name with a blank is wrapped in dollar signs with the blank turned into an underscore,
  // because SetParams would otherwise split the entry there. Blue has no blank and stays bare.
  const QString value = TWizardParameter::WizListValue({"Red L", "Blue"});
  EXPECT_EQ(value, "$Red_L$|Blue");
  TWizardParameterItem item;
  item.SetParams("Colors=" + value + ",Empty=");
  // The old content must be gone after the call: the list is replaced, not added to, and an empty
  // value empties it.
  QStringList list{"stale"};
  item.GetValueAsList("Colors", list);
  EXPECT_EQ(list, QStringList({"Red L", "Blue"}));
  item.GetValueAsList("Empty", list);
  EXPECT_TRUE(list.isEmpty());
}

TEST(WizardParameterList, FindIgnoresCaseOfLettersOnly) {
  TWizardParameterList list;
  for (const char *name : {"Chase", "Ändern", "Wave 2"}) {
    auto item = std::make_unique<TWizardParameterItem>();
    item->Name = QString::fromUtf8(name);
    list.Add(std::move(item));
  }
  EXPECT_EQ(list.GetPresetIndex("CHASE"), 0);
  EXPECT_EQ(list.GetPresetIndex("wave 2"), 2);
  // Only A to Z are folded. The rest of the word would match, but Ä and ä count as different
  // letters, so the result is -1.
  EXPECT_EQ(list.GetPresetIndex(QString::fromUtf8("äNDERN")), -1);
  EXPECT_EQ(list.FindByName("nothing"), nullptr);
}

TEST(WizardParameterList, DefineKeepsListForChildlessNode) {
  TXMLDocument doc = xml(R"(<w><a><item name="One" image="x" params="Speed=1"/><other/><item name="Two"/></a><b/></w>)");
  TWizardParameterList list;
  // The node called other is skipped, which leaves two items, and attributes that are not there
  // read as empty text.
  list.Define(doc->child("w").child("a"), wpitStrobe);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(0)->Image, "x");
  EXPECT_EQ(list.Get(1)->GetParams(), "");
  EXPECT_EQ(list.Get(1)->Image, "") << "a strobe preset has no automatic picture";
  // A node without children does not clear the list, so the two presets from the first call stay.
  list.Define(doc->child("w").child("b"), wpitStrobe);
  EXPECT_EQ(list.Count(), 2);
}

namespace {
QString presetsOf(TWizardParameterList &list) {
  QStringList names;
  for (int i = 0; i < list.Count(); ++i)
    names << list.Get(i)->Name;
  return names.join(u',');
}
}  // namespace

TEST(WizardParameterListController, LayoutsOldAndNew) {
  TWizardParameterListController c;
  // The list takes ownership of the item and Add hands back a pointer to it, which is used here to
  // set the name.
  c.WizarParameterListMacro.Add(std::make_unique<TWizardParameterItem>())->Name = "M";
  // The older "additional" layout fills thirteen lists, never the macro list.
  TXMLDocument old = xml(R"(<wizardparameters><strobe><item name="S"/></strobe>
      <additional><item name="A1"/><item name="A2"/></additional><dimmers><item name="D"/></dimmers></wizardparameters>)");
  // With an additional node present, the dimmers list takes A1 and A2 from it and the D of the
  // dimmers node is not used.
  c.Define(old->child("wizardparameters"));
  EXPECT_EQ(presetsOf(c.WizarParameterListStrobe), "S");
  for (TWizardParameterItemType t : {wpitDimmers, wpitPrisma, wpitWash, wpitSpecial, wpitSpecial6})
    EXPECT_EQ(presetsOf(c.List(t)), "A1,A2") << TWizardParameterListController::NodeName(t);
  EXPECT_EQ(presetsOf(c.WizarParameterListMacro), "M");
  EXPECT_EQ(presetsOf(c.WizarParameterListDimmer), "");

  // An empty special3..6 takes the "special" presets.
  c.Reset();
  TXMLDocument doc = xml(R"(<wizardparameters><special><item name="P1"/><item name="P2"/><item name="P3"/></special>
      <special4/><special5><item name="Own"/></special5></wizardparameters>)");
  // Special4 is there but empty and Special3 is missing, and both take P1 to P3. Special5 has its
  // own preset and keeps it. Special2 has no such fallback and stays empty.
  c.Define(doc->child("wizardparameters"));
  EXPECT_EQ(presetsOf(c.WizarParameterListSpecial4), "P1,P2,P3");
  EXPECT_EQ(presetsOf(c.WizarParameterListSpecial3), "P1,P2,P3");
  EXPECT_EQ(presetsOf(c.WizarParameterListSpecial5), "Own");
  EXPECT_EQ(presetsOf(c.WizarParameterListSpecial2), "");
}

TEST(WizardParameterListController, WritesNineteenListsInOrder) {
  TWizardParameterListController c;
  auto *item = c.WizarParameterListGobo.Add(std::make_unique<TWizardParameterItem>());
  item->Name = "G \"1\"";
  item->Image = "AB";
  item->SetParams("Speed=2,Off=0");
  TXMLDocument doc = GetNewXMLDocument();
  TXMLNode root = doc->append_child("r");
  c.getXML(root);
  QStringList names;
  // Only the gobo list holds a preset, yet all nineteen nodes are written, empty ones included, in
  // this fixed order.
  for (TXMLNode n : root.children())
    names << QString::fromUtf8(n.name());
  EXPECT_EQ(names.join(u','), "strobe,dimmer,color,panTilt,gobo,dimmers,prisma,prismaRot,goboRot,focus,zoom,"
                              "wash,special,special2,special3,special4,special5,special6,macro");
  TXMLNode g = root.child("gobo").child("item");
  EXPECT_EQ(getAttributeString(g, "params", {}), "Off=0,Speed=2");
  // Read back: the same.
  TWizardParameterListController back;
  // Define looks at the children only, so it does not matter that the root is called r.
  back.Define(root);
  ASSERT_EQ(back.WizarParameterListGobo.Count(), 1);
  EXPECT_EQ(back.WizarParameterListGobo.Get(0)->Name, "G \"1\"");
  EXPECT_EQ(back.WizarParameterListGobo.Get(0)->Image, "AB");
}

TEST(WizardParameterListController, ManyPresetsAndHugeParams) {
  QByteArray text = "<wizardparameters><dimmer>";
  for (int i = 0; i < 20000; ++i)
    text += "<item name=\"p" + QByteArray::number(i) + "\" params=\"Speed=" + QByteArray::number(i) + "\"/>";
  // The junk entry of 1 MiB sorts before Speed, so the lookup of Speed has to get past it. This
  // item comes after 20000 others and therefore has index 20000.
  text += "<item name=\"huge\" params=\"Speed=1,Junk=" + QByteArray(1 << 20, 'x') + "\"/>";
  text += "</dimmer></wizardparameters>";
  TXMLDocument doc = GetNewXMLDocument();
  ReadKorvaneXMLText(doc, text);
  TWizardParameterListController c;
  c.Define(doc->child("wizardparameters"));
  ASSERT_EQ(c.WizarParameterListDimmer.Count(), 20001);
  EXPECT_EQ(c.WizarParameterListDimmer.Get(19999)->GetValueAsInteger("Speed"), 19999);
  EXPECT_EQ(c.WizarParameterListDimmer.Get(20000)->GetValueAsInteger("Speed"), 1);
}
