// Desk-level cases of the extra functions: the real main window offscreen with a show opened,
// ticks run, the bytes on the wire, the action queue and the saved file.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QProcess>
#include <QTemporaryDir>

#include "common/ChildProcesses.h"
#include "common/DeskHarness.h"
#include "engine/ActionBuffer.h"
#include "engine/OutputPipeline.h"
#include "engine/ShowDefinition.h"
#include "extrafunctions/ExtraFunctionTestUtil.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "mainwindow/frMain.h"
#include "platform/MainMessages.h"

namespace {

// An unreadable file gives an empty array, just like an empty file, so a caller that compares two
// reads must first check that one of them holds something.
QByteArray ReadFile(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A manual-values function of one channel.
QString ManualValues(const QString &name, int channel, int value) {
  // The arg calls run one after another on the text filled in so far, so a name holding a marker
  // such as %2 would be given the channel number. The name also goes in unescaped and must be
  // valid inside an XML attribute.
  return QStringLiteral("<extraFunction functionType=\"1\" name=\"%1\"><extraFunctionManualValue><macro "
                        "macroname=\"\"><items><item channel=\"%2\" value=\"%3\"/></items></macro>"
                        "</extraFunctionManualValue></extraFunction>")
      .arg(name)
      .arg(channel)
      .arg(value);
}

// The cues of a show: cue 0 sets channel 5 to 77 and was saved running.
QString RunningCueShow() {
  // The one function comes first in the section and so fills cell 0, the cell that the inUse entry
  // names. Its dimmer of 255 is full, so the 77 reaches channel 5 unscaled.
  return QStringLiteral("<extraFunctionsCues columnCount=\"4\" rowCount=\"4\"><pages><page name=\"Page 1\" "
                        "onlyOne=\"false\"/></pages>%1<inUse><pos id=\"0\" dimmer=\"255\"/></inUse>"
                        "</extraFunctionsCues>")
      .arg(ManualValues(QStringLiteral("Cue 0"), 5, 77));
}

}  // namespace

TEST(ExtraFunctionsDesk, ACueSavedRunningPlaysOnTheWireAfterOpening) {
  TDeskHarness desk;
  desk.OpenShowXml(RunningCueShow());
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 5), 77);
  // Released, it leaves the wire.
  desk.Main().CuesExtraFunctionController->DeActivateRC(0, 0);
  // The release takes effect in a cycle, so the wire can be read only after ticks. The function
  // has no fade-out, so two are enough for channel 5 to fall back to 0.
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 5), 0);
}

TEST(ExtraFunctionsDesk, MainWindowFunctionKeysPlayThroughWindowMessages) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<extraFunctionsMainWindow columnCount=\"1\" rowCount=\"12\"><pages>"
                                  "<page name=\"Page 1\" onlyOne=\"false\"/></pages>%1%2</extraFunctionsMainWindow>")
                       .arg(QStringLiteral("<extraFunction functionType=\"5\" name=\"F1\"><extraExternalAction "
                                           "action=\"CB03\" value=\"200\"/></extraFunction>"),
                            ManualValues(QStringLiteral("F2"), 7, 99)));
  // The queue is global: entries left by an earlier case would spoil the check that it ends up
  // empty.
  wpActionBuffer.clear();
  // The last argument picks the cell in the order of the section: 0 is the action F1, 1 the manual
  // values F2.
  PostMainMessage(1028, 0, 0);
  PostMainMessage(1028, 0, 1);
  // Posted messages wait for the event loop. Without this call before the ticks the cycles could
  // run with no key pressed yet.
  desk.ProcessEvents();
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 7), 99);
  // The queued action reaches the command dispatcher through the key timer, once per run.
  TfrmMain &main = desk.Main();
  const QString queued = QStringLiteral("CB03:200:0:99");
  // The timer call takes the queued action to the dispatcher. F1 stays held through the two ticks
  // that follow, so if later cycles queued the action again, the second timer call would raise the
  // count to 2.
  main.tmrKeyTimerTimer();
  desk.Tick(2);
  main.tmrKeyTimerTimer();
  EXPECT_EQ(main.ExternalCommandLog.count(queued), 1);
  EXPECT_TRUE(wpActionBuffer.Empty());
  // Only cell 1 is released, so the channel has to fall to 0 while the action cell is still held.
  PostMainMessage(1029, 0, 1);
  desk.ProcessEvents();
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 7), 0);
}

