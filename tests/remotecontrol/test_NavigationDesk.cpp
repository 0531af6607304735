// Working the desk's dialogs from a controller: the navigation codes reach the window in front
// through the command dispatcher, from a MIDI-style action, a DMX-input binding and the UDP
// command port, in the real main window offscreen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <array>
#include <functional>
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
#include "extrafunctions/frChooseSceneListStep.h"
#include "extrafunctions/frCuesOptions.h"
#include "engine/frSubDimmerEditor.h"
#include "fixtures/frImportFixture.h"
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
#include "ui/frChoosePage.h"
#include "ui/frChooseStringList.h"
#include "ui/frColorDialog.h"
#include "ui/frInputDialog.h"
#include "ui/frInputDialogInteger.h"
#include "ui/frListOrganize.h"
#include "ui/frMessageDialog.h"
#include "ui/frSceneChoose.h"
#include "ui/frSceneListChoose.h"
#include "ui/frWizardGroupNamesChoose.h"
#include "ui/sBitBtn.h"
#include "ui/sButton.h"
#include "ui/sCheckBox.h"
#include "ui/sCheckListBox.h"
#include "ui/sListBox.h"
#include "ui/sListView.h"
#include "ui/sPageControl.h"
#include "ui/sRadioButton.h"
#include "ui/touchOptions.h"

namespace {

// Runs a navigation code as a controller binding hands it over: into the action queue, which the
// key timer drains into the dispatcher.
void navDeskCode(TfrmMain &main, const char *code) {
  const qsizetype before = main.ExternalCommandLog.size();
  main.OnActionEvent(QLatin1String(code), 255);
  EXPECT_TRUE(ProcessUntil([&] { return main.ExternalCommandLog.size() > before; })) << code;
  ProcessFor(20);
}

// The value a navigation step may change, as text, for the kinds NB04 steps.
QString navDeskState(QWidget *w) {
  if (auto *pages = qobject_cast<QTabWidget *>(w))
    return QString::number(pages->currentIndex());
  if (auto *check = qobject_cast<QCheckBox *>(w))
    return QString::number(check->isChecked());
  if (auto *combo = qobject_cast<QComboBox *>(w))
    return QString::number(combo->currentIndex());
  return QString();
}

QAbstractButton *navDeskBarButton(TfrmMain &m, const char *name) { return m.findChild<QAbstractButton *>(QLatin1String(name)); }

} // namespace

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
    ProcessUntil([&] { return ExNavTopForm() == w; }, 3000);
    EXPECT_EQ(ExNavTopForm(), w);
    navDeskCode(m, "NB02");
    QWidget *first = ExNavTopControl();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->hasFocus() || first->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(w->findChildren<THighlightShape *>().size(), 1);
    navDeskCode(m, "NB02");
    EXPECT_NE(ExNavTopControl(), first);
    // On to a control NB04 steps without opening anything (pages, check box, combo box).
    for (int i = 0; i < 60 && navDeskState(ExNavTopControl()).isEmpty(); ++i)
      navDeskCode(m, "NB02");
    QWidget *stepped = ExNavTopControl();
    ASSERT_FALSE(navDeskState(stepped).isEmpty()) << "no steppable control reached";
    const QString before = navDeskState(stepped);
    navDeskCode(m, "NB04");
    EXPECT_NE(navDeskState(stepped), before) << stepped->objectName().toStdString();
    w->reject();
  });
  QTest::mouseClick(navDeskBarButton(m, "btShow"), Qt::LeftButton);
  EXPECT_TRUE(shown);
  EXPECT_EQ(ExNavTopForm(), nullptr); // closed: unregistered
}

TEST(NavigationDesk, ConfirmFromADMXInputBindingPressesOk) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral(
      "<devices/><dmxinputactions name=\"nav\">"
      "<actions channel=\"2\" data1=\"0\" data2=\"0\" midimessage=\"0\" shift=\"false\" usedata2=\"false\">"
      "<action destinationChannel=\"0\" action=\"NB10\" inverse=\"false\" useFixedValue=\"false\" fixedValue=\"0\" "
      "useMaxValue=\"false\" noFeedback=\"false\"/></actions></dmxinputactions>"));
  TfrmMain &m = desk.Main();
  ASSERT_NE(m.wpDMXActionsList->GetActionsByChannel(2), nullptr);
  bool shown = false;
  whenShown<TfrmInputDialog>([&](TfrmInputDialog *w) {
    shown = true;
    ProcessUntil([&] { return ExNavTopForm() == w; }, 3000);
    w->findChild<QLineEdit *>()->setText(QStringLiteral("from the controller"));
    std::array<uint8_t, 512> input{};
    DeskSendDMXInput(desk, input, {{2, 255}});
    desk.ProcessEvents(20);
    if (w->isVisible()) {
      ADD_FAILURE() << "NB10 left the input dialog open: " << m.ExternalCommandLog.join(u' ').toStdString()
                    << " top " << (ExNavTopForm() ? ExNavTopForm()->metaObject()->className() : "none") << " front "
                    << (GetTopWindow() ? GetTopWindow()->metaObject()->className() : "none");
      w->reject();
    }
  });
  QString value;
  EXPECT_TRUE(InputDialogQuery(&m, QStringLiteral("Name"), QStringLiteral("Name"), value));
  EXPECT_TRUE(shown);
  EXPECT_EQ(value, QStringLiteral("from the controller"));
}

