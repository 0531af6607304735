// Desk-level cases of the patch window: the real program opens it from "SHow", and what the
// operator patches is on the wire, in the saved show and in every holder of a fixture's name.
#include <gtest/gtest.h>

#include <set>

#include <QAbstractButton>
#include <QTest>

#include "PatchTestUtil.h"
#include "common/DeskHarness.h"
#include "common/LifecycleTestUtil.h"
#include "common/ModalDialogs.h"
#include "model/ChannelProcessing.h"
#include "engine/OutputCycle.h"
#include "engine/ShowFile.h"
#include "fixtures/frImportFixture.h"
#include "ledfx/engine/classLedFrame.h"
#include "mainwindow/MainPatch.h"
#include "mainwindow/frMain.h"
#include "model/classDeviceGroups.h"
#include "model/classDevices.h"
#include "scenes/classPlaybackController.h"
#include "setup/frShowSetUp.h"
#include "ui/sButton.h"
#include "ui/sListView.h"
#include "ui/sSpinEdit.h"

namespace {

class TChoiceDialog : public IFixtureImportDialog {
public:
  explicit TChoiceDialog(TFixtureImportChoice choice) : FChoice(std::move(choice)) {}
  bool Import(TFixtureImportChoice &choice) override {
    choice = FChoice;
    return true;
  }

private:
  TFixtureImportChoice FChoice;
};

void pressShow(TDeskHarness &desk) {
  auto *button = desk.Main().findChild<QAbstractButton *>(QStringLiteral("btShow"));
  ASSERT_NE(button, nullptr);
  button->click();
}

void selectRows(TfrmShowSetUp &window, const QStringList &names) { SelectPatchRows(window, names); }

QStringList patch(const TDevices &devices) {
  QStringList list;
  for (int i = 1; i < devices.Count(); ++i) {
    const TDevice &d = *devices.Get(i);
    list << QStringLiteral("%1@%2").arg(d.DeviceName).arg(d.StartChannel);
  }
  return list;
}

} // namespace

// Three copies imported at universe 0 channel 1 through the real window (modal, as the button
// runs it) are in the show, saved and read back at their placed addresses, and the show read
// back saves the same bytes again.
TEST(DeskPatch, ImportedCopiesAreSavedAndReadBack) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<devices/>"));
  const QString fixture = desk.Path(QStringLiteral("pack.fixture"));
  WritePatchTestFile(fixture, PatchTestFixtureFile(8));
  TFixtureImportChoice choice;
  choice.FileName = fixture;
  choice.Qtd = 3;
  choice.Channel = 1;
  desk.Main().PatchSeams().ImportDialog = [choice](QWidget *) { return std::make_unique<TChoiceDialog>(choice); };
  bool shown = false;
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *window) {
    shown = true;
    window->btImportFixture->click();
    window->btOk->click();
  });
  pressShow(desk);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(desk.Main().ShowFile->Modified);
  const QStringList placed{"NONAME1@1", "NONAME2@9", "NONAME3@17"};
  EXPECT_EQ(patch(*desk.Main().Devices), placed);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();

  const QString file = desk.Path(QStringLiteral("shows/imported.show"));
  ASSERT_TRUE(desk.SaveAs(file));
  const QByteArray first = DeskReadFile(file);
  ASSERT_TRUE(desk.NewShow());
  ASSERT_TRUE(desk.OpenShow(file));
  EXPECT_EQ(patch(*desk.Main().Devices), placed);
  ASSERT_TRUE(desk.SaveAs(file));
  EXPECT_EQ(DeskReadFile(file), first);
}

// A fixture re-addressed while the output runs: its limit (stored by fixture name) moves with
// it on the wire, and the output ticks between the edits.
TEST(DeskPatch, ReaddressedFixtureCarriesItsLimitOnTheWire) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral(
      "<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
      "DimmerChannel=\"1\"/></devices>"
      "<minmaxtable><minDeviceKeyValueList><values/></minDeviceKeyValueList><maxDeviceKeyValueList><values>"
      "<item deviceName=\"Dim_1\" paramId=\"-1\" active=\"1\" value=\"100\"/></values></maxDeviceKeyValueList>"
      "</minmaxtable>"));
  desk.SetLevel(1, 255);
  desk.SetLevel(10, 255);
  desk.Tick(2);
  ASSERT_EQ(desk.Channel(0, 1), 100);
  ASSERT_EQ(desk.Channel(0, 10), 255);

  desk.Main().PatchSeams().RunSetUp = [&](TfrmShowSetUp &window, const TShowSetUpOptions &options) {
    window.Load(options);
    selectRows(window, {QStringLiteral("Dim_1")});
    window.edChannel->setValue(10);
    EXPECT_TRUE(desk.Main().OutputCycle->FCanProcessDMX.load());
    desk.Tick();
    EXPECT_EQ(desk.Channel(0, 1), 255);
    EXPECT_EQ(desk.Channel(0, 10), 100);
    window.edChannel->setValue(20);
    desk.Tick();
    EXPECT_EQ(desk.Channel(0, 10), 255);
    window.Finish();
    return false;
  };
  pressShow(desk);
  EXPECT_EQ(desk.Main().Devices->Get(1)->StartChannel, 20);
  desk.SetLevel(20, 255);
  desk.Tick();
  EXPECT_EQ(desk.Channel(0, 20), 100);
}

