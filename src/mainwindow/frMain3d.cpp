// The main window's part of the 3D view and the external visualiser link: the fixture models
// follow the patch and, on the 3D timer, the 3D output buffer; while the link is on, a rebuild
// uploads the active location and every timer refresh streams the fixtures' states.
#include "mainwindow/frMain.h"
#include "mainwindow/Main3dEditor.h"

#include "engine/ShowDefinition.h"
#include "engine/ShowFile.h"
#include "model/DMXPublic.h"
#include "model/PublishedOutput.h"
#include "model/classDevices.h"
#include "vis3d/3dFixtureModels.h"
#include "vis3d/VisualizerLink.h"
#include "vis3d/class3dLocation.h"
#include "vis3d/classMoveheadGotoPositionXYZ.h"
#include "vis3d/editor/fr3d.h"
#include "vis3d/editor/fr3dLocation.h"
#include "vis3d/editor/frame3d.h"
#include "ledfx/engine/classLedFrame.h"

#include "platform/Clock.h"
#include "mainwindow/frHelpHintWarning.h"
#include "ui/frProgress.h"
#include "ui/language.h"
#include "ui/sBitBtn.h"
#include "ui/sCheckBox.h"
#include "ui/sLabel.h"

#include <QAction>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QProcess>
#include <QProgressBar>
#include <QTimer>

Q_LOGGING_CATEGORY(lcMain3d, "veltrano.main.3d", QtWarningMsg)

void TfrmMain::Create3DWindow() {
  window3d = std::make_unique<Tfrm3d>(this);
  window3d->OnMainKeyDown = [this](QKeyEvent *e) { forwardKey(e); };
  window3d->OnMainKeyUp = [this](QKeyEvent *e) { forwardKey(e); };
  note(QStringLiteral("create window3d"));
  if (!FAllow3D)
    return;
  frm3dview = std::make_unique<Tframe3dview>(window3d.get(), *Devices, T3dViewHost{wLocations.get(), &wActiveLocation});
  window3d->SetFrame3D(frm3dview.get());
  F3dFixtureModels = &frm3dview->Models();
  note(QStringLiteral("create frm3dview"));
}

void TfrmMain::Free3DWindow() {
  if (frm3dview) {
    F3dFixtureModels = nullptr;
    if (window3d)
      window3d->Frame3D = nullptr;
    frm3dview.reset();
    note(QStringLiteral("free frm3dview"));
  }
  if (window3d) {
    window3d.reset();
    note(QStringLiteral("free window3d"));
  }
}

void TfrmMain::mnu3dWindowClick() {
  if (!window3d)
    return;
  window3d->setVisible(!window3d->isVisible());
  if (auto *item = findChild<QAction *>(QStringLiteral("mnu3dWindow")))
    item->setChecked(window3d->isVisible());
}

void TfrmMain::Organize3D() {
  if (!frm3dview || !LedFramesGlobal)
    return;
  if (window3d && !window3d->isVisible())
    window3d->show();
  std::vector<T3dLedFrameInfo> frames;
  frames.reserve(LedFramesGlobal->LedFrames.size());
  for (const auto &f : LedFramesGlobal->LedFrames)
    frames.push_back({f->Device(), f->LedFrameName, f->Rows, f->Cols, f->PosX, f->PosY});
  frm3dview->RepositionLedFrames(frames, LEDMaxWidth, LEDMaxHeight);
}

void TfrmMain::RecalculateMoveheadGotoPosition() {
  if (MoveheadGotoPositionXYZList)
    MoveheadGotoPositionXYZList->RecalculateBasePositions(Devices.get(), wActiveLocation);
}

void TfrmMain::Refresh3d(bool showWaitMessage) {
  // A long upload lets events run (its progress window repaints): no click may reach the desk
  // meanwhile. The form, its tool windows and the timer come back as they were, also when the
  // rebuild ends by an exception.
  class TRefreshScope {
  public:
    explicit TRefreshScope(TfrmMain &main)
        : FMain(main), FEnabled(main.isEnabled()), FRunning(main.tmr3d->isActive()) {
      FMain.SetMainFormEnabled(false);
      FMain.tmr3d->stop();
    }
    ~TRefreshScope() {
      if (FEnabled)
        FMain.SetMainFormEnabled(true);
      if (FRunning)
        FMain.tmr3d->start();
    }
    TRefreshScope(const TRefreshScope &) = delete;
    TRefreshScope &operator=(const TRefreshScope &) = delete;

  private:
    TfrmMain &FMain;
    bool FEnabled, FRunning;
  } scope(*this);
  if (frm3dview)
    frm3dview->RefreshLocation(showWaitMessage);
  if (F3dFixtureModels) {
    const TOutputRead cycle;
    F3dFixtureModels->RefreshGeometry(cycle->Output3D, LEDMaxWidth, LEDMaxHeight,
                                      wp3DRefreshInterval > 0 ? wp3DRefreshInterval : 80);
  }
  // The visualiser numbers objects by their create records, so every rebuild describes the
  // whole location again before updates stream.
  if (wp3DActive && udp3D && Devices) {
    TVis3DRecordList records;
    if (wActiveLocation)
      wActiveLocation->GetFull3D(records, *Devices);
    TfrmProgress progress(this);
    progress.setWindowTitle(l3DRefresh);
    progress.progress->setMaximum(static_cast<int>(records.size() / 10 + 1));
    progress.show();
    udp3D->FullSend(records, [&progress] { progress.MoveNext(QString()); });
  }
}

