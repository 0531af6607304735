// Desk-level cases of saving a show while the output runs: the interfaces are held only while
// the document is built from the live show; the file is written with the output flowing, and a
// hand-off that outlasts the hold neither stops the save nor the output.
//
// The program folder's "shows" folder: the desk makes it at its start when it is missing, and the
// Open and Save As dialogs start there, also after a file dialog was last used in another folder
// (a fixture file loaded from the fixtures folder) and for a show opened from elsewhere.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "common/DeskBarMenu.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "engine/OutputCycle.h"
#include "engine/ShowFile.h"
#include "fixtures/frImportFixture.h"
#include "fixtures/frImportTextFile.h"
#include "mainwindow/SlowHandOff.h"
#include "mainwindow/frMain.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "setup/frShowSetUp.h"
#include "ui/sBitBtn.h"
#include "ui/sMemo.h"

namespace {

QString Dimmers(int count) {
  QString devices;
  for (int n = 1; n <= count; ++n)
    devices += QStringLiteral("<device name=\"Dim_%1\" StartChannel=\"%1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
                              "DimmerChannel=\"1\"/>")
                   .arg(n);
  return QStringLiteral("<devices>") + devices + QStringLiteral("</devices>");
}

// The main window's own hooks, with a look at each progress step of the save.
class TObservedHooks final : public TShowFileHooks {
public:
  TObservedHooks(TShowFileHooks &inner, std::function<void(const QString &)> atStep)
      : FInner(inner), FAtStep(std::move(atStep)) {}
  void StopOutputTimer() override { FInner.StopOutputTimer(); }
  void StartOutputTimer() override { FInner.StartOutputTimer(); }
  void PauseInterfaces() override { FInner.PauseInterfaces(); }
  void ResumeInterfaces() override { FInner.ResumeInterfaces(); }
  bool ChooseSaveFileName(const QString &folder, const QString &proposed, QString &chosen) override {
    return FInner.ChooseSaveFileName(folder, proposed, chosen);
  }
  void ShowReplaced() override { FInner.ShowReplaced(); }
  void CompareInterfaces(TXMLNode interfaces) override { FInner.CompareInterfaces(interfaces); }
  void ProgressBegin(const QString &caption, int steps) override { FInner.ProgressBegin(caption, steps); }
  void ProgressStep(const QString &text) override {
    FInner.ProgressStep(text);
    FAtStep(text);
  }
  void ProgressEnd() override { FInner.ProgressEnd(); }
  bool AskPassword(QString &password) override { return FInner.AskPassword(password); }

private:
  TShowFileHooks &FInner;
  std::function<void(const QString &)> FAtStep;
};

// A tick of the output (as the timer thread runs it) at two moments of the save: while the
// fixtures are taken into the document nothing is sent; once the file is being written the
// hand-offs go on.
TEST(DeskSave, HandOffsContinueWhileTheFileIsWritten) {
  TDeskHarness desk;
  desk.OpenShowXml(Dimmers(40));
  desk.Tick(2);
  ASSERT_GT(desk.Pool().Count(), 0u);

  TShowFile &show = *desk.Main().ShowFile;
  std::vector<std::pair<QString, bool>> sentAt;  // step, whether its tick sent
  TObservedHooks hooks(*show.Hooks(), [&](const QString &step) {
    if (step != QLatin1String("Fixtures/devices") && step != QLatin1String("Writing file"))
      return;
    const size_t before = desk.Pool().Count();
    desk.TickOutput(1);
    sentAt.emplace_back(step, desk.Pool().Count() > before);
  });
  TShowFileHooks *own = show.Hooks();
  show.SetHooks(&hooks);
  const bool saved = desk.SaveAs(desk.Path(QStringLiteral("shows/running.show")));
  show.SetHooks(own);

  ASSERT_TRUE(saved);
  EXPECT_EQ(sentAt, (std::vector<std::pair<QString, bool>>{{QStringLiteral("Fixtures/devices"), false},
                                                            {QStringLiteral("Writing file"), true}}));
  EXPECT_TRUE(QFile::exists(desk.Path(QStringLiteral("shows/running.show"))));
  // And after the save, every tick sends.
  const size_t before = desk.Pool().Count();
  desk.Tick(1);
  EXPECT_GT(desk.Pool().Count(), before);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

// A hand-off that takes 900 ms (a slow network) is running when the save begins: the hold
// gives up after its wait, the save completes, and the next second has hand-offs again.
TEST(DeskSave, ASaveDuringASlowHandOffCompletesAndSendingResumes) {
  TDeskHarness desk;
  desk.OpenShowXml(Dimmers(4));
  desk.Tick(2);
  TOutputCycle &cycle = *desk.Main().OutputCycle;
  const size_t beforeOne = desk.Pool().Count();
  desk.Tick(1);
  const size_t perTick = desk.Pool().Count() - beforeOne;
  ASSERT_GT(perTick, 0u);

  TSlowHandOff slow(desk, 900, perTick);  // the hand-off takes 900 ms
  ASSERT_TRUE(slow.Sending());
  const bool saved = desk.SaveAs(desk.Path(QStringLiteral("shows/slow.show")));
  slow.Join();

  EXPECT_TRUE(saved);
  EXPECT_TRUE(QFile::exists(desk.Path(QStringLiteral("shows/slow.show"))));
  EXPECT_FALSE(desk.Main().ShowFile->Modified);

  // One second of ticks after the save: every one hands off.
  const uint64_t accepted = cycle.TicksAccepted.load();
  const size_t before = desk.Pool().Count();
  desk.Tick(25);
  EXPECT_EQ(cycle.TicksAccepted.load() - accepted, 25u);
  EXPECT_EQ(desk.Pool().Count() - before, 25u * perTick);
  EXPECT_TRUE(wpCanProcessInterfaces.load());
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

// A channel named only with blanks keeps its name through a save and a reload.
TEST(DeskSave, ABlankChannelNameSurvivesSaveAndReload) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<devices><device name=\"Spot_1\" StartChannel=\"1\" ChannelCount=\"3\">"
                                  "<ChannelDescription><desc>Pan</desc><desc>   </desc><desc>Dimmer</desc>"
                                  "</ChannelDescription></device></devices>"));
  TDevices &devices = *desk.Main().Devices;
  ASSERT_EQ(devices.Count(), 2);
  devices.Get(1)->ChannelDesc[2] = QStringLiteral("  ");
  ASSERT_TRUE(desk.SaveAs(desk.Path(QStringLiteral("shows/blank.show"))));
  ASSERT_TRUE(desk.OpenShow(desk.Path(QStringLiteral("shows/blank.show"))));
  ASSERT_EQ(devices.Count(), 2);
  EXPECT_EQ(devices.Get(1)->ChannelDesc,
            (QStringList{QStringLiteral("Pan"), QStringLiteral("   "), QStringLiteral("  ")}));
}

} // namespace