TEST(ExtraFunctionsDesk, FreezeAndSchedulerButtonsReachTheMainWindowWithoutWaiting) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral(
      "<extraFunctionsCloudRemote columnCount=\"5\" rowCount=\"8\"><pages><page name=\"Page 1\" onlyOne=\"false\"/>"
      "</pages><extraFunction functionType=\"8\" name=\"Freeze\"><extraFunctionMainWindowButton "
      "activeWhilePressed=\"true\" type=\"1\"/></extraFunction><extraFunction functionType=\"8\" name=\"Sched\">"
      "<extraFunctionMainWindowButton activeWhilePressed=\"false\" type=\"2\"/></extraFunction>"
      "</extraFunctionsCloudRemote>"));
  TfrmMain &main = desk.Main();
  main.CloudRemoteExtraFunctionController->Activate(0, 0);
  main.CloudRemoteExtraFunctionController->Activate(0, 1);
  // A single tick has to carry both presses through: the freeze flag is already set in the
  // pipeline and the scheduler request already counted when it returns.
  desk.Tick(1);
  EXPECT_TRUE(main.OutputPipeline->Controls.freeze.load());
  EXPECT_EQ(main.SchedulerToggleRequests, 1);
  // The freeze cell has activeWhilePressed set, so letting go ends it, and the flag is cleared by
  // the very next tick.
  main.CloudRemoteExtraFunctionController->DeActivateWithTest(0, 0);
  desk.Tick(1);
  EXPECT_FALSE(main.OutputPipeline->Controls.freeze.load());
}

// Functions of all fifteen kinds in the three sections; every kind writes its child again, the
// kinds whose subsystems come later exactly as read.
TEST(ExtraFunctionsDesk, AShowWithEveryKindReSavesByteIdentical) {
  // The index is the kind minus 2: entry 0 is kind 2 and the last, entry 12, is kind 14. An empty
  // string marks a kind whose cell is written out in the loop below, so the order and the gaps
  // must stay as they are.
  const QString kept[] = {
      QStringLiteral("<extraFunctionExecuteScene dimmer=\"50\" fadeTime=\"25\" loop=\"true\"><sceneList><sceneListItem "
                     "pageIndex=\"0\" sceneIndex=\"3\" time=\"750\"/></sceneList></extraFunctionExecuteScene>"),
      QStringLiteral("<extraFunctionApplyParameters><item deviceName=\"Spot &amp; 1\" value=\"3\"/></extraFunctionApplyParameters>"),
      QStringLiteral("<extraFunctionWizard><wizard Dimmer=\"x\" executeFor=\"1\" selected=\"a,b\" liveIndex=\"0\"/></extraFunctionWizard>"),
      QString(),  // action: built here
      QStringLiteral("<extraFunctionFog timer=\"250\" deviceName=\"Fog\"/>"),
      QStringLiteral("<extraFunctionSuperLED function=\"2\" presetName=\"Rain\"/>"),
      QString(),  // main-window button: built here
      QStringLiteral("<extraFunctionLive activeWhilePressed=\"true\" positionName=\"Home\" color1=\"3\"/>"),
      QStringLiteral("<extraFunctionEditDMXChangeScene page=\"1\" scene=\"2\"/>"),
      QStringLiteral("<extraFunctionSceneList sceneListName=\"Set\" onActivate=\"0\" onActivateWhenRunning=\"1\" "
                     "extraFunctionIndex=\"-1\" step=\"0\" activeWhilePressed=\"false\"/>"),
      QStringLiteral("<extraFunctionScript userParametersValues=\"\" scriptName=\"Chase\"/>"),
      QStringLiteral("<extraFunctionMastersSubs masterSubs=\"4\"/>"),
      QStringLiteral("<extraFunctionTimeline functionId=\"1\" timelineName=\"Intro\" timelineListName=\"\"/>"),
  };
  QString cells;
  // Kinds 0 and 1 come first, so each cell index equals its kind. The fifteen cells fit into the
  // sixteen of the first 4 by 4 page.
  cells += QStringLiteral("<extraFunction functionType=\"0\" name=\"\"/>");
  cells += ManualValues(QStringLiteral("MV"), 12, 34);
  int kind = 2;
  for (const QString &child : kept) {
    // These two cells also carry a fadeIn and an executionStep, settings other than their
    // defaults, so that the saved file has such attributes to keep.
    if (kind == 5)
      cells += QStringLiteral("<extraFunction functionType=\"5\" name=\"Act\" fadeIn=\"3\"><extraExternalAction "
                              "action=\"DB03\" value=\"255\"/></extraFunction>");
    else if (kind == 8)
      cells += QStringLiteral("<extraFunction functionType=\"8\" name=\"BO\" executionStep=\"2\"><extraFunctionMainWindowButton "
                              "activeWhilePressed=\"true\" type=\"0\"/></extraFunction>");
    else
      cells += QStringLiteral("<extraFunction functionType=\"%1\" name=\"K%1\" uicolor=\"255\">%2</extraFunction>")
                   .arg(kind)
                   .arg(child);
    ++kind;
  }
  const QString grid = QStringLiteral("columnCount=\"4\" rowCount=\"4\"><pages><page name=\"One\" onlyOne=\"true\"/>"
                                      "<page name=\"Two\" onlyOne=\"false\"/></pages>");
  // Both texts are put in by one arg call, which does not search the inserted text for markers
  // again. The same cells stand in three sections, which is where the count of 3 below comes from;
  // only the cues get an inUse list.
  const QString sections = QStringLiteral("<extraFunctionsMainWindow %1%2</extraFunctionsMainWindow>"
                                          "<extraFunctionsCues %1%2<inUse><pos id=\"1\" dimmer=\"128\"/></inUse>"
                                          "</extraFunctionsCues><extraFunctionsCloudRemote %1%2</extraFunctionsCloudRemote>")
                               .arg(grid, cells);
  TDeskHarness desk;
  desk.OpenShowXml(sections, QStringLiteral("kinds.show"));
  ASSERT_TRUE(desk.Save());
  const QByteArray first = ReadFile(desk.Path(QStringLiteral("shows/kinds.show")));
  // Two failed reads would compare equal at the end of the case, so an empty first file has to
  // stop it here.
  ASSERT_FALSE(first.isEmpty());
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  EXPECT_TRUE(WellFormed(first));
  // Each kept child's opening tag with its attributes, in every section (the file is indented).
  for (const QString &child : kept) {
    if (child.isEmpty())
      continue;
    // The kinds read and write their own attributes: the element itself appears in every section.
    const QByteArray open = child.left(child.indexOf(QRegularExpression(QStringLiteral("[ >/]")))).toUtf8();
    // Cutting at the first space, > or / leaves the bare element start, for example
    // <extraFunctionFog from the fog child. Attribute values are not compared here.
    EXPECT_EQ(first.count(open), 3) << open.constData();
  }
  // The entry is counted once in the whole file, so the running list of the cues must not turn up
  // in the other two sections.
  EXPECT_EQ(first.count("<pos id=\"1\" dimmer=\"128\""), 1);

  ASSERT_TRUE(desk.OpenShow(desk.Path(QStringLiteral("shows/kinds.show"))));
  // Cycles run between opening and saving, with cue 1 in use, so the comparison also shows that
  // running the functions changes nothing that is saved.
  desk.Tick(2);
  ASSERT_TRUE(desk.Save());
  // The second save is compared with the first, not with the text built above: the layout may
  // change on the first save but must be stable from then on.
  EXPECT_EQ(ReadFile(desk.Path(QStringLiteral("shows/kinds.show"))), first);
}