// "Change names" renames every holder of the names: partners, groups and limits follow, and the
// saved show says so.
TEST(DeskPatch, RenamedFixturesAreRenamedEverywhere) {
  TDeskHarness desk;
  const QString file = desk.OpenShowXml(QStringLiteral(
      "<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" PairName=\"Dim_2\"/>"
      "<device name=\"Dim_2\" StartChannel=\"2\" ChannelCount=\"1\" PairName=\"Dim_1\"/>"
      "<device name=\"Other1\" StartChannel=\"3\" ChannelCount=\"1\"/></devices>"
      "<devicegroups><group groupname=\"Front\" devices=\"Dim_1,Other1,Dim_2\"/></devicegroups>"
      "<minmaxtable><minDeviceKeyValueList><values/></minDeviceKeyValueList><maxDeviceKeyValueList><values>"
      "<item deviceName=\"Dim_2\" paramId=\"-1\" active=\"1\" value=\"100\"/></values></maxDeviceKeyValueList>"
      "</minmaxtable>"));
  desk.Main().PatchSeams().AskNewPrefix = [](QString &prefix) {
    prefix = QStringLiteral("Wash");
    return true;
  };
  desk.Main().PatchSeams().RunSetUp = [&](TfrmShowSetUp &window, const TShowSetUpOptions &options) {
    window.Load(options);
    selectRows(window, {QStringLiteral("Dim_1"), QStringLiteral("Dim_2")});
    window.btGroupChangeName->click();
    window.Finish();
    return false;
  };
  pressShow(desk);
  const TDevices &devices = *desk.Main().Devices;
  EXPECT_EQ(patch(devices), (QStringList{"Wash1@1", "Wash2@2", "Other1@3"}));
  EXPECT_EQ(devices.Get(1)->PairName, "Wash2");
  EXPECT_EQ(devices.Get(2)->PairName, "Wash1");
  ASSERT_TRUE(desk.Save());
  const QString saved = ReadTextFile(file);
  EXPECT_TRUE(saved.contains(QStringLiteral("devices=\"Wash1,Other1,Wash2\""))) << saved.toStdString();
  EXPECT_TRUE(saved.contains(QStringLiteral("deviceName=\"Wash2\""))) << saved.toStdString();
  EXPECT_FALSE(saved.contains(QStringLiteral("Dim_"))) << saved.toStdString();
}

// Fixtures removed while the output runs: the LED frames and the wizards forget them before
// they are freed, the output ticks between the edits, and the removed dimmer's limit is gone
// from the wire.
TEST(DeskPatch, RemovedFixturesLeaveTheOutputAndEveryReader) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral(
      "<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
      "DimmerChannel=\"1\" WizardGroup=\"0\"/>"
      "<device name=\"Panel1\" StartChannel=\"513\" ChannelCount=\"30\" FixtureType=\"8\" LedFrameCols=\"10\" "
      "LedFrameRows=\"1\" LedFrameColorMode=\"0\" LedFrameStartChannel=\"1\"/>"
      "<device name=\"Dim_2\" StartChannel=\"2\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
      "DimmerChannel=\"1\" WizardGroup=\"0\"/></devices>"
      "<minmaxtable><minDeviceKeyValueList><values/></minDeviceKeyValueList><maxDeviceKeyValueList><values>"
      "<item deviceName=\"Dim_1\" paramId=\"-1\" active=\"1\" value=\"100\"/></values></maxDeviceKeyValueList>"
      "</minmaxtable>"));
  desk.SetLevel(1, 255);
  desk.Tick(2);
  ASSERT_EQ(desk.Channel(0, 1), 100);
  TfrmMain &main = desk.Main();
  ASSERT_NE(main.LedFramesGlobal->GetFrame(QStringLiteral("Panel1")), nullptr);
  desk.Messages.answer = true;  // "Remove fixture" asks first

  main.PatchSeams().RunSetUp = [&](TfrmShowSetUp &window, const TShowSetUpOptions &options) {
    window.Load(options);
    selectRows(window, {QStringLiteral("Panel1")});
    window.btRemoveFixture->click();
    desk.Tick();
    selectRows(window, {QStringLiteral("Dim_1")});
    window.btRemoveFixture->click();
    desk.Tick();
    EXPECT_EQ(desk.Channel(0, 1), 255);
    window.Finish();
    return false;
  };
  pressShow(desk);
  EXPECT_EQ(patch(*main.Devices), (QStringList{"Dim_2@2"}));
  EXPECT_EQ(main.LedFramesGlobal->GetFrame(QStringLiteral("Panel1")), nullptr);
  EXPECT_EQ(main.LedFramesGlobal->GetFrame(QStringLiteral("Dim_1")), nullptr);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 1), 255);
}

