#include "mainwindow/MainRemote.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include "engine/BPM.h"
#include "engine/OutputPipeline.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "freeform/classFreeFormManager.h"
#include "mainwindow/MessageLine.h"
#include "mainwindow/frMain.h"
#include "platform/MainMessages.h"
#include "platform/Rtl.h"
#include "remote/IRemoteFacade.h"
#include "remote/OS2LCommands.h"
#include "remote/classOS2L.h"
#include "scenes/classSceneListController.h"
#include "scenes/classSceneLists.h"
#include "scenes/classState.h"
#include "bindings/frPlayback.h"
#include "scenes/frSceneList.h"
#include "ui/FormExternalNavigation.h"

Q_LOGGING_CATEGORY(lcMainRemote, "veltrano.main.remote")

namespace {

class TMainRemoteFacade : public IRemoteFacade {
public:
  explicit TMainRemoteFacade(TfrmMain &main) : m(main) {}

  void PostToMainForm(int message, int64_t wParam, int64_t lParam) override { PostMainMessage(message, wParam, lParam); }

  void MainGetPageSceneInfo(int32_t page, QStringList &lines) override { m.GetPageSceneInfo(page, lines); }
  void MainGetActivePage(QStringList &lines) override { m.GetActivePage(lines); }

  void MainGetEfStatus(QStringList &lines) override {
    if (m.wExtraFunctionMainWindowController)
      m.wExtraFunctionMainWindowController->GetPageStatus(0, lines);
  }

  void TimelineGetNames(QStringList &lines) override { m.TimelineGetNames(lines); }
  void TimelineGetStatus(QStringList &lines) override { m.TimelineGetStatus(lines); }
  bool TimelinesVisible() override { return m.TimelinesVisible(); }
  bool MainWindowGetBlackout() override { return m.GetBlackout(); }

  void PlaybackGetPageLevels(int32_t page, QStringList &lines) override {
    if (m.frmPlayback)
      m.frmPlayback->GetPageLevels(page, lines);
  }

  void CuesGetPageNames(QStringList &lines) override {
    if (m.CuesExtraFunctionController)
      m.CuesExtraFunctionController->GetPageNames(lines);
  }

  void CuesGetPageStatus(int32_t page, QStringList &lines) override {
    if (m.CuesExtraFunctionController)
      m.CuesExtraFunctionController->GetPageStatus(page, lines);
  }

private:
  TfrmMain &m;
};

class TMainOS2LTarget : public IOS2LCommandTarget {
public:
  explicit TMainOS2LTarget(TfrmMain &main) : m(main) {}

  void Beat(double bpm) override {
    // The pulse counter is the tick's own: a request restarts it.
    if (m.OutputPipeline)
      m.OutputPipeline->Controls.resetAudioLevelCounter = true;
    RecalcBPM(bpm, LastBPMDiv.load());
    // The tempo field, its fader and the audio caption show the tempo the output now runs at
    // (clamped as RecalcBPM clamps it); a later touch of the field then keeps it.
    m.UpdateBPM(false, true);
  }
  void BlackOut(bool on) override {
    if (on)
      m.blackOutOn();
    else
      m.blackOutOff();
  }
  void Freeze(bool down) override {
    if (auto *b = m.findChild<QAbstractButton *>(QStringLiteral("btFreeze"))) {
      b->setCheckable(true);
      b->setChecked(down);
    }
    m.btFreezeClick();
  }
  void PressRelease() override { PressMainReleaseButton(m); }
  void ChangeScene(int32_t page, int32_t index) override { m.OnChangeScene(page, index); }
  bool FindSceneUpperCase(const QString &upperName, int32_t &page, int32_t &index) override {
    return m.wStates && m.wStates->FindUpperCase(upperName, page, index);
  }
  void ExtraFunctionActivate(int32_t index) override {
    if (auto *c = m.wExtraFunctionMainWindowController.get())
      c->Activate(0, index);
  }
  void ExtraFunctionDeActivateRC(int32_t index) override {
    if (auto *c = m.wExtraFunctionMainWindowController.get())
      c->DeActivateRC(0, index);
  }
  bool ExtraFunctionActivateByName(const QString &upperName) override {
    auto *c = m.wExtraFunctionMainWindowController.get();
    return c && c->ActivateByName(upperName);
  }
  bool ExtraFunctionDeActivateRCByName(const QString &upperName) override {
    auto *c = m.wExtraFunctionMainWindowController.get();
    return c && c->DeActivateRCByName(upperName);
  }
  bool SceneListWindowExists() override { return m.frmSceneList != nullptr; }
  void SceneListShow() override { ShowSceneListWindow(m); }
  void SceneListStart(const QString &upperName, int32_t step) override {
    // OS2L names arrive upper-cased.
    StartSceneListInWindow(m, upperName, step);
  }
  void SceneListGoForward() override {
    if (m.frmSceneList)
      m.frmSceneList->btGoFClick();
  }
  void SceneListGoBack() override {
    if (m.frmSceneList)
      m.frmSceneList->btGoBClick();
  }
  void SceneListStopAll() override { StopSceneListWindow(m); }
  void RunActionCode(const QString &code, int32_t value, int32_t channel) override {
    // A network origin: confirming never answers a question window for the operator.
    const TCommandOriginScope origin(exoOS2L);
    m.OnExternalCommand(code, value, channel, 0, 0);
  }
  void FreeFormCommand(int32_t panel, const QString &control, int32_t value, bool pressed) override {
    if (m.FreeFormManager)
      m.FreeFormManager->OS2LCommand(panel, control, value, pressed);
  }

private:
  TfrmMain &m;
};

// Moves a window (shortened where the work area ends first) so that its frame leaves the message
// line in sight.
void placeClearOfMessageLine(TfrmMain &m, QWidget &window) {
  const TMessageLine *line = m.pnlMessageLine;
  if (!line || !line->isVisible())
    return;
  const QRect lineRect = line->ScreenRect();
  QRect area;
  for (const QRect &a : m.screenWorkAreas())
    if (a.contains(lineRect.center()))
      area = a;
  const QRect frame = window.frameGeometry();
  const QRect inner = window.geometry();
  const int frameHeight = frame.height() - inner.height();
  const QRect placed = FrameClearOfLine(frame, lineRect, area, window.minimumHeight() + frameHeight);
  if (placed == frame)
    return;
  window.move(placed.topLeft());
  window.resize(placed.width() - (frame.width() - inner.width()), placed.height() - frameHeight);
}

}  // namespace

