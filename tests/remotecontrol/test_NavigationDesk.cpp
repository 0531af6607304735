// Working the desk's dialogs from a controller: the navigation codes reach the window in front
// through the command dispatcher, from a MIDI-style action, a DMX-input binding and the UDP
// command port, in the real main window offscreen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QFileDialog>
#include <QMenuBar>
#include <QTabBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <array>
#include <functional>
#include <map>
#include <memory>

#include "common/DeskDMXInput.h"
#include "common/DeskHarness.h"
#include "common/DeskRemotes.h"
#include "common/ModalDialogs.h"
#include "bindings/classAction.h"
#include "engine/DMXActionQueue.h"
#include "engine/OutputCycle.h"
#include "interfaces/ArtNetPublic.h"
#include "mainwindow/frMain.h"
#include "model/DMXPublicGui.h"
#include "remote/RemoteTestUtil.h"
#include "remote/UDPCommandServer.h"
#include "setup/frShowSetUp.h"
#include "bindings/drivers/frInputMidiExecOnStart.h"
#include "bindings/frInputDMX.h"
#include "bindings/frInputDMXBulkAssign.h"
#include "bindings/frInputDMXChannel.h"
#include "bindings/frInputMIDIOpenDialog.h"
#include "bindings/frInputMidi.h"
#include "bindings/frInputMidiFeedback.h"
#include "bindings/frInputMidiFeedbackLearn.h"
#include "bindings/frInputMidiLearn.h"
#include "bindings/frInputScenePlaybackCUEMap.h"
#include "bindings/frMidiFeedbackColorTable.h"
#include "clocks/classMTCController.h"
#include "clocks/frChooseCues.h"
#include "clocks/frSchedulerEdit.h"
#include "clocks/frTimeCode.h"
#include "ledfx/panel/frSuperFastEffectComplexColorWin.h"
#include "ledfx/panel/frSuperFastEffectParametersWin.h"
#include "ledfx/panel/frSuperFastPresetList.h"
#include "mainwindow/MainClocks.h"
#include "pads/frDeltaPanTilt.h"
#include "pads/frPadSelectChannel.h"
#include "pads/frPadSelectXYChannel.h"
#include "pads/frWizardConfigPanTiltPosition.h"
#include "remote/frCloudRemote.h"
#include "scenes/frSceneListOptions.h"
#include "extrafunctions/frGenerateTemplateScenes.h"
#include "extrafunctions/frWizardApplyScene.h"
#include "wizards/ui/frFixtureWizardColorCorrection.h"
#include "wizards/ui/frWizardConfigPanTiltPositionHighlightOptions.h"
#include "wizards/ui/frWizardConfigPanTiltPositionLoadSave.h"
#include "wizards/ui/frWizardConfigParameter.h"
#include "wizards/ui/frWizardConfigParameterChannel.h"
#include "wizards/ui/frWizardConfigParameterColor.h"
#include "wizards/ui/frWizardConfigParameterDimmers.h"
#include "wizards/ui/frWizardConfigParameterPanTilt.h"
#include "wizards/ui/frWizardConfigParameterPanTiltPattern.h"
#include "wizards/ui/frWizardConfigParameterPanTiltPatternEdit.h"
#include "extrafunctions/frChooseSceneListStep.h"
#include "extrafunctions/frCuesOptions.h"
#include "engine/frSubDimmerEditor.h"
#include "fixtures/frEditIntList.h"
#include "fixtures/frExportFixtureWeb.h"
#include "fixtures/frFixtureEditor.h"
#include "fixtures/frFixtureEditorLEDMapEditor.h"
#include "fixtures/frFixtureKorvaneLibraryManager.h"
#include "fixtures/frImportFixture.h"
#include "fixtures/frImportFixtureShow.h"
#include "fixtures/frImportFixtureWeb.h"
#include "fixtures/frImportTextFile.h"
#include "fixtures/frSetupList.h"
#include "freeform/classFreeFormKeyboard.h"
#include "freeform/frFreeFormSetup.h"
#include "extrafunctions/frSceneExtraFunctionEditor.h"
#include "interfaces/frHardwareSetupEditAsText.h"
#include "interfaces/frInterfaceStatus.h"
#include "interfaces/frInterfacesCompare.h"
#include "ledfx/panel/frSuperFastPatternEditor.h"
#include "mainwindow/controls/frDeviceSelectorBackgroundImage.h"
#include "mainwindow/frConfig.h"
#include "mainwindow/frHelpHintWarning.h"
#include "scenes/frSceneListEditGrid.h"
#include "scenes/frSceneListEditList.h"
#include "setup/frDefaultChannelValues.h"
#include "setup/frFixtureUniverseChannel.h"
#include "setup/frLedEffectsSize.h"
#include "setup/frMinMax.h"
#include "setup/frShowSetUpParameterColors.h"
#include "setup/frShowSetupDeviceSequence.h"
#include "ui/frFreeFormLabelProperties.h"
#include "vis3d/editor/fr3dLocation.h"
#include "vis3d/editor/fr3dLocationExportPDF.h"
#include "vis3d/editor/frLocationCreator.h"
#include "interfaces/frAddInterfaceDialog.h"
#include "interfaces/frHardwareSetup.h"
#include "mainwindow/frLanguage.h"
#include "mainwindow/frNewShowModel.h"
#include "mainwindow/frPassword.h"
#include "mainwindow/frSaveScene.h"
#include "mainwindow/frSkin.h"
#include "setup/frShowSetUpGroupNames.h"
#include "ui/DialogRoutines.h"
#include "ui/FormExternalNavigation.h"
#include "scenes/frChoosePage.h"
#include "ui/frChooseStringList.h"
#include "ui/frColorDialog.h"
#include "ui/frImageEditor.h"
#include "ui/frInputDialog.h"
#include "ui/frInputDialogInteger.h"
#include "ui/frListOrganize.h"
#include "ui/frMessageDialog.h"
#include "scenes/frSceneChoose.h"
#include "scenes/frSceneListChoose.h"
#include "ui/frWizardGroupNamesChoose.h"
#include "ui/sBitBtn.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sCheckListBox.h"
#include "ui/sListBox.h"
#include "ui/sListView.h"
#include "ui/sPageControl.h"
#include "ui/sRadioButton.h"
#include "ui/sSpinEdit.h"
#include "ui/sTreeView.h"
#include "ui/touchOptions.h"
#include "ui/frProgress.h"
#include "ui/frWait.h"
#include "ui/sComboBox.h"
#include "model/ChannelProcessing.h"
#include "timelines/frFileNotFound.h"
#include "timelines/frPrepareUSBDisk.h"
#include "timelines/frPrepareUSBDiskTimeline.h"
#include "scenes/frSceneListMidiId.h"
#include "timelines/frTimeline.h"
#include "vis3d/editor/fr3DFrameReorder.h"
#include "vis3d/editor/fr3DOpenDialog.h"
#include "vis3d/editor/fr3DSaveDialog.h"
#include "vis3d/editor/fr3dGenerate.h"
#include "vis3d/editor/fr3dObjectEditor.h"

