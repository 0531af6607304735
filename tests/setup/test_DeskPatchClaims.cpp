// Desk-level cases of the patch window's guard on the show's channel claim: what the operator
// adds or grows in the patch never makes a show the desk refuses to open. A change past the
// bound is refused with the message and leaves the show as it was; one that reaches the bound
// exactly is made. Either way the show saved afterwards opens again as it was saved.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QTest>

#include "PatchTestUtil.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "fixtures/FixtureEditorLedPages.h"
#include "fixtures/FixtureEditorTestUtil.h"
#include "fixtures/ImportShowTestUtil.h"
#include "fixtures/frFixtureEditor.h"
#include "fixtures/frImportFixture.h"
#include "fixtures/frImportFixtureShow.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "setup/frShowSetUp.h"
#include "ui/language.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sSpinEdit.h"
#include "ui/sTreeView.h"

namespace {

enum class TClaimGesture { ImportCopies, ImportOtherShow, GrowLedWall };

struct TClaimRow {
  const char *what;
  TClaimGesture gesture;
  bool past; // one channel past the bound, else exactly at it
};

// What each gesture adds to the show's claim.
int64_t claimGrowth(TClaimGesture gesture) {
  switch (gesture) {
  case TClaimGesture::ImportCopies: return 10 * 384; // ten LED panels of 16 x 8 RGB pixels
  case TClaimGesture::ImportOtherShow: return 12 + 500;
  case TClaimGesture::GrowLedWall: return 16 * 3; // one more row of 16 RGB pixels
  }
  return 0;
}

// Two fixtures of the whole extended space, the LED wall "Wall" of 16 x 8 RGB pixels and, when
// fillerChannels > 0, a fixture "Filler" of that many channels.
QString claimShow(int64_t fillerChannels) {
  const auto device = [](const char *name, int64_t count, const char *more = "") {
    return QStringLiteral("<device name=\"%1\" StartChannel=\"1\" ChannelCount=\"%2\" %3/>")
        .arg(QLatin1String(name))
        .arg(count)
        .arg(QLatin1String(more));
  };
  QString devices = device("Big1", CHANNEL_COUNT_EXT_CONST) + device("Big2", CHANNEL_COUNT_EXT_CONST) +
                    device("Wall", 384,
                           "FixtureType=\"8\" LedFrameCols=\"16\" LedFrameRows=\"8\" LedFrameColorMode=\"2\" "
                           "LedFrameStartChannel=\"1\"");
  if (fillerChannels > 0)
    devices += device("Filler", fillerChannels);
  return DeskShowXml(QStringLiteral("<devices>") + devices + QStringLiteral("</devices>"),
                     QStringLiteral("ledgeneratorwidth=\"32\" ledgeneratorheight=\"32\""));
}

// Every fixture with its address, channels and claim, and the wall's geometry.
QStringList claimPatch(const TDevices &devices) {
  QStringList list;
  for (int i = 0; i < devices.Count(); ++i) {
    const TDevice &d = *devices.Get(i);
    list << QStringLiteral("%1@%2:%3/%4 %5x%6")
                .arg(d.DeviceName)
                .arg(d.StartChannel)
                .arg(d.ChannelCount)
                .arg(d.ChannelClaim())
                .arg(d.GetLedFrameCols())
                .arg(d.GetLedFrameRows());
  }
  return list;
}

void importCopies(TfrmShowSetUp &window) {
  whenShown<TfrmImportFixture>([](TfrmImportFixture *library) {
    QTreeWidgetItem *maker = library->tree->topLevelItem(0);
    ASSERT_NE(maker, nullptr);
    ASSERT_EQ(maker->childCount(), 1);
    library->tree->setCurrentItem(maker->child(0));
    TypeIntoEditorSpin(library->edQtd, 10);
    ClickPatchButton(library->btOk);
  });
  ClickPatchButton(window.btImportFixture);
}

void importOtherShow(TDeskHarness &desk, TfrmShowSetUp &window, bool past) {
  const QString other = desk.Path(QStringLiteral("shows/other.show"));
  WriteImportTestFile(other, ImportTestShow(ImportTestDevice("Spot", 200, 12, 3) + ImportTestDevice("Bar", 700, 500)));
  AnswerOpenDialog(other);
  whenShown<TfrmImportFixtureShow>([&desk, past](TfrmImportFixtureShow *list) {
    ToggleImportRow(list->lst, 0);
    ToggleImportRow(list->lst, 1);
    ClickPatchButton(list->btOk);
    if (!past)
      return;
    // Refused with the list still up, for the operator to untick some; he leaves it.
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(desk.Messages.errors.size(), 1);
    ClickPatchButton(list->btCancel);
  });
  ClickPatchButton(window.btImportFixturesShow);
}

void growLedWall(TfrmShowSetUp &window, bool past) {
  SelectPatchRows(window, {QStringLiteral("Wall")});
  whenShown<TfrmFixtureEditor>([past](TfrmFixtureEditor *editor) {
    TFixtureEditorLedFramePage &led = *editor->LedFramePage;
    ClickEditorTab(*editor, led.tbLedFrame);
    ASSERT_EQ(led.edRowCount->value(), 8);
    led.edRowCount->setFocus();
    QTest::keyClick(led.edRowCount, Qt::Key_Up);
    // A refused row goes at once: the spin shows the wall's rows again.
    EXPECT_EQ(led.edRowCount->value(), past ? 8 : 9);
    ClickPatchButton(editor->btOk);
  });
  ClickPatchButton(window.bTsEditFixture);
}

} // namespace