void ShowSceneListWindow(TfrmMain &m) { OpenWindowForCommand(m, m.frmSceneList.get()); }

void OpenWindowForCommand(TfrmMain &m, QWidget *window) {
  if (!window || window->isVisible())
    return;
  // Placed before it shows (no jump), and again once shown, when the window system has given it
  // its frame.
  placeClearOfMessageLine(m, *window);
  window->show();
  placeClearOfMessageLine(m, *window);
  // A window manager frames a new window a moment after it shows: placed by the frame it got,
  // unless the operator has moved it meanwhile.
  constexpr int FRAMED_MS = 250;
  QTimer::singleShot(FRAMED_MS, window, [&m, shown = QPointer<QWidget>(window), at = window->pos()] {
    if (shown && shown->isVisible() && shown->pos() == at)
      placeClearOfMessageLine(m, *shown);
  });
}

bool StartSceneListInWindow(TfrmMain &m, const QString &name, int32_t step) {
  if (!m.frmSceneList)
    return false;
  // The window stops what plays first and ignores the start while a scene is edited there.
  TfrmSceneList &window = *m.frmSceneList;
  if (!window.StartSceneList(name, step))
    return false;
  window.SelectListByName(name.toUpper());
  window.lstListsClick();
  window.btGoF->click();
  return true;
}

void StopSceneListWindow(TfrmMain &m) {
  // The Stop button: the crossfader and the selection go back too.
  if (m.frmSceneList)
    m.frmSceneList->StopAll();
}

void PressMainReleaseButton(TfrmMain &m) {
  if (auto *b = m.findChild<QAbstractButton *>(QStringLiteral("btRelease")))
    b->click();
}

std::unique_ptr<IRemoteFacade> MakeMainRemoteFacade(TfrmMain &main) { return std::make_unique<TMainRemoteFacade>(main); }

std::unique_ptr<IOS2LCommandTarget> MakeMainOS2LTarget(TfrmMain &main) { return std::make_unique<TMainOS2LTarget>(main); }

void TfrmMain::ProcessOS2LCommand(const QByteArray &line) {
  if (!OS2LServer)
    return;
  TOS2LEvent event;
  QString error;
  switch (ParseOS2LLine(line, event, &error)) {
  case oprIgnored:
    return;
  case oprMalformed: {
    // A DJ program that sends garbage must not fill the log: one line a second at most.
    static QElapsedTimer last;
    static int dropped = 0;
    ++dropped;
    if (!last.isValid() || last.elapsed() >= 1000) {
      qCWarning(lcMainRemote).noquote() << "OS2L:" << dropped << "malformed object(s) dropped:" << error;
      dropped = 0;
      last.start();
    }
    return;
  }
  case oprParsed:
    break;
  }
  if (!FOS2LTarget)
    FOS2LTarget = MakeMainOS2LTarget(*this);
  ProcessOS2LEvent(*FOS2LTarget, event);
}