namespace {

// Runs a navigation code as a controller binding hands it over: into the action queue, which the
// key timer drains into the dispatcher.
void navDeskCode(TfrmMain &main, const char *code) {
  // The log size is read before the code is handed over, because the wait looks for growth past
  // that size. Read afterwards, a code that was logged at once would already be counted and the
  // wait would run out. Growth shows the dispatcher logged the code; its effect on the window may
  // still be pending.
  const qsizetype before = main.ExternalCommandLog.size();
  main.OnActionEvent(QLatin1String(code), 255);
  EXPECT_TRUE(ProcessUntil([&] { return main.ExternalCommandLog.size() > before; })) << code;
  // A short further run of the event loop lets work that the code left queued finish, so callers
  // can check focus, values and visibility as soon as this returns.
  ProcessFor(20);
}

// The value a navigation step may change, as text, for the kinds NB04 steps.
QString navDeskState(QWidget *w) {
  // A control of another kind gives an empty string, and so does a null pointer, since
  // qobject_cast passes null through. Callers read empty as "not steppable". A tab widget or combo
  // box without a current entry still gives "-1", and a clear check box "0", so neither is
  // mistaken for an unsupported control.
  if (auto *pages = qobject_cast<QTabWidget *>(w))
    return QString::number(pages->currentIndex());
  if (auto *check = qobject_cast<QCheckBox *>(w))
    return QString::number(check->isChecked());
  if (auto *combo = qobject_cast<QComboBox *>(w))
    return QString::number(combo->currentIndex());
  return QString();
}

// The search goes by object name through all descendants of the main window, not by caption, so a
// translated or relettered button is still found. It returns null when no button has that name.
QAbstractButton *navDeskBarButton(TfrmMain &m, const char *name) { return m.findChild<QAbstractButton *>(QLatin1String(name)); }

} // namespace

// Checks the basic walk: no target while only the main window is open, NB02 moves the highlight
// inside the set-up window, NB04 changes the control it rests on, and closing the window clears
// the target. The steps run in the whenShown handler, which has to be registered before the click
// that opens the window, because shown is tested as soon as that click returns.
TEST(NavigationDesk, NextControlAndStepInTheShowSetUpWindow) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<devices/>"));
  TfrmMain &m = desk.Main();
  m.show();
  QApplication::setActiveWindow(&m);
  // With the main window alone in front the codes do nothing.
  navDeskCode(m, "NB02");
  EXPECT_EQ(ExNavTopForm(), nullptr);

  bool shown = false;
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *w) {
    shown = true;
    // The window may become visible before the navigation has registered it, so the test waits for
    // the registration itself. A code sent earlier would find no target window.
    ProcessUntil([&] { return ExNavTopForm() == w; }, 3000);
    EXPECT_EQ(ExNavTopForm(), w);
    navDeskCode(m, "NB02");
    // The first control is kept so that the second NB02 can be shown to move on. Keyboard focus
    // may sit on an inner widget, as with the line edit inside a spin box, which is why a focused
    // descendant counts as well as the control itself.
    QWidget *first = ExNavTopControl();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->hasFocus() || first->isAncestorOf(QApplication::focusWidget()));
    // Exactly one highlight shape may exist in the window: none would leave the operator without a
    // mark.
    EXPECT_EQ(w->findChildren<THighlightShape *>().size(), 1);
    navDeskCode(m, "NB02");
    EXPECT_NE(ExNavTopControl(), first);
    // On to a control NB04 steps without opening anything (pages, check box, combo box).
    for (int i = 0; i < 60 && navDeskState(ExNavTopControl()).isEmpty(); ++i)
      navDeskCode(m, "NB02");
    // The loop above stops either on a steppable control or after 60 steps, so the state is tested
    // again before it is used. The pointer is kept because the comparison after NB04 must read
    // this same control, wherever the highlight is by then.
    QWidget *stepped = ExNavTopControl();
    ASSERT_FALSE(navDeskState(stepped).isEmpty()) << "no steppable control reached";
    const QString before = navDeskState(stepped);
    navDeskCode(m, "NB04");
    EXPECT_NE(navDeskState(stepped), before) << stepped->objectName().toStdString();
    // The window is closed from inside the handler so that the click that opened it can return and
    // the checks after it can run.
    w->reject();
  });
  QTest::mouseClick(navDeskBarButton(m, "btShow"), Qt::LeftButton);
  EXPECT_TRUE(shown);
  EXPECT_EQ(ExNavTopForm(), nullptr); // closed: unregistered
}

