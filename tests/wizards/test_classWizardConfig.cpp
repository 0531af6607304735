/*
 * Checks how the wizard texts of a scene are written to XML and read back, first for one
 * configuration and then for the list of twenty. A configuration becomes one attribute per text
 * that is not empty, and the list becomes a "wizards" element with one child per configuration in
 * use, found again by its id. Reading clears the target first, so several tests put old values in
 * place beforehand to see them vanish. The round trips compare whole objects, which covers the
 * escaping of quotes, ampersands and angle brackets too.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "WizardTestUtil.h"
#include "model/XMLUtil.h"
#include "wizards/classWizardConfig.h"

namespace {
QByteArray text(const TXMLDocument &doc) { return KorvaneXMLText(doc); }

}  // namespace

TEST(WizardConfig, WritesOnlyTheTextsThatAreNotEmpty) {
  TWizardConfig c;
  c.WizardParameterPanTilt = QStringLiteral("Off=0,Speed=5");
  TXMLDocument doc = GetNewXMLDocument();
  TXMLNode node = AddChild(doc->root(), "wizardMaster");
  c.getXML(node);
  // The iterator distance is the number of attributes: one, although the configuration has
  // nineteen texts, since the empty ones are left out.
  EXPECT_EQ(std::distance(node.attributes_begin(), node.attributes_end()), 1);
  EXPECT_STREQ(node.attribute("PanTilt").value(), "Off=0,Speed=5");

  // All nineteen, in the kinds' order, read back equal.
  for (int k = 0; k < WIZARD_PARAMETER_COUNT; ++k)
    c.Text(static_cast<TWizardConfigKind>(k)) = QStringLiteral("K=%1,Name=\"a & b\"").arg(k);
  // A second element, so that node keeps its single attribute for the clearing check further down.
  TXMLNode all = AddChild(doc->root(), "all");
  c.getXML(all);
  QStringList names;
  for (TXMLAttribute a : all.attributes())
    names << QString::fromLatin1(a.name());
  // These names and their order are the stored format. A renamed attribute would no longer be
  // found in scenes already saved.
  EXPECT_EQ(names.join(u','), "Dimmer,Dimmers,Color,PanTilt,Gobo,Strobe,Prisma,PrismaRot,GoboRot,Focus,Zoom,Wash,"
                              "Special,Special2,Special3,Special4,Special5,Special6,Macro");
  TWizardConfig back;
  back.WizardParameterMacro = QStringLiteral("left over");
  back.Define(all);
  EXPECT_EQ(back, c);
  // The element has only PanTilt, while back still holds all nineteen texts from the read before.
  // Macro is "K=18,..." at this point, so finding it empty afterwards proves that Define clears
  // and does not merge.
  back.Define(node);
  EXPECT_EQ(back.WizardParameterPanTilt, "Off=0,Speed=5");
  EXPECT_TRUE(back.WizardParameterMacro.isEmpty()) << "Define clears first";
  back.Clear();
  EXPECT_TRUE(back.Empty());
}

TEST(WizardConfigs, EmptyListsWriteAnEmptyWizardsElement) {
  TWizardConfigs configs;
  TXMLDocument doc = GetNewXMLDocument();
  TXMLNode state = AddChild(doc->root(), "state");
  configs.getXML(state);
  TXMLNode wizards = state.child("wizards");
  // Has to be an ASSERT: a missing element gives a null node, and a null node has no child and no
  // attribute, so the two checks below would pass for nothing.
  ASSERT_TRUE(wizards);
  EXPECT_FALSE(wizards.first_child());
  EXPECT_FALSE(wizards.first_attribute());
}

TEST(WizardConfigs, ReadingTakesIdsZeroToNineteenAndTheLaterDuplicate) {
  TXMLDocument doc = WizXml("<state><wizards>"
                           "<wizard id=\"0\" Dimmer=\"Off=0\"/>"
                           "<wizard id=\"5\" Gobo=\"first\"/>"
                           "<wizard id=\"25\" Dimmer=\"too far\"/>"
                           "<wizard id=\"-1\" Dimmer=\"negative\"/>"
                           "<wizard id=\"x\" Dimmer=\"text\"/>"
                           "<wizard Dimmer=\"no id\"/>"
                           "<other id=\"7\" Strobe=\"any element name\"/>"
                           "<wizard id=\"5\" Color=\"later\"/>"
                           "</wizards></state>");
  TWizardConfigs configs;
  // Id 19 does not occur in the XML, so this text can only disappear by the clearing at the start
  // of Define.
  configs.Get(19).WizardParameterMacro = QStringLiteral("cleared first");
  configs.Define(doc->child("state"));
  // The entries with id "x" and without an id come later than id 0. If either were read as 0, it
  // would replace this text, as the later duplicate does for id 5.
  EXPECT_EQ(configs.Get(0).WizardParameterDimmer, "Off=0");
  EXPECT_EQ(configs.Get(5).WizardParameterColor, "later");
  EXPECT_TRUE(configs.Get(5).WizardParameterGobo.isEmpty()) << "the later duplicate replaces the whole configuration";
  EXPECT_EQ(configs.Get(7).WizardParameterStrobe, "any element name");
  // Covers the other seventeen places, so an id outside the range must not be wrapped or clamped
  // into one of them either.
  for (int i = 0; i < TWizardConfigs::COUNT; ++i) {
    if (i != 0 && i != 5 && i != 7) {
      EXPECT_TRUE(configs.Get(i).Empty()) << i;
    }
  }

  // A scene without "wizards" has all twenty empty.
  configs.Define(WizXml("<state/>")->child("state"));
  // Ids 0, 5 and 7 were still filled from the read before, so this also shows that a missing
  // element clears the list.
  for (int i = 0; i < TWizardConfigs::COUNT; ++i)
    EXPECT_TRUE(configs.Get(i).Empty());
}

TEST(WizardConfigs, WrittenAndReadBackEqual) {
  TWizardConfigs configs;
  configs.Get(3).WizardParameterDimmer = QStringLiteral("Solo=0,Off=1,SelectedName=Slow*chase");
  configs.Get(19).WizardParameterSpecial6 = QStringLiteral("VList=255%Open~Star%0,Name=\"<&>\"");
  TXMLDocument doc = GetNewXMLDocument();
  TXMLNode state = AddChild(doc->root(), "state");
  configs.getXML(state);
  int written = 0;
  for (TXMLNode w : state.child("wizards").children("wizard")) {
    ++written;
    EXPECT_TRUE(w.attribute("id")) << "the id comes first";
    EXPECT_STREQ(w.first_attribute().name(), "id");
  }
  // Only the configurations 3 and 19 hold a text; the other eighteen write no element, which is
  // why each written one needs its id.
  EXPECT_EQ(written, 2);

  TWizardConfigs back;
  // Goes through the real text form, so the escaping is tested and not just the node tree. The
  // byte array and the parsed document are temporaries that live until the end of this statement,
  // long enough for Define to read them.
  back.Define(WizXml(text(doc).constData())->child("state"));
  EXPECT_EQ(back, configs);
  TWizardConfigs copy;
  copy.Assign(configs);
  EXPECT_EQ(copy, configs);
}
