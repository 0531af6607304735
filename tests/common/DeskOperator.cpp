/*
 * Builds a show as XML and then drives its windows with synthetic mouse clicks, handing back each
 * failed expectation as a line of text, so that an empty list means success. Start has to come
 * before Round: it shows the cues window and opens the step that the scene-list part of a round
 * expects to find in editing. A round goes through the map, the extra-function editor and the
 * scene list in turn. The round counter is the state they share, and it picks which head, fader
 * and click position come next.
 */
#include "common/DeskOperator.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <set>

#include "bindings/frCues.h"
#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "extrafunctions/frExtraFunctionEditor.h"
#include "extrafunctions/frExtraFunctionEditorManualValues.h"
#include "mainwindow/controls/classParameterFader.h"
#include "mainwindow/frMain.h"
#include "scenes/SceneListEditTestUtil.h"
#include "scenes/frSceneList.h"
#include "ui/classButtonContainer.h"
#include "ui/sTrackBar.h"

namespace {

// These counts feed both the show's XML and the row counts expected after copying, so a change
// here moves the two together. The XML of each device still spells out its own channels.
constexpr int kOperatorHeads = 4;
// Must equal the number of desc entries in operatorDevices and cover its highest channel number,
// 8. It is also the spacing between the heads' start channels.
constexpr int kOperatorHeadChannels = 8;
constexpr int kOperatorPars = 4;
// Where each round's editing happens: the cue it edits, the group it copies.
constexpr int kOperatorCue = 5;
// Has to match the first channel description of the pars exactly, since the copy step looks the
// menu item up by this text.
const char *const kOperatorGroup = "Par dimmer";
// The longest a window or menu may take to show, and the chase and the pad to reach the wire (a
// desk built for the thread checker runs several times slower).
constexpr int kOperatorShowMs = 5000;
constexpr int kOperatorStartMs = 30000;

// Channels are laid out without gaps: the heads start at 1, 9, 17 and 25, and the pars follow at
// 33, 37, 41 and 45. On the grid the heads fill rows 1 and 2 and the pars rows 3 and 4, so no two
// fixtures share a cell.
QString operatorDevices() {
  QString xml = QStringLiteral("<devices>");
  const QString descriptions = QStringLiteral("<ChannelDescription><desc>Pan</desc><desc>Fine pan</desc><desc>Tilt</desc>"
                                              "<desc>Fine tilt</desc><desc>Dimmer</desc><desc>Red</desc><desc>Green</desc>"
                                              "<desc>Blue</desc></ChannelDescription>");
  for (int h = 0; h < kOperatorHeads; ++h)
    xml += QStringLiteral("<device name=\"H%1\" StartChannel=\"%2\" ChannelCount=\"%3\" FixtureType=\"3\" "
                          "PanAvailable=\"True\" PanChannel=\"1\" FinePanAvailable=\"True\" FinePanChannel=\"2\" "
                          "TiltAvailable=\"True\" TiltChannel=\"3\" FineTiltAvailable=\"True\" FineTiltChannel=\"4\" "
                          "DimmerAvailable=\"True\" DimmerChannel=\"5\" IsRGB=\"true\" CChannel=\"6\" MChannel=\"7\" "
                          "YChannel=\"8\" WizardGroup=\"0\" gridx=\"%4\" gridy=\"%5\">%6</device>")
               .arg(h + 1)
               .arg(1 + h * kOperatorHeadChannels)
               .arg(kOperatorHeadChannels)
               .arg(1 + h % 2)
               .arg(1 + h / 2)
               .arg(descriptions);
  for (int p = 0; p < kOperatorPars; ++p)
    xml += QStringLiteral("<device name=\"P%1\" StartChannel=\"%2\" ChannelCount=\"4\" FixtureType=\"1\" "
                          "DimmerAvailable=\"True\" DimmerChannel=\"1\" IsRGB=\"true\" CChannel=\"2\" MChannel=\"3\" "
                          "YChannel=\"4\" WizardGroup=\"1\" gridx=\"%3\" gridy=\"%4\"><ChannelDescription><desc>Par dimmer</desc>"
                          "<desc>Red</desc><desc>Green</desc><desc>Blue</desc></ChannelDescription></device>")
               .arg(p + 1)
               .arg(1 + kOperatorHeads * kOperatorHeadChannels + p * 4)
               .arg(1 + p % 2)
               .arg(3 + p / 2);
  return xml + QStringLiteral("</devices>");
}

// Turns a cell number into column and row for a page four cells wide, so cell 5 is column 1, row
// 1, counted from 0. The container answers in screen coordinates, while QTest wants them relative
// to the widget, hence the mapping back. The 4 has to agree with columnCount in the show.
QPoint cueCentre(TfrmCues &cues, int cell) {
  return cues.wButtonContainer->mapFromGlobal(cues.wButtonContainer->GetScreenCenterPosition(cell % 4, cell / 4));
}

void clickCentre(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// Keeps events running while it waits, which a window needs in order to appear, and returns false
// once the time is up instead of failing the test.
bool shows(QWidget *w) { return QTest::qWaitFor([w] { return w->isVisible(); }, kOperatorShowMs); }

}  // namespace

// An empty list means the item was clicked. On a failure after the first menu has opened, the open
// menus are closed before returning, so that a leftover popup does not catch the clicks of the
// next step.
QStringList DeskCopyValues(TfrmExtraFunctionEditorManualValues &frame, QMenu *sub, const QString &name) {
  clickCentre(frame.btCopy);
  QMenu *copy = frame.mnuCopy;
  if (!shows(copy))
    return {QStringLiteral("\"Copy values\" opened no menu")};
  // The sub-menu's entry is found through its menuAction, and its place is read only now that the
  // menu is showing and laid out.
  const QPoint at = copy->actionGeometry(sub->menuAction()).center();
  QTest::mouseMove(copy, at);
  QTest::mouseClick(copy, Qt::LeftButton, {}, at);
  if (!shows(sub)) {
    copy->close();
    return {QStringLiteral("the sub-menu \"%1\" did not open").arg(sub->title())};
  }
  // The text is compared whole, so a name that is only part of an item's text does not match.
  for (QAction *item : sub->actions())
    if (item->text() == name) {
      QTest::mouseClick(sub, Qt::LeftButton, {}, sub->actionGeometry(item).center());
      return {};
    }
  sub->close();
  copy->close();
  return {QStringLiteral("\"%1\" holds no item \"%2\"").arg(sub->title(), name)};
}

QString DeskOperatorShowXml() {
  QString points;
  for (const auto &[x, y] :
       {std::pair{8000, 8000}, std::pair{56000, 12000}, std::pair{50000, 52000}, std::pair{12000, 48000}})
    points += QStringLiteral("<point x1=\"%1\" y1=\"%2\"/>").arg(x).arg(y);
  QString heads;
  // Gives "H1,H2,H3,H4", used both for the devices the pad moves and for the fixtures the scene
  // list shows faders for.
  for (int h = 0; h < kOperatorHeads; ++h)
    heads += (h ? QStringLiteral(",") : QString()) + QStringLiteral("H%1").arg(h + 1);
  // ValueOn 200 and ValueOff 40 of the first wizard are the two dimmer levels Start waits for;
  // change them together.
  const QString scene =
      QStringLiteral("<states><state name=\"Night\" stageIndex=\"0\" stateIndex=\"0\"><wizards>"
                     "<wizard id=\"0\" Dimmer=\"Solo=1,Off=0,EffectId=1,Speed=1,AlternateCountOn=1,AlternateCountOff=1,"
                     "ValueOn=200,ValueOff=40\"/>"
                     "<wizard id=\"1\" Dimmer=\"Solo=1,Off=0,ValueOn=255,ValueOff=0,EffectId=0\" Color=\"Solo=1,Off=0,"
                     "EffectId=4,MatrixEffect=$colwizEffectId=3$\"/></wizards><wizardMaster/><padsConfig>"
                     "<padConfig Enabled=\"true\" PadKind=\"0\" Loop=\"true\" Interval=\"2\" SelectedDevices=\"%1\"/>"
                     "</padsConfig></state></states>")
          .arg(heads);
  const QString list = QStringLiteral(
      "<scenesLists><list name=\"Walk\" midiid=\"0\" mididata1=\"0\"><scene stopTime=\"0\" fadeIn=\"0\" fadeOut=\"0\" "
      "fadeType=\"1\" tc=\"-1\" notes=\"\"><items><item pageIndex=\"0\" sceneIndex=\"0\"/></items></scene></list>"
      "</scenesLists>");
  const QString config = QStringLiteral("<scenesListConfig theaterMode=\"true\" fixtureList=\"%1\" faderInPage=\"2\" "
                                        "fadeInToLed=\"false\"/>")
                             .arg(heads);
  // Four by four cells, so the cue a round edits, cell 5, lies on the page.
  const QString cues = QStringLiteral("<extraFunctionsCues columnCount=\"4\" rowCount=\"4\"><pages><page name=\"Page 1\" "
                                      "onlyOne=\"false\"/></pages></extraFunctionsCues>");
  return DeskShowXml(operatorDevices() + QStringLiteral("<pads><pad><points>") + points +
                         QStringLiteral("</points></pad></pads>") + scene + list + config + cues,
                     QStringLiteral("ledgeneratorwidth=\"64\" ledgeneratorheight=\"64\" activeState=\"15\""));
}

TDeskOperator::TDeskOperator(TDeskHarness &desk) : FDesk(desk) {}

// A missing window or a step that cannot be edited ends it at once. A wire that does not move in
// time is only reported, and the windows stay up.
QStringList TDeskOperator::Start() {
  using namespace scene_list_edit;
  QStringList problems;
  TfrmMain &main = FDesk.Main();
  if (!main.frmCues || !main.frmSceneList)
    return {QStringLiteral("the desk has no cues or scene-list window")};
  main.frmCues->show();
  if (!EditStepScene(FDesk, *main.frmSceneList, 0, 1))
    return {QStringLiteral("the scene list does not edit the step of \"Walk\"")};
  // The heads' chase and the pad reach the wire.
  std::set<int> dimmer, pan;
  // The sets gather every level seen across the polls, so 40 and 200 may come at different
  // moments. H1 starts at channel 1, which puts its pan on channel 1 and its dimmer on channel 5.
  // Three different pan levels are asked for because a pan at rest would give just one.
  const bool moving = QTest::qWaitFor(
      [&] {
        dimmer.insert(FDesk.Channel(0, 5));
        pan.insert(FDesk.Channel(0, 1));
        return dimmer.count(40) && dimmer.count(200) && pan.size() >= 3;
      },
      kOperatorStartMs);
  if (!moving)
    problems << QStringLiteral("within %1 s the wire showed %2 dimmer levels of H1 (40 and 200 wanted) and %3 pan "
                               "levels (3 wanted)")
                    .arg(kOperatorStartMs / 1000)
                    .arg(dimmer.size())
                    .arg(pan.size());
  return problems;
}

// The counter goes up last, so all three steps of a round work from the same number, and it goes
// up even when a step reports a problem, so the next round moves on to another head.
QStringList TDeskOperator::Round() {
  QStringList problems = workTheMap();
  FDesk.ProcessEvents(30);
  problems += copyInTheEditor();
  FDesk.ProcessEvents(30);
  problems += workTheSceneList();
  FDesk.ProcessEvents(30);
  ++FRounds;
  return problems;
}

QStringList TDeskOperator::workTheMap() {
  TfrmMain &main = FDesk.Main();
  const QString head = QStringLiteral("H%1").arg(1 + FRounds % kOperatorHeads);
  TParameterFader *fader = DeskDimmerFader(main, head);
  if (!fader)
    return {QStringLiteral("no dimmer fader came up for %1 on the fixture map").arg(head)};
  const QRect track = fader->Layout().TrackBar;
  // The click wanders from one tenth to eight tenths of the track's width over eight rounds, then
  // starts over. On a track 200 wide, round 0 clicks 20 from the left and round 7 clicks 160, so
  // neighbouring rounds ask for different levels.
  const QPoint at(track.left() + track.width() * (1 + FRounds % 8) / 10, track.center().y());
  QTest::mouseClick(fader, Qt::LeftButton, {}, at);
  DeskClickFixture(main, head);  // off again
  return {};
}

// Works in one fixed cue each round and empties the value list before confirming, which is what
// lets the next round expect exact row counts again.
QStringList TDeskOperator::copyInTheEditor() {
  TfrmCues &cues = *FDesk.Main().frmCues;
  QStringList problems;
  clickCentre(cues.btMenu);
  if (!cues.btMenu->isChecked())
    return {QStringLiteral("the cues' \"Menu\" button did not stay down")};
  const QPoint at = cueCentre(cues, kOperatorCue);
  QTest::mousePress(cues.wButtonContainer, Qt::LeftButton, {}, at);
  QTest::mouseRelease(cues.wButtonContainer, Qt::LeftButton, {}, at);
  // If the menu stays away, the button is clicked back up, so that the next round's click presses
  // it down rather than releasing it.
  if (!shows(cues.popUpExtraFunction)) {
    clickCentre(cues.btMenu);
    return {QStringLiteral("the cue's menu did not open")};
  }
  const QString fixture = QStringLiteral("H%1").arg(1 + FRounds % kOperatorHeads);
  bool edited = false;
  // Registered before the click that opens the editor, because the outcome is checked as soon as
  // that click returns: the whole visit to the editor has to happen inside it. The lambda refers
  // to locals of this method and must not outlive it.
  whenShown<TfrmExtraFunctionEditor>([&](TfrmExtraFunctionEditor *e) {
    edited = true;
    // The entry is found by its kind, not by a fixed position, so the order of the list may
    // change.
    for (int i = 0; i < e->cbFunction->count(); ++i)
      if (e->KindAt(i) == tefManualValues)
        e->cbFunction->setCurrentIndex(i);
    // The cast gives null for a frame of another type, and the visibility test confirms that the
    // selection really brought this frame up.
    auto *frame = dynamic_cast<TfrmExtraFunctionEditorManualValues *>(e->Frame(tefManualValues));
    if (frame && frame->isVisible()) {
      problems += DeskCopyValues(*frame, frame->mnuFixtures, fixture);
      const int afterFixture = frame->lstMacro->topLevelItemCount();
      if (afterFixture != kOperatorHeadChannels)
        problems << QStringLiteral("copying %1 listed %2 rows, not %3")
                        .arg(fixture)
                        .arg(afterFixture)
                        .arg(kOperatorHeadChannels);
      problems += DeskCopyValues(*frame, frame->mnuGroups, QLatin1String(kOperatorGroup));
      // The group is added to the rows already there: 8 channels of the head plus 4 par dimmers
      // make 12, and that total is what RowsCopied grows by.
      const int afterGroup = frame->lstMacro->topLevelItemCount();
      // The pars' dimmers, beside the head's channels.
      const int expected = kOperatorHeadChannels + kOperatorPars;
      if (afterGroup != expected)
        problems << QStringLiteral("copying the group \"%1\" left %2 rows, not %3")
                        .arg(QLatin1String(kOperatorGroup))
                        .arg(afterGroup)
                        .arg(expected);
      FRowsCopied += afterGroup;
      clickCentre(frame->btRemoveAll);
    } else {
      problems << QStringLiteral("the editor shows no manual-values frame");
    }
    // Stands outside the branch, so the editor is confirmed even when its frame did not show and
    // the click that opened it can return.
    clickCentre(e->btOk);
  });
  QTest::mouseClick(cues.popUpExtraFunction, Qt::LeftButton, {},
                    cues.popUpExtraFunction->actionGeometry(cues.mnuEditExtraFunction).center());
  // Checked first, because clicking a button that has already come up would press it down again.
  if (cues.btMenu->isChecked())
    clickCentre(cues.btMenu);
  if (!edited) {
    problems << QStringLiteral("\"Edit...\" opened no editor");
    // The search for it holds this round's references: it ends here.
    for (QTimer *search : QCoreApplication::instance()->findChildren<QTimer *>(QLatin1String(kWhenShownSearchName)))
      delete search;
  }
  return problems;
}

// Relies on the step opened by Start still being in editing, and reports it when it is not.
QStringList TDeskOperator::workTheSceneList() {
  using namespace scene_list_edit;
  TfrmSceneList &window = *FDesk.Main().frmSceneList;
  if (!window.EditingScene())
    return {QStringLiteral("the scene list no longer edits its step")};
  // Also guards the modulo below, which would divide by zero on an empty list.
  if (window.FDimmerFader.empty())
    return {QStringLiteral("the scene list shows no fader")};
  TsTrackBar *fader = window.FDimmerFader[static_cast<size_t>(FRounds) % window.FDimmerFader.size()];
  // The height steps from one to six eighths over six rounds: on a fader 160 high, from 20 down to
  // 120. Paging down and then up leaves the next round on the page this one began with.
  QTest::mouseClick(fader, Qt::LeftButton, {}, QPoint(fader->width() / 2, fader->height() * (1 + FRounds % 6) / 8));
  ClickControl(window.btPageDown);
  ClickControl(window.btPageUp);
  return {};
}