namespace {

// Opens the main window's menu that holds the item and clicks the item where it is drawn.
void navDeskClickMenuItem(TfrmMain &m, const char *name) {
  // The ASSERT lines here leave only this helper, not the calling test. A caller therefore has to
  // check for itself that the expected window appeared, as the time-code test does with its shown
  // flag.
  QAction *action = m.findChild<QAction *>(QLatin1String(name));
  ASSERT_NE(action, nullptr) << name;
  // An action can be attached to several objects, such as a menu and a toolbar, so the list is
  // filtered for menus. If more than one menu holds the action, the last one found is used.
  QMenu *menu = nullptr;
  for (QObject *o : action->associatedObjects())
    if (auto *candidate = qobject_cast<QMenu *>(o))
      menu = candidate;
  ASSERT_NE(menu, nullptr) << name;
  // popup() returns at once, unlike exec(), so the test can go on to click. The wait comes before
  // the click because the item's rectangle is only useful for a click once the menu is laid out
  // and on screen.
  menu->popup(m.mapToGlobal(QPoint(20, 20)));
  ASSERT_TRUE(ProcessUntil([menu] { return menu->isVisible(); }, 3000));
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

// Steps the highlight with NB02 until it rests on the control; false when a whole round missed it.
bool navDeskHighlight(TfrmMain &m, QWidget *control) {
  // The control is compared before each step, so one that is already highlighted costs no code. At
  // most 40 codes are sent, and the comparison in the return line is needed because the fortieth
  // step may be the one that lands on the control.
  for (int i = 0; i < 40 && ExNavTopControl() != control; ++i)
    navDeskCode(m, "NB02");
  return ExNavTopControl() == control;
}

} // namespace

// The time-code window places the program's check box and spin edit, so that a controller works
// it: the highlight reaches them, NB04/NB03 step them, NB10 confirms, and the desk keeps the values.
TEST(NavigationDesk, TheTimecodeWindowIsWorkedFromAController) {
  TDeskHarness desk;
  // The show starts with endStopSceneList off and the MIDI id at 146. Both differ from what the
  // test sets, so the final checks cannot pass on values that were merely loaded.
  desk.OpenShowXml(QStringLiteral(
      "<devices/><timecodeconfig startScenePage=\"-1\" startSceneIndex=\"-1\" startSceneActive=\"false\" "
      "endScenePage=\"-1\" endSceneIndex=\"-1\" endSceneActive=\"false\" startReleaseAll=\"false\" "
      "endStopSceneList=\"false\" endStopTimeline=\"false\" endReconnectMidi=\"false\" midiCommandMidiId=\"146\"/>"));
  TfrmMain &m = desk.Main();
  m.show();
  QApplication::setActiveWindow(&m);
  ASSERT_TRUE(m.Clocks && m.Clocks->MTC);
  // Confirms that the show's value was read in before the window opens; the 147 and 145 expected
  // later are counted from this 146.
  ASSERT_EQ(m.Clocks->MTC->TimecodeConfig().MIDICommandMIDIID, 146);
  bool shown = false;
  whenShown<TfrmTimeCode>([&](TfrmTimeCode *w) {
    shown = true;
    ProcessUntil([&] { return ExNavTopForm() == w; }, 3000);
    ASSERT_EQ(ExNavTopForm(), w);
    auto *stopList = w->findChild<QCheckBox *>(QStringLiteral("ckOnEndStopSceneList"));
    auto *command = w->findChild<QSpinBox *>(QStringLiteral("edMIDIIDCommand"));
    ASSERT_TRUE(stopList && command);
    // Comparing meta-objects demands exactly this class, whereas the qobject_cast inside findChild
    // also accepts any subclass of QCheckBox or QSpinBox. A plain Qt control would be found by
    // name above and fail here.
    EXPECT_EQ(stopList->metaObject(), &TsCheckBox::staticMetaObject);
    EXPECT_EQ(command->metaObject(), &TsSpinEdit::staticMetaObject);
    EXPECT_TRUE(navDeskHighlight(m, stopList));
    navDeskCode(m, "NB04");
    EXPECT_TRUE(stopList->isChecked());
    EXPECT_TRUE(navDeskHighlight(m, command));
    // NB04 steps up and NB03 steps down: 146 becomes 147, then two steps down give 145. Ending one
    // below the loaded value exercises both directions and leaves a result that differs from the
    // start.
    navDeskCode(m, "NB04");
    EXPECT_EQ(command->value(), 147);
    navDeskCode(m, "NB03");
    navDeskCode(m, "NB03");
    EXPECT_EQ(command->value(), 145);
    navDeskCode(m, "NB10");
    ProcessFor(50);
    // If the confirm code did not close the window, the failure is recorded and the window is
    // rejected by hand. Otherwise it would stay open and the menu click that opened it could not
    // return.
    if (w->isVisible()) {
      ADD_FAILURE() << "NB10 left the time-code window open";
      w->reject();
    }
  });
  navDeskClickMenuItem(m, "mnuTimecode");
  ASSERT_TRUE(shown);
  // The configuration is read from the clock object after the window has gone, so these checks
  // cover what was stored on confirming and not just what the controls displayed.
  const TTimecodeConfig &config = m.Clocks->MTC->TimecodeConfig();
  EXPECT_TRUE(config.EndStopSceneList);
  EXPECT_EQ(config.MIDICommandMIDIID, 145);
  EXPECT_EQ(ExNavTopForm(), nullptr);
}

// Follows a confirm through the whole DMX input path: the show binds input channel 2 to NB10, a
// level of 255 arrives on that channel, and the open input dialog must accept its text. The text
// is set first, because the confirm closes the dialog and hands the value back.
TEST(NavigationDesk, ConfirmFromADMXInputBindingPressesOk) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral(
      "<devices/><dmxinputactions name=\"nav\">"
      "<actions channel=\"2\" data1=\"0\" data2=\"0\" midimessage=\"0\" shift=\"false\" usedata2=\"false\">"
      "<action destinationChannel=\"0\" action=\"NB10\" inverse=\"false\" useFixedValue=\"false\" fixedValue=\"0\" "
      "useMaxValue=\"false\" noFeedback=\"false\"/></actions></dmxinputactions>"));
  TfrmMain &m = desk.Main();
  // Makes sure the binding was loaded from the show. Without this check, a show element that was
  // not read would look like a navigation failure further on.
  ASSERT_NE(m.wpDMXActionsList->GetActionsByChannel(2), nullptr);
  bool shown = false;
  whenShown<TfrmInputDialog>([&](TfrmInputDialog *w) {
    shown = true;
    ProcessUntil([&] { return ExNavTopForm() == w; }, 3000);
    w->findChild<QLineEdit *>()->setText(QStringLiteral("from the controller"));
    // All 512 levels start at zero, and only channel 2 is raised to 255, so no other channel's
    // level can account for the confirm.
    std::array<uint8_t, 512> input{};
    DeskSendDMXInput(desk, input, {{2, 255}});
    desk.ProcessEvents(20);
    // A dialog still open is reported with the logged commands, the navigation's top window and
    // the window in front, which tells a code that never arrived from one sent to another window.
    // Rejecting it then lets InputDialogQuery return.
    if (w->isVisible()) {
      ADD_FAILURE() << "NB10 left the input dialog open: " << m.ExternalCommandLog.join(u' ').toStdString()
                    << " top " << (ExNavTopForm() ? ExNavTopForm()->metaObject()->className() : "none") << " front "
                    << (GetTopWindow() ? GetTopWindow()->metaObject()->className() : "none");
      w->reject();
    }
  });
  QString value;
  // The call does not return until the dialog has closed, so the handler above has already run by
  // then. A true result together with the typed text shows that the dialog was accepted; the
  // reject in the fallback is there only to end the call.
  EXPECT_TRUE(InputDialogQuery(&m, QStringLiteral("Name"), QStringLiteral("Name"), value));
  EXPECT_TRUE(shown);
  EXPECT_EQ(value, QStringLiteral("from the controller"));
}

