#pragma once
// The main window's side of the show's pad list: the two colour pictures the pads pick from,
// the guard that runs the list's output writes and structural changes inside an engine pause,
// the fixture selection and pan/tilt pick-up reaching the active pad, and the point file
// dialogs. The main window's pad view and its pan/tilt correction command (TfrmMain members)
// are made in MainPads.cpp as well.

#include "mainwindow/frMainTexts.h"
#include "pads/classPads.h"

#include <QImage>
#include <memory>
#include <vector>

class TEnginePause;
class TfrmMain;

class TMainPadLinks final : public IPadSelection, public IPadsGuard {
public:
  explicit TMainPadLinks(TfrmMain &main);
  ~TMainPadLinks() override;

  // The pictures of the colour pads; they outlive the pad list.
  const QImage Image1;
  const QImage Image2;

  // IPadsGuard: an engine pause per Enter, released by the matching Leave.
  void Enter() override;
  void Leave() override;

  // IPadSelection
  bool EditingMode() const override;
  void SetEditingDevices(const QString &commaText) override;
  void SetActivePadDevices(const QString &commaText) override;
  bool HasActivePad() const override;
  bool ActivePadEnabled() const override;
  bool ActivePadIsPanTilt() const override;
  void SetActivePadX(int x) override;
  void SetActivePadY(int y) override;
  void RepaintPadView() override;

  // The file dialogs of the point files, on the main window.
  QString FileDialog(bool save, const QString &folder, const QString &filter);

private:
  TfrmMain &FMain;
  std::vector<std::unique_ptr<TEnginePause>> FPauses;
};