TEST(ExtraFunctionsDesk, ANewShowGivesTheStartGridsAndClipboardTextsAreWellFormed) {
  TDeskHarness desk;
  desk.OpenShowXml(RunningCueShow());
  TfrmMain &main = desk.Main();
  // The copy lands in the global copyPasteExtraFunction, which is checked as XML and then pasted
  // into cell 3.
  main.CuesExtraFunctionController->CopyToClipboard(0, 0);
  SKIP_CASE_THAT_STARTS_A_PROGRAM_UNDER_TSAN();
  EXPECT_TRUE(WellFormed(copyPasteExtraFunction.toUtf8()));
  ASSERT_TRUE(main.CuesExtraFunctionController->PasteFromClipboard(0, 3));
  ASSERT_TRUE(desk.NewShow());
  desk.Tick(2);
  // The cue was running when the new show came, so channel 5 at 0 and the empty execution list
  // show that nothing of the old show plays on.
  EXPECT_EQ(desk.Channel(0, 5), 0);
  // The start grids by their cells: 4 by 4 for the cues, 40 for the cloud remote and 12 for the
  // main window.
  EXPECT_EQ(main.CuesExtraFunctionController->Count(), 16);
  EXPECT_EQ(main.CloudRemoteExtraFunctionController->Count(), 40);
  EXPECT_EQ(main.wExtraFunctionMainWindowController->Count(), 12);
  EXPECT_TRUE(main.CuesExtraFunctionController->ExecutionListSnapshot().empty());
}

// A grid past the cap is refused with an error that names the section; the desk goes on with a
// new show, its controllers in their start grids. A bad cell of a section is left Off and the
// rest of the show loads.
TEST(ExtraFunctionsDesk, BadSectionsAreReportedAndLoseNothingElse) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<extraFunctionsCues columnCount=\"1000\" rowCount=\"1000\"/>"));
  const QString errors = desk.Messages.errors.join(QLatin1Char('\n'));
  EXPECT_TRUE(errors.contains(QLatin1String("extraFunctionsCues"))) << errors.toStdString();
  EXPECT_EQ(desk.Main().CuesExtraFunctionController->Count(), 16);

  // The first half leaves its error in the list, and the second half expects none, so the list is
  // emptied between them.
  desk.Messages.errors.clear();
  // Kind 15 is one past the last, 14. The good function must still land in cell 1 and not move up,
  // since the inUse entry names it by index. Its dimmer of 999 has to act as full for the 77 to
  // come out, and id 99 lies outside the 16 cells and is passed over.
  desk.OpenShowXml(QStringLiteral("<extraFunctionsCues columnCount=\"4\" rowCount=\"4\"><pages><page name=\"P\"/>"
                                  "</pages><extraFunction functionType=\"15\" name=\"x\"/>%1"
                                  "<inUse><pos id=\"1\" dimmer=\"999\"/><pos id=\"99\" dimmer=\"1\"/></inUse>"
                                  "</extraFunctionsCues>")
                       .arg(ManualValues(QStringLiteral("ok"), 5, 77)),
                   QStringLiteral("bad-cell.show"));
  EXPECT_TRUE(desk.Messages.errors.isEmpty());
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 5), 77);
  EXPECT_EQ(desk.Main().CuesExtraFunctionController->GetExtraFunction(0, 0)->FFunctionType, tefOff);
}