// Checks that NB10 coming from the UDP port does not answer a yes-or-no question. It is tried
// twice, as a real datagram and as a direct dispatcher call marked with the UDP origin, so the
// result does not depend on the datagram getting through. Only a mouse click closes the question.
TEST(NavigationDesk, ConfirmOverTheUDPPortLeavesAQuestionOpen) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<devices/>"));
  TfrmMain &m = desk.Main();
  TDeskRemotesOpen ports(m, TestLoopback(7), TDeskRemotesOpen::UDPCommands);
  ASSERT_TRUE(m.udpRemoteServer && m.udpRemoteServer->Active());
  // The port is taken from the running server, so the datagram goes to the one it is really bound
  // to.
  const uint16_t port = m.udpRemoteServer->BoundPort();
  TLoopbackSender remote(ports.ip);
  ASSERT_TRUE(remote.ok);
  bool asked = false;
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *w) {
    // The inner handler is registered while the set-up window is open and before btCleanShow is
    // clicked, since that click raises the question and returns only after it is answered.
    whenShown<TfrmMessageDialog>([&](TfrmMessageDialog *question) {
      asked = true;
      ProcessUntil([&] { return ExNavTopForm() == question; }, 3000);
      EXPECT_EQ(question->ButtonCount, 2);
      const qsizetype before = m.ExternalCommandLog.size();
      ASSERT_TRUE(remote.Send(ports.ip, port, QByteArray("mDMX:NB10:255")));
      // Nothing is expected to change, so there is no condition to wait for. A fixed run of the
      // event loop gives the datagram time to arrive and be handled before the question is
      // checked.
      ProcessFor(200);
      EXPECT_TRUE(question->isVisible()) << "a datagram answered the question";
      // The same question is not answered when the code reaches the dispatcher either.
      {
        // The origin holds only while this object lives, so the inner braces limit it to the one
        // dispatcher call. Without them the mark would still be set during the checks and the
        // mouse click that follow.
        const TCommandOriginScope origin(exoUDPPort);
        m.OnExternalCommand(QStringLiteral("NB10"), 255, 0, 0, 0);
      }
      EXPECT_TRUE(question->isVisible());
      // The count is taken before the datagram, and one new entry is enough. This shows that NB10
      // was logged while the question stayed open; the comparison is not exact because the
      // datagram and the direct call may each add an entry.
      EXPECT_GE(m.ExternalCommandLog.size(), before + 1);
      QTest::mouseClick(question->b2, Qt::LeftButton); // the operator cancels
    });
    QTest::mouseClick(w->btCleanShow, Qt::LeftButton);
    w->reject();
  });
  QTest::mouseClick(navDeskBarButton(m, "btShow"), Qt::LeftButton);
  EXPECT_TRUE(asked);
}