// The file's helpers have a namespace of their own: the folder's test files are compiled in
// batches, where another file's names would meet them.
namespace desk_shows_folder {

void ClickControl(QAbstractButton *button) {
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

QString Canonical(const QString &folder) { return QDir(folder).canonicalPath(); }

// Where a file dialog of the desk starts (it is cancelled).
struct TStart {
  bool shown = false;
  QString folder, name;
};

void WatchStart(TStart &start) {
  whenShown<QFileDialog>([&start](QFileDialog *files) {
    start.shown = true;
    start.folder = Canonical(files->directory().absolutePath());
    if (auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
      start.name = name->text();
    files->reject();
  });
}

// The operator loads an Avolites fixture file from the fixtures folder: show set-up, fixture
// import, the Avolites text window and its file dialog, accepted there.
void LoadFixtureFileFromFixturesFolder(TDeskHarness &desk, const QString &file, QString &dialogFolder, bool &loaded) {
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *window) {
    whenShown<TfrmImportFixture>([&](TfrmImportFixture *library) {
      whenShown<TfrmImportTextFile>([&](TfrmImportTextFile *text) {
        whenShown<QFileDialog>([&](QFileDialog *files) {
          dialogFolder = Canonical(files->directory().absolutePath());
          auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
          auto *box = files->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
          ASSERT_TRUE(name && box && box->button(QDialogButtonBox::Open));
          name->setText(file);
          ClickControl(box->button(QDialogButtonBox::Open));
        });
        ClickControl(text->btFile);
        loaded = !text->memo->document()->isEmpty();
        if (text->btOk->isEnabled())
          ClickControl(text->btOk);
        else
          text->reject();
      });
      ClickControl(library->btAvolites);
    });
    ClickControl(window->btImportFixture);
    ClickControl(window->btOk);
  });
  desk.Main().findChild<QAbstractButton *>(QStringLiteral("btShow"))->click();
}

TEST(DeskShowsFolder, OpenAndSaveAsStartInTheShowsFolderAfterAFixtureFileCameFromTheFixturesFolder) {
  TDeskHarness desk;
  // A program folder without "shows": the desk makes it at its start.
  ASSERT_TRUE(QDir(desk.Path(QStringLiteral("shows"))).removeRecursively());
  desk.Restart();
  ASSERT_TRUE(QFileInfo(desk.Path(QStringLiteral("shows"))).isDir());
  const QString shows = Canonical(desk.Path(QStringLiteral("shows")));

  // A show opened from another folder than "shows".
  const QString elsewhere = desk.Path(QStringLiteral("elsewhere"));
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  const QString show = elsewhere + QStringLiteral("/tour.show");
  ASSERT_TRUE(QFile(desk.OpenShowXml(DeskDimmerScenes({{"One", 0, 0, 200}}))).copy(show));
  desk.OpenShow(show);
  TfrmMain &main = desk.Main();

  const QString fixtures = desk.Path(QStringLiteral("fixtures"));
  ASSERT_TRUE(QDir().mkpath(fixtures));
  const QString spot = fixtures + QStringLiteral("/spot.R20");
  ASSERT_TRUE(QFile::copy(QStringLiteral(VELTRANO_TEST_DATA "/import/spot.R20"), spot));
  QString fixtureDialogFolder;
  bool loaded = false;
  LoadFixtureFileFromFixturesFolder(desk, spot, fixtureDialogFolder, loaded);
  ASSERT_EQ(fixtureDialogFolder, Canonical(fixtures));
  ASSERT_TRUE(loaded) << "the fixture file was not loaded";

  TStart saveAs;
  WatchStart(saveAs);
  ASSERT_TRUE(DeskChooseFromBar(main, "mnuSaveShowAs"));
  EXPECT_TRUE(saveAs.shown);
  EXPECT_EQ(saveAs.folder, shows);
  EXPECT_EQ(saveAs.name, QStringLiteral("tour.show"));

  TStart open;
  WatchStart(open);
  main.ShowFile->Modified = false;
  ClickControl(main.findChild<QAbstractButton *>(QStringLiteral("btOpen")));
  EXPECT_TRUE(open.shown);
  EXPECT_EQ(open.folder, shows);
}

}  // namespace desk_shows_folder