void TfrmMain::tmr3dTimer() {
  const int64_t now = SystemClock().NowMs();
  if (F3dLastRefreshMs >= 0 && now - F3dLastRefreshMs < 75)
    return;
  F3dLastRefreshMs = now;
  // The levels of the last cycle the output published, the same for the models and the visualiser.
  const TOutputRead cycle;
  // The models move only while someone can see them; the 3D state follows the output always
  // (the visualiser's updates are made from it).
  if (window3d && window3d->isVisible())
    Refresh3dModels();
  else if (Devices && wCanRefresh3d)
    for (int i = 0; i < Devices->Count(); ++i)
      if (!Devices->Get(i)->IsForSuperColor)
        Devices->Get(i)->Recalc3D(cycle->Output3D, false);
  if (wp3DActive && udp3D && Devices && wCanRefresh3d)
    udp3D->SendUpdates(*Devices, cycle->Output3D);
}

void TfrmMain::Refresh3dModels() {
  if (F3dFixtureModels && wCanRefresh3d) {
    const TOutputRead cycle;
    F3dFixtureModels->Refresh(cycle->Output3D);
  }
}

void TfrmMain::UpdateUDP3DBindings() {
  udp3D.reset();
  if (!UDPFactory)
    return;
  udp3D = std::make_unique<TVisualizerLink>(*UDPFactory, wp3DLocalIP, wp3DDestinationIP);
  note(QStringLiteral("create udp3D"));
}

void TfrmMain::ClearExternal3D() {
  if (wp3DActive && udp3D)
    udp3D->Clear();
}

void TfrmMain::mnu3DActiveClick() {
  auto *item = findChild<QAction *>(QStringLiteral("mnu3DActive"));
  wp3DActive = !(item ? item->isChecked() : wp3DActive);
  if (item)
    item->setChecked(wp3DActive);
}

void TfrmMain::mnuExecuteVisualizerClick() {
  const QString folder = wpBaseDir + QStringLiteral("Stagora/");
  for (const QString &name : {QStringLiteral("Stagora"), QStringLiteral("Stagora.exe")}) {
    const QFileInfo program(folder + name);
    if (program.isFile() && program.isExecutable()) {
      // The visualiser runs on its own: it outlives the desk and is not waited for.
      if (QProcess::startDetached(program.absoluteFilePath(), {}))
        return;
      qCWarning(lcMain3d).noquote() << "the external visualiser did not start:" << program.absoluteFilePath();
    }
  }
  TfrmHelpHintWarning hint(this);
  hint.setWindowTitle(windowTitle());
  hint.lbMessage->setText(l3dExternalNotFound + folder);
  hint.ckNoShowAgain->setVisible(false);
  hint.btOk->setText(lOk);
  hint.exec();
}

void RunMain3dLocationEditor(TfrmMain &main) {
  if (!main.wLocations || !main.Devices)
    return;
  if (main.ShowFile)
    main.ShowFile->Modified = true;
  const bool running = main.tmr3d->isActive();
  main.tmr3d->stop();
  if (!main.wActiveLocation) {
    // A show without a location lists the one the 3D view shows it, the default location, as
    // active.
    if (main.frm3dview)
      main.frm3dview->RefreshLocation(false);
    for (const QString &name : Tframe3dview::DefaultLocationNames())
      if (!main.wActiveLocation)
        main.wActiveLocation = main.wLocations->getByName(name);
    if (!main.wActiveLocation) {
      main.wActiveLocation = main.wLocations->Add();
      main.wActiveLocation->SetNameAsIs(lDefault);
      main.wActiveLocation->LocationCreator->CreateLocation();
    }
  }
  {
    Tfrm3DLocation list(&main);
    // The 3D view may still show a location the list frees (the active one is never freed, but
    // another may have been made active in the window): it lets go of it first.
    list.OnRemovingLocation = [&main](T3dLocation *location) {
      if (main.F3dFixtureModels && location->Parent() == main.F3dFixtureModels->StaticObjects())
        location->MoveTo(nullptr);
      if (main.wActiveLocation == location)
        main.wActiveLocation = nullptr;
    };
    main.wActiveLocation =
        list.EditLocations(main.wLocations.get(), main.wActiveLocation, main.Devices.get(), main.WizardController.get());
  }
  main.UpdateUDP3DBindings();
  main.Refresh3d(true);
  // Heads placed or moved in the editor aim from their new places.
  main.RecalculateMoveheadGotoPosition();
  main.tmr3d->setInterval(wp3DRefreshInterval > 0 ? wp3DRefreshInterval : 80);
  if (running)
    main.tmr3d->start();
}