namespace {

// One row of the window table. The name labels failures and is also the key for the plain-button
// patterns, so the two spellings must match. The accelerators flag is the expected answer to
// whether any caption carries a mark, and it is compared both ways: a window listed with false
// fails if it has one.
struct TNavDeskWindow {
  const char *name;
  std::function<std::unique_ptr<QWidget>(TfrmMain &)> make;
  bool accelerators = true;
};

// Covers windows whose constructor needs nothing but a parent; the main window argument is
// ignored. Windows that need the desk's objects have their own function in the table, with the
// same signature.
template <class T> TNavDeskWindow navDeskWindow(const char *name, bool accelerators = true) {
  return {name, [](TfrmMain &) { return std::unique_ptr<QWidget>(std::make_unique<T>(nullptr)); }, accelerators};
}

// The push buttons that stay plain, without a letter of their own, by window and object name:
// the numbers and digits of pickers, which the operator reads rather than types. Every other
// visible push button is a command and carries a letter.
const std::map<std::string, QRegularExpression> &navDeskPlainButtons() {
  // The patterns are anchored at both ends, so the whole object name has to match. For "page",
  // bt3, bt3x and btQuick12 are plain, while btOk is not and needs a letter. The map is built on
  // the first call and shared afterwards.
  static const std::map<std::string, QRegularExpression> plain = {
      {"page", QRegularExpression(QStringLiteral("^bt([0-9]x?|Quick[0-9]+)$"))},   // decades, pages, quick pages
      {"LED effect parameters", QRegularExpression(QStringLiteral("^bt[rw]P[1-8]$"))}, // position presets P1..P8
      {"wizard pattern", QRegularExpression(QStringLiteral("^b[0-9]+$"))},            // positions 1..16
      {"3D object editor", QRegularExpression(QStringLiteral("^bta[XYZ](0|90|180|270)$"))}, // angles
      {"scene extra functions", QRegularExpression(QStringLiteral("^bt(Up|Down)$"))},      // arrow pictures
  };
  return plain;
}

bool navDeskIsPlainButton(const char *window, const QPushButton *b) {
  // A window without an entry has no plain buttons, so the end test both gives that answer and
  // guards the access to the pattern.
  const auto found = navDeskPlainButtons().find(window);
  return found != navDeskPlainButtons().end() && found->second.match(b->objectName()).hasMatch();
}

// Each caption PutAccelInForm may mark: buttons, check boxes, radio buttons, tab pages and, with
// menus, the items of the window's menus.
void navDeskEachCaption(QWidget *w, bool menus, const std::function<void(const QString &)> &note) {
  // The same action can appear in several menus, or in a menu and the menu bar. The set makes each
  // one count once, so it is not noted as several captions.
  QSet<QAction *> seen;
  const auto noteActions = [&](const QList<QAction *> &actions) {
    for (QAction *a : actions)
      if (a && !a->isSeparator() && !seen.contains(a)) {
        seen.insert(a);
        note(a->text());
      }
  };
  // Hidden controls are included here, unlike in navDeskAcceleratorLetters, because letters are
  // also given to captions on pages not currently shown. The kinds are the program's own classes,
  // so a plain Qt button is passed over.
  for (QObject *o : w->findChildren<QObject *>()) {
    if (auto *b = qobject_cast<TsBitBtn *>(o))
      note(b->text());
    else if (auto *c = qobject_cast<TsCheckBox *>(o))
      note(c->text());
    else if (auto *r = qobject_cast<TsRadioButton *>(o))
      note(r->text());
    else if (auto *p = qobject_cast<TsPageControl *>(o))
      for (int i = 0; i < p->count(); ++i)
        note(p->tabText(i));
    else if (auto *bar = qobject_cast<QMenuBar *>(o); bar && menus)
      noteActions(bar->actions());
    else if (auto *menu = qobject_cast<QMenu *>(o); menu && menus)
      noteActions(menu->actions());
  }
}

// The accelerator letter of a caption (upper case), or a null character ("&&" is a shown
// ampersand, no letter).
QChar navDeskLetter(const QString &text) {
  // Stopping one short of the end keeps text[i + 1] in range, so a lone ampersand at the end gives
  // no letter and an empty caption never enters the loop.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&')
      continue;
    if (text[i + 1] != u'&')
      return text[i + 1].toUpper();
    // Skips the second half of a doubled ampersand, which would otherwise be read as the start of
    // a mark. In "Save && &Exit" the pair at 5 and 6 is passed over, and the ampersand at 8 gives
    // E.
    ++i;
  }
  return {};
}

// The letters the window's captions carry, as PutAccelInForm reads them, with every caption
// that shares one ("&&" is a shown ampersand, no letter).
std::map<QChar, QStringList> navDeskAcceleratorLetters(QWidget *w) {
  std::map<QChar, QStringList> letters;
  // Every visible caption answers to its letter, push buttons included: buttons, check boxes and
  // radio buttons shown, the tab pages of page controls shown, and the window's menu items.
  const auto each = [&](const std::function<void(const QString &)> &note) {
    // isVisibleTo asks whether the button would show if the window did, so buttons on hidden pages
    // are left out and two pages may share a letter. Buttons whose parent is a tab bar are
    // skipped, as they belong to the bar itself and are not captions of the window.
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
      if (b->isVisibleTo(w) && !qobject_cast<QTabBar *>(b->parentWidget()))
        note(b->text());
    // Every tab of a visible bar counts, not just the current one, because all the tab captions
    // can be reached at the same time.
    for (QTabBar *tabs : w->findChildren<QTabBar *>())
      if (tabs->isVisibleTo(w))
        for (int i = 0; i < tabs->count(); ++i)
          note(tabs->tabText(i));
    // Menu items count whether or not their menu is open. The set is needed because a menu's own
    // action can be met both in the bar and in another menu, and counting it twice would report a
    // clash of the caption with itself.
    QSet<QAction *> seen;
    for (QObject *o : w->findChildren<QObject *>()) {
      QList<QAction *> actions;
      if (auto *bar = qobject_cast<QMenuBar *>(o))
        actions = bar->actions();
      else if (auto *menu = qobject_cast<QMenu *>(o))
        actions = menu->actions();
      for (QAction *a : actions)
        if (a && !a->isSeparator() && !seen.contains(a)) {
          seen.insert(a);
          note(a->text());
        }
    }
  };
  each([&](const QString &text) {
    // Captions without a letter are left out, so each entry in the map has at least one caption
    // and a list longer than one is a clash.
    if (const QChar letter = navDeskLetter(text); !letter.isNull())
      letters[letter].append(text);
  });
  return letters;
}

