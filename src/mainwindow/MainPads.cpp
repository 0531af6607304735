#include "mainwindow/MainPads.h"

#include "engine/EnginePause.h"
#include "mainwindow/MainPipelineHooks.h"
#include "mainwindow/frMain.h"
#include "pads/PadPictures.h"
#include "platform/CommaText.h"

#include <QFileDialog>

TMainPadLinks::TMainPadLinks(TfrmMain &main)
    : Image1(CreatePadHuePicture()), Image2(CreatePadPatchPicture()), FMain(main) {}

TMainPadLinks::~TMainPadLinks() = default;

void TMainPadLinks::Enter() {
  FPauses.push_back(FMain.OutputCycle ? std::make_unique<TEnginePause>(*FMain.OutputCycle) : nullptr);
}

void TMainPadLinks::Leave() {
  if (!FPauses.empty())
    FPauses.pop_back();
}

bool TMainPadLinks::EditingMode() const { return FMain.Pads && FMain.Pads->Editing; }

void TMainPadLinks::SetEditingDevices(const QString &commaText) {
  if (FMain.Pads)
    FMain.Pads->SelectedDevicesEditing = CommaTextToList(commaText);
}

void TMainPadLinks::SetActivePadDevices(const QString &commaText) {
  if (FMain.Pads)
    FMain.Pads->SetActivePadSelectedDevices(CommaTextToList(commaText));
}

bool TMainPadLinks::HasActivePad() const { return FMain.Pads && FMain.Pads->ActivePad(); }

bool TMainPadLinks::ActivePadEnabled() const { return FMain.Pads && FMain.Pads->GetActivePadEnabled(); }

bool TMainPadLinks::ActivePadIsPanTilt() const {
  return HasActivePad() && FMain.Pads->ActivePad()->GetPadKind() == pkPanTilt;
}

void TMainPadLinks::SetActivePadX(int x) {
  if (FMain.Pads)
    FMain.Pads->SetActivePadX(static_cast<uint16_t>(x));
}

void TMainPadLinks::SetActivePadY(int y) {
  if (FMain.Pads)
    FMain.Pads->SetActivePadY(static_cast<uint16_t>(y));
}

void TMainPadLinks::RepaintPadView() { FMain.PadViewChanged.store(true); }

QString TMainPadLinks::FileDialog(bool save, const QString &folder, const QString &filter) {
  const QString filters = FileFilterToQt(filter).join(QStringLiteral(";;"));
  return save ? QFileDialog::getSaveFileName(&FMain, QString(), folder, filters)
              : QFileDialog::getOpenFileName(&FMain, QString(), folder, filters);
}

// The edit-DMX source's pad step (output cycle): the show's pads write into POEditDMXManual.
void TMainEditDMXParts::ExecutePads(bool audio) {
  TPads *pads = FMain.Pads.get();
  if (!pads || !pads->ActivePad())
    return;
  bool changed = false;
  pads->Execute(changed, pads->ActivePad(), audio);
  if (changed)
    FMain.PadViewChanged.store(true, std::memory_order_relaxed);
}
