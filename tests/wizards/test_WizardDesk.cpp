// Desk-level cases of the wizard base: the real main window offscreen (tests/common/DeskHarness.h)
// reads, keeps and saves the preset lists, and its output cycle rebuilds the live selections and
// live colours every tick.
#include <gtest/gtest.h>

#include <QFile>

#include "common/DeskHarness.h"
#include "mainwindow/frMain.h"
#include "model/classDevices.h"
#include "engine/classLiveColors.h"
#include "wizards/classLiveDeviceList.h"
#include "wizards/classWizardParameterListController.h"

namespace {
// The preset lists as a show stores them. The dimmer has two items, to check order. The strobe
// name holds escaped & and quotes, and the Wave params hold %, ~ and commas, to check that such
// characters survive reading and writing. special3 is empty while special has an item.
const char *const PRESETS =
    "<wizardparameters>"
    "<strobe><item name=\"Fast &amp; &quot;hard&quot;\" image=\"AAAB\" params=\"EffectId=1,Off=0,Speed=2\"/></strobe>"
    "<dimmer><item name=\"Wave\" image=\"\" params=\"EffectId=3,Mirror=1,VList=255%Open~Star%0\"/>"
    "<item name=\"Chase\" image=\"XX\" params=\"\"/></dimmer>"
    "<color/><panTilt/><gobo/><dimmers/><prisma/><prismaRot/><goboRot/><focus/><zoom/><wash/>"
    "<special><item name=\"S\" image=\"I\" params=\"Off=1\"/></special>"
    "<special2/><special3/><special4/><special5/><special6/><macro/></wizardparameters>";

const char *const FIXTURE =
    "<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
    "DimmerChannel=\"1\"/></devices>";

// Cuts the raw bytes of the preset section out of a saved show, so two saves can be compared
// without parsing. A file that cannot be opened, or lacks either tag, gives an empty array, so
// callers must rule out empty before comparing two results.
QByteArray wizardSection(const QString &file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  const QByteArray all = f.readAll();
  const qsizetype from = all.indexOf("<wizardparameters");
  const qsizetype to = all.indexOf("</wizardparameters>");
  // 19 is the length of the closing tag </wizardparameters>, so the result includes it.
  return from < 0 || to < 0 ? QByteArray() : all.mid(from, to + 19 - from);
}

// Joins the names in list order, so one comparison checks content, order and count: two items give
// "Wave,Chase", an empty list an empty string.
QString names(const TWizardParameterList &list) {
  QStringList n;
  for (int i = 0; i < list.Count(); ++i)
    n << list.Get(i)->Name;
  return n.join(u',');
}
}  // namespace

TEST(WizardDesk, PresetListsSurviveASaveByteIdentical) {
  TDeskHarness desk;
  desk.OpenShowXml(QString::fromUtf8(FIXTURE) + QString::fromUtf8(PRESETS), QStringLiteral("presets.show"));
  TWizardParameterListController &lists = *desk.Main().WizardParameterListController;
  EXPECT_EQ(names(lists.WizarParameterListDimmer), "Wave,Chase");
  EXPECT_EQ(names(lists.WizarParameterListStrobe), "Fast & \"hard\"");
  EXPECT_EQ(names(lists.WizarParameterListSpecial3), "S") << "an empty special3 takes special's presets";

  ASSERT_TRUE(desk.SaveAs(desk.Path(QStringLiteral("shows/first.show"))));
  const QByteArray first = wizardSection(desk.Path(QStringLiteral("shows/first.show")));
  // Without this stop, two failed extractions would compare as equal further down.
  ASSERT_FALSE(first.isEmpty());
  EXPECT_TRUE(first.contains("params=\"EffectId=3,Mirror=1,VList=255%Open~Star%0\""));
  desk.OpenShow(desk.Path(QStringLiteral("shows/first.show")));
  ASSERT_TRUE(desk.SaveAs(desk.Path(QStringLiteral("shows/second.show"))));
  // The second save is compared with the first, not with PRESETS, so the test asks for a stable
  // round trip and not for the literal's own formatting.
  EXPECT_EQ(wizardSection(desk.Path(QStringLiteral("shows/second.show"))), first);

  // A new show empties the lists (the template here has none).
  ASSERT_TRUE(desk.NewShow());
  EXPECT_EQ(lists.WizarParameterListDimmer.Count(), 0);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

TEST(WizardDesk, AnOldShowTakesTheTemplatesPresets) {
  TDeskOptions options;
  options.TemplateShow = DeskShowXml(QString::fromUtf8(PRESETS));
  TDeskHarness desk(options);
  // The replace only works while DeskShowXml writes exactly version="X6.1"; otherwise the show
  // keeps its version and is not opened as an old one.
  desk.OpenShowXml(DeskShowXml(QString::fromUtf8(FIXTURE) +
                                   "<wizardparameters><dimmer><item name=\"Own\" image=\"\" params=\"\"/></dimmer>"
                                   "<strobe><item name=\"Kept\" image=\"\" params=\"\"/></strobe></wizardparameters>",
                               QStringLiteral("")).replace("version=\"X6.1\"", "version=\"54\""),
                   QStringLiteral("old.show"));
  TWizardParameterListController &lists = *desk.Main().WizardParameterListController;
  // The show's own "Own" and "Kept" are gone: the template's lists replace them and are not merged
  // with them.
  EXPECT_EQ(names(lists.WizarParameterListDimmer), "Wave,Chase");
  EXPECT_EQ(names(lists.WizarParameterListStrobe), "Fast & \"hard\"");
  EXPECT_FALSE(desk.Messages.messages.isEmpty()) << "the old-show warning";
}

TEST(WizardDesk, LiveColoursAndSelectionsResetEveryTick) {
  TDeskHarness desk;
  desk.OpenShowXml(QString::fromUtf8(FIXTURE));
  TLiveDeviceListController &live = *desk.Main().LiveDeviceListController;
  const size_t fixtures = static_cast<size_t>(desk.Main().Devices->Count());
  EXPECT_EQ(live.List[0].ExecuteDevices.size(), fixtures) << "sized when the show opened";
  desk.Tick();
  // What a live function set in one tick is gone in the next.
  wpLiveColor[1] = 5;
  live.Mark(4, 1);
  desk.Tick();
  EXPECT_EQ(wpLiveColor[1].load(), 23);
  EXPECT_EQ(live.List[4].ExecuteDevices[1], 0);
  // Read after the tick that cleared the mark, so that the comparison covers only a tick with
  // nothing left to clear.
  const int32_t id = live.List[4].LastChangeIdentifier;
  desk.Tick();
  EXPECT_EQ(live.List[4].LastChangeIdentifier, id) << "nothing changed between two empty ticks";
}