// A fixture removed while a scene plays its wizard chase on the pool: the playing scene's own
// wizards let go of it before it is freed, the chase goes on over the others and the removed
// fixture's channel stays dark.
TEST(DeskPatch, ARemovedFixtureLeavesThePlayingScenesWizards) {
  TDeskHarness desk;
  QString xml = QStringLiteral("<devices>");
  for (int i = 1; i <= 4; ++i)
    xml += QStringLiteral("<device name=\"Dim_%1\" StartChannel=\"%1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
                          "DimmerChannel=\"1\" WizardGroup=\"0\"/>")
               .arg(i);
  xml += QStringLiteral("</devices><states><state name=\"Chase\" stageIndex=\"0\" stateIndex=\"1\"><wizards>"
                        "<wizard id=\"0\" Dimmer=\"Solo=1,Off=0,EffectId=1,Speed=1,AlternateCountOn=1,"
                        "AlternateCountOff=1,ValueOn=255,ValueOff=0\"/></wizards><wizardMaster/><padsConfig/>"
                        "</state></states>");
  desk.OpenShowXml(xml);
  TfrmMain &main = desk.Main();
  main.PlaybackPool->ChangePlaybackSceneByIndex(0, 1, 255);
  desk.Tick(4);
  int lit = 0;
  for (int ch = 1; ch <= 4; ++ch)
    lit += desk.Channel(0, ch) > 0;
  ASSERT_EQ(lit, 2);

  desk.Messages.answer = true;  // "Remove fixture" asks first
  main.PatchSeams().RunSetUp = [&](TfrmShowSetUp &window, const TShowSetUpOptions &options) {
    window.Load(options);
    selectRows(window, {QStringLiteral("Dim_1")});
    window.btRemoveFixture->click();
    desk.Tick();
    window.Finish();
    return false;
  };
  pressShow(desk);
  ASSERT_EQ(patch(*main.Devices), (QStringList{"Dim_2@2", "Dim_3@3", "Dim_4@4"}));
  std::set<std::vector<int>> looks;
  for (int i = 0; i < 8; ++i) {
    desk.Tick();
    EXPECT_EQ(desk.Channel(0, 1), 0) << i;
    looks.insert({desk.Channel(0, 2), desk.Channel(0, 3), desk.Channel(0, 4)});
  }
  EXPECT_GE(looks.size(), 2u);  // still chasing
}

// Return in the channel box applies the typed address and leaves the window open; only OK
// closes it.
TEST(DeskPatch, ReturnInTheAddressBoxAppliesItAndKeepsTheWindow) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" "
                                  "DimmerAvailable=\"True\" DimmerChannel=\"1\"/></devices>"));
  bool openAfterReturn = false;
  desk.Main().PatchSeams().RunSetUp = [&](TfrmShowSetUp &window, const TShowSetUpOptions &options) {
    window.Load(options);
    window.show();
    selectRows(window, {QStringLiteral("Dim_1")});
    window.edChannel->setFocus();
    window.edChannel->selectAll();
    QTest::keyClicks(window.edChannel, QStringLiteral("12"));
    QTest::keyClick(window.edChannel, Qt::Key_Return);
    openAfterReturn = window.isVisible() && window.result() != QDialog::Accepted;
    EXPECT_EQ(desk.Main().Devices->Get(1)->StartChannel, 12);
    window.Finish();
    return false;
  };
  pressShow(desk);
  EXPECT_TRUE(openAfterReturn);
  EXPECT_EQ(desk.Main().Devices->Get(1)->StartChannel, 12);
}