// Whether any caption PutAccelInForm marks carries a letter, and whether there is any caption.
bool navDeskHasAccelerator(QWidget *w, bool &anyCaption) {
  bool marked = false;
  anyCaption = false;
  navDeskEachCaption(w, false, [&](const QString &text) {
    // Blank captions, such as those of picture buttons, cannot carry a letter. A window with
    // nothing else leaves anyCaption false, and the caller then skips its check for a mark.
    if (text.trimmed().isEmpty())
      return;
    anyCaption = true;
    marked = marked || text.contains(u'&');
  });
  return marked;
}

} // namespace

// Builds each dialog in turn and holds it to the same rules: it registers with the navigation, its
// letters are unique, its command buttons have letters, its lists take the touch font, its
// controls are the program's classes, and closing it clears the navigation. A new dialog joins by
// adding a row to the table.
TEST(NavigationDesk, EveryDialogTakesPartInTheWindowRoutines) {
  TDeskHarness desk; // the program's texts, skins and settings as the running desk has them
  // Both settings are globals that outlive this test, so the old values are kept and put back at
  // the end. They are changed before any window is built, so that each one is created and shown
  // under the touch settings.
  const int32_t wasSize = touchListFontSize;
  const bool wasTouch = touchLevel1Active;
  touchListFontSize = 17;
  touchLevel1Active = true; // the lists' font as a touch desk shows them
  const TNavDeskWindow windows[] = {
      navDeskWindow<TfrmMessageDialog>("message"),
      navDeskWindow<TfrmInputDialog>("input"),
      navDeskWindow<TfrmInputDialogInteger>("input integer"),
      navDeskWindow<TfrmColorDialog>("colour"),
      navDeskWindow<TfrmImageEditor>("picture editor"),
      navDeskWindow<TfrmListOrganize>("list organiser"),
      navDeskWindow<TfrmChoosePage>("page"),
      navDeskWindow<TfrmChooseStringList>("text list"),
      navDeskWindow<TfrmChooseSceneListStep>("scene-list step"),
      navDeskWindow<TfrmSceneChoose>("scene", false),
      navDeskWindow<TfrmSceneListChoose>("scene list"),
      navDeskWindow<TfrmWizardGroupNamesChoose>("wizard groups"),
      navDeskWindow<TfrmPassword>("password"),
      navDeskWindow<TfrmSaveScene>("save scene"),
      navDeskWindow<TfrmLanguage>("language"),
      navDeskWindow<TfrmSkin>("skin"),
      navDeskWindow<TfrmNewShowModel>("new show"),
      {"hardware set-up",
       [](TfrmMain &m) {
         // Filled as the Interfaces menu opens it: one of its two modes shown.
         auto w = std::make_unique<TfrmHardwareSetup>(nullptr);
         // Without this call neither of the window's two modes would have been chosen, and the
         // caption checks would look at a state the operator does not see.
         w->Fill(*m.InterfacesInfo);
         return std::unique_ptr<QWidget>(std::move(w));
       }},
      navDeskWindow<TfrmAddInterfaceDialog>("add interface"),
      navDeskWindow<TfrmSubDimmerEditor>("sub-dimmer editor"),
      navDeskWindow<TfrmImportFixture>("import fixture"),
      navDeskWindow<TfrmShowSetUpGroupNames>("group names"),
      navDeskWindow<TfrmCuesOptions>("cues options"),
      navDeskWindow<TfrmSceneListOptions>("scene-list options"),
      navDeskWindow<TfrmInputMidi>("MIDI input"),
      navDeskWindow<TfrmInputMidiLearn>("MIDI learn"),
      navDeskWindow<TfrmInputMidiFeedback>("MIDI feedback"),
      navDeskWindow<TfrmInputMidiFeedbackLearn>("MIDI feedback learn"),
      navDeskWindow<TfrmMidiFeedbackColorTable>("MIDI feedback colours"),
      navDeskWindow<TfrmInputMIDIOpenDialog>("MIDI open"),
      {"MIDI on start", [](TfrmMain &) { return std::unique_ptr<QWidget>(std::make_unique<TfrmInputMidiExecOnStart>(0, nullptr)); }},
      navDeskWindow<TfrmInputScenePlaybackCUEMap>("scene playback map"),
      navDeskWindow<TfrmInputDMX>("DMX input"),
      navDeskWindow<TfrmInputDMXChannel>("DMX input channel"),
      navDeskWindow<TfrmInputDMXSpecial>("DMX input bulk assign"),
      navDeskWindow<TfrmChooseCues>("cue picker"),
      navDeskWindow<TfrmSchedulerEdit>("scheduler rule"),
      {"time code", [](TfrmMain &m) { return std::unique_ptr<QWidget>(std::make_unique<TfrmTimeCode>(nullptr, *m.Clocks->MTC)); }},
      navDeskWindow<TfrmSuperFastEffectParameters>("LED effect parameters"),
      navDeskWindow<TfrmSuperFastEffectComplexColorWin>("LED effect colours"),
      {"LED presets",
       [](TfrmMain &m) { return std::unique_ptr<QWidget>(std::make_unique<TfrmSuperFastPresetList>(nullptr, *m.SuperFastEffectController)); }},
      navDeskWindow<TfrmDeltaPanTilt>("pan/tilt offsets"),
      navDeskWindow<TfrmWizardConfigPanTiltPosition>("pan/tilt positions"),
      navDeskWindow<TfrmPadSelectChannel>("pad channels"),
      navDeskWindow<TfrmPadSelectXYChannel>("pad XY channels"),
      {"cloud remote",
       [](TfrmMain &m) { return std::unique_ptr<QWidget>(std::make_unique<TfrmCloudRemote>(nullptr, *m.CloudRemoteExtraFunctionController)); }},
      navDeskWindow<TfrmWizardConfigParameter>("wizard parameters"),
      navDeskWindow<TfrmWizardConfigParameterChannel>("channel presets"),
      navDeskWindow<TfrmWizardConfigParameterDimmers>("dimmers presets"),
      navDeskWindow<TfrmWizardConfigParameterColor>("colour presets"),
      navDeskWindow<TfrmWizardConfigParameterPanTilt>("pan/tilt presets"),
      navDeskWindow<TfrmWizardConfigPanTiltPositionLoadSave>("wizard positions"),
      navDeskWindow<TfrmWizardConfigPanTiltPositionHighlightOptions>("wizard highlight"),
      navDeskWindow<TfrmWizardConfigParameterPanTiltPattern>("wizard pattern"),
      navDeskWindow<TfrmWizardConfigParameterPanTiltPatternEdit>("wizard pattern edit"),
      navDeskWindow<TfrmFixtureWizardColorCorrection>("wizard colour correction"),
      {"template scenes",
       [](TfrmMain &m) {
         return std::unique_ptr<QWidget>(std::make_unique<TfrmGenerateTemplateScenes>(
             *m.wStates, *m.Devices, m.wExtraFunctionMainWindowController.get()));
       }},
      {"USB export",
       [](TfrmMain &m) {
         // The export callbacks are empty because the window is only shown and closed here, never
         // run.
         return std::unique_ptr<QWidget>(std::make_unique<TfrmPrepareUSBDisk>(
             nullptr, POMasterOutput, *m.wStates, [](int32_t, int32_t) {}, [] {}, *m.PrepareUSBDisk));
       }},
      {"USB timeline export",
       [](TfrmMain &m) {
         return std::unique_ptr<QWidget>(std::make_unique<TfrmPrepareUSBDiskTimeline>(
             nullptr, POMasterOutput, *m.wStates, [](int32_t, int32_t, bool) {}, [] {}, *m.PrepareUSBDiskTimeline,
             m.frmTimeline->Controller(), *m.InterfacesInfo, nullptr));
       }},
      navDeskWindow<TfrmFileNotFound>("file not found"),
      navDeskWindow<TfrmSceneListMidiId>("scene-list MIDI id"),
      navDeskWindow<Tfrm3DFrameReorder>("3D frame order"),
      navDeskWindow<Tfrm3DOpenDialog>("3D library open"),
      navDeskWindow<Tfrm3DSaveDialog>("3D library save"),
      navDeskWindow<Tfrm3dGenerate>("3D generator"),
      navDeskWindow<Tfrm3dObjectEditor>("3D object editor"),
      navDeskWindow<TfrmWait>("wait"),
      navDeskWindow<TfrmProgress>("progress"),
      {"options",
       [](TfrmMain &m) {
         // Default options are enough, since the checks look at the window's controls and captions
         // and not at the settings it edits.
         return std::unique_ptr<QWidget>(std::make_unique<TfrmConfig>(*m.xml_config, m.RC.get(), TConfigDialogOptions{}, nullptr));
       }},
      navDeskWindow<TfrmHelpHintWarning>("hint warning"),
      navDeskWindow<TfrmDeviceSelectorBackgroundImage>("fixture map picture"),
      navDeskWindow<TfrmHardwareSetupEditAsText>("interfaces as text"),
      navDeskWindow<TfrmInterfacesCompare>("interfaces compare"),
      navDeskWindow<TfrmInterfaceStatus>("interface status"),
      navDeskWindow<TfrmSuperFastPatternEditor>("LED pattern editor"),
      navDeskWindow<TfrmFreeFormSetup>("panel set-up"),
      navDeskWindow<TfrmFreeFormKeyboard>("panel keyboard"),
      navDeskWindow<TfrmFreeFormLabelProperties>("panel label"),
      navDeskWindow<TfrmSceneExtraFunctionEditor>("scene extra functions"),
      navDeskWindow<TfrmSceneListEditList>("scene-list step list"),
      navDeskWindow<TfrmSceneListEditGrid>("scene-list step grid"),
      navDeskWindow<TfrmShowSetUp>("show set-up"),
      navDeskWindow<TfrmMinMax>("channel limits"),
      navDeskWindow<TfrmDefaultChannelValues>("default channel values"),
      navDeskWindow<TfrmShowSetUpParameterColors>("parameter colours"),
      navDeskWindow<TfrmLedEffectsSize>("LED area size"),
      navDeskWindow<TfrmFixtureUniverseChannel>("fixture address"),
      navDeskWindow<TfrmShowSetupDeviceSequence>("fixture sequences"),
      {"fixture editor",
       [](TfrmMain &m) { return std::unique_ptr<QWidget>(std::make_unique<TfrmFixtureEditor>(nullptr, nullptr, m.Devices.get())); }},
      navDeskWindow<TfrmFixtureEditorLEDMapEditor>("LED map editor"),
      navDeskWindow<TfrmEditIntList>("number list"),
      navDeskWindow<TfrmSetupList>("list set-up"),
      navDeskWindow<TfrmImportTextFile>("import text file"),
      navDeskWindow<TfrmImportFixtureShow>("import from show"),
      navDeskWindow<TfrmImportFixtureWeb>("import from the web"),
      navDeskWindow<TfrmExportFixtureWeb>("export to the web"),
      navDeskWindow<TfrmFixtureKorvaneLibraryManager>("fixture library"),
      navDeskWindow<Tfrm3DLocation>("3D locations"),
      navDeskWindow<TfrmLocationCreator>("3D location creator"),
      navDeskWindow<Tfrm3dLocationExportPDF>("3D PDF export"),
  };
  for (const TNavDeskWindow &entry : windows) {
    SCOPED_TRACE(entry.name);
    // Resets the navigation before each window, so that one which failed to unregister does not
    // make the windows after it fail too.
    ExNavReset();
    // Windows are built one at a time inside the loop and destroyed at the end of each pass, so no
    // two of them compete for the front position.
    std::unique_ptr<QWidget> w = entry.make(desk.Main());
    EXPECT_TRUE(HasDialogRoutines(w.get()));
    w->show();
    QApplication::setActiveWindow(w.get());
    ProcessUntil([&] { return ExNavTopForm() == w.get(); }, 2000);
    EXPECT_EQ(ExNavTopForm(), w.get());
    bool anyCaption = false;
    const bool marked = navDeskHasAccelerator(w.get(), anyCaption);
    // The flag is compared only when the window has a caption to mark; a window with none could
    // never satisfy an expected true.
    if (anyCaption) {
      EXPECT_EQ(marked, entry.accelerators);
    }
    // No two captions of the window answer to one letter.
    const std::map<QChar, QStringList> letters = navDeskAcceleratorLetters(w.get());
    for (const auto &[letter, captions] : letters) {
      EXPECT_EQ(captions.size(), 1) << "&" << QString(letter).toStdString() << ": "
                                    << captions.join(QStringLiteral(" | ")).toStdString();
    }
    // A visible push button goes without a letter only when every character of its caption is
    // taken (by any caption the lettering gives one, shown on another page or not), or when it
    // is one of the named plain buttons.
    QSet<QChar> taken;
    // Letters of visible captions are joined with those of all markable captions, hidden pages and
    // menus included. A button may thus be without a letter because a caption on another page took
    // it, even though that caption is not on screen.
    for (const auto &[letter, captions] : letters)
      taken.insert(letter);
    navDeskEachCaption(w.get(), true, [&](const QString &text) {
      if (const QChar letter = navDeskLetter(text); !letter.isNull())
        taken.insert(letter);
    });
    for (QPushButton *b : w->findChildren<QPushButton *>()) {
      if (!b->isVisibleTo(w.get()) || b->text().trimmed().isEmpty() || !navDeskLetter(b->text()).isNull() ||
          navDeskIsPlainButton(entry.name, b))
        continue;
      bool allTaken = true;
      // Spaces and ampersands cannot serve as letters, so they never count as free. For a button
      // "Go" without a mark, the check passes only if both G and O are taken; one free character
      // fails it. Upper case matches the form navDeskLetter returns.
      for (const QChar c : b->text())
        allTaken = allTaken && (c.isSpace() || c == u'&' || taken.contains(c.toUpper()));
      EXPECT_TRUE(allTaken) << b->metaObject()->className() << " " << b->objectName().toStdString() << " \""
                            << b->text().toStdString() << "\" has no letter";
    }
    for (QListWidget *list : w->findChildren<QListWidget *>()) {
      // Only the exact classes are checked; a list of a derived class may set a font of its own
      // and is passed over. The expected 17 is the touch size set at the top of the test.
      if (list->metaObject() == &TsListBox::staticMetaObject || list->metaObject() == &TsCheckListBox::staticMetaObject) {
        EXPECT_EQ(list->font().pointSize(), 17) << list->objectName().toStdString();
      }
    }
    // The program's controls only: the touch pop-ups, the navigation and the list font sizing
    // recognise them by their exact class.
    for (QWidget *child : w->findChildren<QWidget *>()) {
      // A file chooser placed in a window is the platform's own.
      bool inFileDialog = false;
      // Climbs from the child's parent up to, but not including, the tested window. Anything below
      // a file dialog is exempt from the class check, as its controls are not the program's to
      // choose.
      for (QWidget *p = child->parentWidget(); p && p != w.get(); p = p->parentWidget())
        inFileDialog = inFileDialog || qobject_cast<QFileDialog *>(p);
      if (inFileDialog)
        continue;
      // metaObject() gives the control's real class, so a program control derived from QComboBox
      // passes while a bare QComboBox fails. A cast would not tell the two apart.
      const QMetaObject *kind = child->metaObject();
      for (const QMetaObject *plain : {&QComboBox::staticMetaObject, &QSpinBox::staticMetaObject,
                                       &QListWidget::staticMetaObject, &QRadioButton::staticMetaObject,
                                       &QCheckBox::staticMetaObject, &QTabWidget::staticMetaObject}) {
        EXPECT_NE(kind, plain) << child->objectName().toStdString() << " is a plain " << plain->className();
      }
    }
    for (TsListView *view : w->findChildren<TsListView *>()) {
      if (view->metaObject() == &TsListView::staticMetaObject) {
        EXPECT_EQ(view->font().pointSize(), 17) << view->objectName().toStdString();
      }
    }
    // Every list is the program's list view, so that the controller steps it and it takes the
    // touch font; the program's tree view (the fixture import's makers and fixtures) is the only tree.
    for (QTreeWidget *tree : w->findChildren<QTreeWidget *>()) {
      // The search is for QTreeWidget, the common base, so that a plain tree is found as well and
      // can be reported. Looking for the program's two classes directly would miss exactly the
      // case this check is for.
      const QMetaObject *kind = tree->metaObject();
      EXPECT_TRUE(kind == &TsListView::staticMetaObject || kind == &TsTreeView::staticMetaObject)
          << tree->objectName().toStdString() << " is a plain " << kind->className();
    }
    // The window is closed while it still exists, so the position of zero shows that closing alone
    // unregisters it, without help from its destructor.
    w->close();
    EXPECT_EQ(ExNavPosition(), 0);
  }
  // The checks in this test are all EXPECT, which record a failure and carry on, so a failing
  // window does not keep these two lines from restoring the settings. An ASSERT added above would
  // return before them.
  touchListFontSize = wasSize;
  touchLevel1Active = wasTouch;
}