TEST(NavigationDesk, ConfirmOverTheUDPPortLeavesAQuestionOpen) {
  TDeskHarness desk;
  desk.OpenShowXml(QStringLiteral("<devices/>"));
  TfrmMain &m = desk.Main();
  TDeskRemotesOpen ports(m, TestLoopback(7), TDeskRemotesOpen::UDPCommands);
  ASSERT_TRUE(m.udpRemoteServer && m.udpRemoteServer->Active());
  const uint16_t port = m.udpRemoteServer->BoundPort();
  TLoopbackSender remote(ports.ip);
  ASSERT_TRUE(remote.ok);
  bool asked = false;
  whenShown<TfrmShowSetUp>([&](TfrmShowSetUp *w) {
    whenShown<TfrmMessageDialog>([&](TfrmMessageDialog *question) {
      asked = true;
      ProcessUntil([&] { return ExNavTopForm() == question; }, 3000);
      EXPECT_EQ(question->ButtonCount, 2);
      const qsizetype before = m.ExternalCommandLog.size();
      ASSERT_TRUE(remote.Send(ports.ip, port, QByteArray("mDMX:NB10:255")));
      ProcessFor(200);
      EXPECT_TRUE(question->isVisible()) << "a datagram answered the question";
      // The same question is not answered when the code reaches the dispatcher either.
      {
        const TCommandOriginScope origin(exoUDPPort);
        m.OnExternalCommand(QStringLiteral("NB10"), 255, 0, 0, 0);
      }
      EXPECT_TRUE(question->isVisible());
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

struct TNavDeskWindow {
  const char *name;
  std::function<std::unique_ptr<QWidget>()> make;
  bool accelerators = true;
};

template <class T> TNavDeskWindow navDeskWindow(const char *name, bool accelerators = true) {
  return {name, [] { return std::unique_ptr<QWidget>(std::make_unique<T>(nullptr)); }, accelerators};
}

// The captions PutAccelInForm marks, and whether any of them carries a letter.
bool navDeskHasAccelerator(QWidget *w, bool &anyCaption) {
  bool marked = false;
  anyCaption = false;
  const auto note = [&](const QString &text) {
    if (text.trimmed().isEmpty())
      return;
    anyCaption = true;
    marked = marked || text.contains(u'&');
  };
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
  }
  return marked;
}

} // namespace

TEST(NavigationDesk, EveryDialogTakesPartInTheWindowRoutines) {
  TDeskHarness desk; // the program's texts, skins and settings as the running desk has them
  const int32_t wasSize = touchListFontSize;
  touchListFontSize = 17;
  const TNavDeskWindow windows[] = {
      navDeskWindow<TfrmMessageDialog>("message"),
      navDeskWindow<TfrmInputDialog>("input"),
      navDeskWindow<TfrmInputDialogInteger>("input integer"),
      navDeskWindow<TfrmColorDialog>("colour"),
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
      navDeskWindow<TfrmHardwareSetup>("hardware set-up"),
      navDeskWindow<TfrmAddInterfaceDialog>("add interface"),
      navDeskWindow<TfrmSubDimmerEditor>("sub-dimmer editor"),
      navDeskWindow<TfrmImportFixture>("import fixture"),
      navDeskWindow<TfrmShowSetUpGroupNames>("group names"),
      navDeskWindow<TfrmCuesOptions>("cues options"),
  };
  for (const TNavDeskWindow &entry : windows) {
    SCOPED_TRACE(entry.name);
    ExNavReset();
    std::unique_ptr<QWidget> w = entry.make();
    EXPECT_TRUE(HasDialogRoutines(w.get()));
    w->show();
    QApplication::setActiveWindow(w.get());
    ProcessUntil([&] { return ExNavTopForm() == w.get(); }, 2000);
    EXPECT_EQ(ExNavTopForm(), w.get());
    bool anyCaption = false;
    const bool marked = navDeskHasAccelerator(w.get(), anyCaption);
    if (anyCaption) {
      EXPECT_EQ(marked, entry.accelerators);
    }
    for (QListWidget *list : w->findChildren<QListWidget *>()) {
      if (list->metaObject() == &TsListBox::staticMetaObject || list->metaObject() == &TsCheckListBox::staticMetaObject) {
        EXPECT_EQ(list->font().pointSize(), 17) << list->objectName().toStdString();
      }
    }
    for (TsListView *view : w->findChildren<TsListView *>()) {
      if (view->metaObject() == &TsListView::staticMetaObject) {
        EXPECT_EQ(view->font().pointSize(), 17) << view->objectName().toStdString();
      }
    }
    w->close();
    EXPECT_EQ(ExNavPosition(), 0);
  }
  touchListFontSize = wasSize;
}