// "Remove fixture" names the fixtures and asks: No leaves the patch and the wire as they were,
// Yes removes them. "Import fixture..." proposes the address after the last patched channel.
TEST(DeskPatch, RemoveAsksFirstAndImportProposesTheNextFreeAddress) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral(
      "<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
      "DimmerChannel=\"1\"/><device name=\"Spot\" StartChannel=\"520\" ChannelCount=\"12\"/></devices>"));
  TfrmMain &main = desk.Main();
  desk.SetLevel(1, 255);
  desk.Tick(2);
  ASSERT_EQ(desk.Channel(0, 1), 255);
  int proposedUniverse = -1, proposedChannel = -1;
  main.PatchSeams().RunSetUp = [&](TfrmShowSetUp &window, const TShowSetUpOptions &options) {
    window.Load(options);
    selectRows(window, {QStringLiteral("Dim_1")});
    desk.Messages.answer = false;
    window.btRemoveFixture->click();
    EXPECT_EQ(desk.Messages.questions.size(), 1);
    EXPECT_TRUE(desk.Messages.questions.value(0).contains(QStringLiteral("Dim_1")));
    EXPECT_EQ(patch(*main.Devices), (QStringList{"Dim_1@1", "Spot@520"}));
    whenShown<TfrmImportFixture>([&](TfrmImportFixture *d) {
      proposedUniverse = d->edUniverse->value();
      proposedChannel = d->edChannel->value();
      d->reject();
    });
    window.btImportFixture->click();
    desk.Messages.answer = true;
    selectRows(window, {QStringLiteral("Dim_1")});
    window.btRemoveFixture->click();
    window.Finish();
    return false;
  };
  pressShow(desk);
  EXPECT_EQ(proposedUniverse, 1);
  EXPECT_EQ(proposedChannel, 20) << "after Spot's channels 520..531 (universe 1, channels 8..19)";
  EXPECT_EQ(patch(*main.Devices), (QStringList{"Spot@520"}));
}

// "Import fixture..." proposes the first channel after every patched fixture, LED panels
// included (they go out on the same wire channels); when the fixtures take the channels up to
// the last one, the first channel none of them takes. Never a channel a fixture uses.
TEST(DeskPatch, ImportProposesNoChannelAFixtureOrPanelUses) {
  const auto device = [](const char *name, int start, int count, const char *more = "") {
    return QStringLiteral("<device name=\"%1\" StartChannel=\"%2\" ChannelCount=\"%3\" %4/>")
        .arg(QLatin1String(name))
        .arg(start)
        .arg(count)
        .arg(QLatin1String(more));
  };
  // A 16 x 8 RGB LED wall: 384 channels.
  const char *wall = "FixtureType=\"8\" LedFrameCols=\"16\" LedFrameRows=\"8\" LedFrameColorMode=\"2\" "
                     "LedFrameStartChannel=\"1\"";
  struct TRow {
    const char *what;
    QString devices;
    int universe, channel;
  };
  const TRow rows[] = {
      {"dimmers only", device("Dim_1", 1, 1) + device("Dim_2", 2, 1) + device("Pack", 10, 6), 0, 16},
      {"an LED panel last", device("Pack", 1, 48) + device("Wall", 49, 384, wall), 0, 433},
      {"an LED panel between two fixtures",
       device("Pack", 1, 48) + device("Wall", 49, 384, wall) + device("Bar", 433, 12), 0, 445},
      {"a full universe", device("Low", 1, 256) + device("High", 257, 256), 1, 1},
      {"the last universe taken: the first channel none takes",
       device("Wall", 1, 384, wall) + device("Last", 24065, 512), 0, 385},
  };
  TDeskHarness desk;
  for (const TRow &row : rows) {
    SCOPED_TRACE(row.what);
    desk.OpenShowXml(QStringLiteral("<devices>") + row.devices + QStringLiteral("</devices>"));
    int universe = -1, channel = -1;
    whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *w) {
      whenShown<TfrmImportFixture>([&](TfrmImportFixture *d) {
        universe = d->edUniverse->value();
        channel = d->edChannel->value();
        d->reject();
      });
      ClickPatchButton(w->btImportFixture);
      ClickPatchButton(w->btOk);
    });
    auto *show = desk.Main().findChild<QAbstractButton *>(QStringLiteral("btShow"));
    ASSERT_NE(show, nullptr);
    QTest::mouseClick(show, Qt::LeftButton, {}, show->rect().center());
    EXPECT_EQ(universe, row.universe);
    EXPECT_EQ(channel, row.channel);
    const int proposed = universe * 512 + channel;
    const TDevices &devices = *desk.Main().Devices;
    for (int i = 1; i < devices.Count(); ++i) {
      const TDevice &d = *devices.Get(i);
      EXPECT_FALSE(proposed >= d.StartChannel && proposed < d.StartChannel + d.ChannelCount) << d.DeviceName.toStdString();
    }
  }
}