TEST(DeskPatchClaims, NoPatchGestureMakesAShowTheDeskRefusesToOpen) {
  const TClaimRow rows[] = {
      {"ten LED panels imported one channel past the bound", TClaimGesture::ImportCopies, true},
      {"ten LED panels imported up to the bound", TClaimGesture::ImportCopies, false},
      {"two fixtures of another show one channel past the bound", TClaimGesture::ImportOtherShow, true},
      {"two fixtures of another show up to the bound", TClaimGesture::ImportOtherShow, false},
      {"an LED wall grown by a row in the fixture editor one channel past the bound", TClaimGesture::GrowLedWall,
       true},
      {"an LED wall grown by a row up to the bound", TClaimGesture::GrowLedWall, false},
  };
  TDeskHarness desk;
  QDir().mkpath(desk.Path(QStringLiteral("fixtures/Generic")));
  ASSERT_TRUE(QFile::copy(QStringLiteral(VELTRANO_TEST_DATA "/../../data/fixtures/Generic/LED Panel 16x8.fixture"),
                          desk.Path(QStringLiteral("fixtures/Generic/LED Panel 16x8.fixture"))));
  desk.OpenShowXml(claimShow(0), QStringLiteral("claims.show"));
  const int64_t withoutFiller = desk.Main().Devices->ChannelClaim();
  for (const TClaimRow &row : rows) {
    SCOPED_TRACE(row.what);
    const int64_t filler = CHANNEL_CLAIM_LIMIT - withoutFiller - claimGrowth(row.gesture) + (row.past ? 1 : 0);
    const QString file = desk.OpenShowXml(claimShow(filler), QStringLiteral("claims.show"));
    const TDevices &devices = *desk.Main().Devices;
    ASSERT_EQ(devices.ChannelClaim(), CHANNEL_CLAIM_LIMIT - claimGrowth(row.gesture) + (row.past ? 1 : 0));
    const QStringList before = claimPatch(devices);
    desk.Messages.errors.clear();

    bool shown = false;
    whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *window) {
      shown = true;
      switch (row.gesture) {
      case TClaimGesture::ImportCopies: importCopies(*window); break;
      case TClaimGesture::ImportOtherShow: importOtherShow(desk, *window, row.past); break;
      case TClaimGesture::GrowLedWall: growLedWall(*window, row.past); break;
      }
      ClickPatchButton(window->btOk);
    });
    auto *showButton = desk.Main().findChild<QAbstractButton *>(QStringLiteral("btShow"));
    ASSERT_NE(showButton, nullptr);
    QTest::mouseClick(showButton, Qt::LeftButton, {}, showButton->rect().center());
    ASSERT_TRUE(shown);

    if (row.past) {
      ASSERT_EQ(desk.Messages.errors.size(), 1);
      EXPECT_EQ(desk.Messages.errors[0],
                FillPlaceholders(lFixturesChannelClaimErr, QString::number(CHANNEL_CLAIM_LIMIT + 1),
                                 QString::number(CHANNEL_CLAIM_LIMIT)));
      EXPECT_EQ(claimPatch(devices), before);
    } else {
      EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
      EXPECT_EQ(devices.ChannelClaim(), CHANNEL_CLAIM_LIMIT);
      EXPECT_NE(claimPatch(devices), before);
    }

    // The show as the patch left it is saved and opens again whole.
    const QStringList saved = claimPatch(devices);
    desk.Messages.errors.clear();
    ASSERT_TRUE(desk.Save());
    ASSERT_TRUE(desk.NewShow());
    ASSERT_TRUE(desk.OpenShow(file));
    EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
    EXPECT_EQ(claimPatch(*desk.Main().Devices), saved);
  }
}

// The save's last guard: a show whose fixtures were grown past the bound behind the windows' back
// is not written. The operator reads why, and the file on disk stays the show that opens.
TEST(DeskPatchClaims, ASaveThatTheReaderWouldRefuseKeepsTheFileOnDisk) {
  TDeskHarness desk;
  const QString file = desk.OpenShowXml(claimShow(1000), QStringLiteral("claims.show"));
  const QByteArray onDisk = DeskReadFile(file);
  TDevice *filler = desk.Main().Devices->GetDevice(QStringLiteral("Filler"));
  ASSERT_NE(filler, nullptr);
  filler->ChannelCount = CHANNEL_COUNT_EXT_CONST;
  desk.Messages.errors.clear();
  EXPECT_FALSE(desk.Save());
  ASSERT_EQ(desk.Messages.errors.size(), 1);
  EXPECT_TRUE(desk.Messages.errors[0].startsWith(lSaveShowFileError)) << desk.Messages.errors[0].toStdString();
  EXPECT_TRUE(desk.Messages.errors[0].contains(QString::number(CHANNEL_CLAIM_LIMIT)))
      << desk.Messages.errors[0].toStdString();
  EXPECT_EQ(DeskReadFile(file), onDisk);
  // The output runs on after the refused save.
  const size_t sent = desk.Pool().Count();
  desk.Tick(2);
  EXPECT_GT(desk.Pool().Count(), sent);

  desk.Messages.errors.clear();
  ASSERT_TRUE(desk.NewShow());
  ASSERT_TRUE(desk.OpenShow(file));
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
  EXPECT_EQ(desk.Main().Devices->GetDevice(QStringLiteral("Filler"))->ChannelCount, 1000);
}
