/*
 * Asks for the universe and channel of one fixture and turns the two into a single start channel.
 * Change loads the editors from the fixture and runs the dialog; OK passes through accept, which
 * keeps the dialog open while the fixture would not fit, and Change then applies the start through
 * OnApply or directly.
 */
#include "setup/frFixtureUniverseChannel.h"

#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "platform/MessageHooks.h"
#include "setup/PatchDialogControls.h"
#include "fixtures/PatchEditor.h"
#include "ui/DialogRoutines.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sLabel.h"
#include "ui/sSpinEdit.h"

#include <QGridLayout>
#include <QVBoxLayout>

TfrmFixtureUniverseChannel::TfrmFixtureUniverseChannel(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmFixtureUniverseChannel"));
  setModal(true);
  setWindowTitle(lUniverse + QStringLiteral(" / ") + lChannel);
  auto *main = new QVBoxLayout(this);
  auto *grid = new QGridLayout;
  main->addLayout(grid);
  lbStartUniverse = new TsLabel(this);
  lbStartUniverse->setObjectName(QStringLiteral("lbStartUniverse"));
  lbStartUniverse->setText(lUniverse);
  lbStartChannel = new TsLabel(this);
  lbStartChannel->setObjectName(QStringLiteral("lbStartChannel"));
  lbStartChannel->setText(lChannel);
  // Universes count from 0 and channels from 1: 24,576 channels in universes of 512 give 0..47 and
  // 1..512.
  edStartUniverse = NewPatchSpin(this, "edStartUniverse", 0, CHANNEL_COUNT_CONST / UNIVERSE_SIZE - 1, 0);
  edStartChannel = NewPatchSpin(this, "edStartChannel", 1, UNIVERSE_SIZE, 1);
  grid->addWidget(lbStartUniverse, 0, 0);
  grid->addWidget(edStartUniverse, 0, 1);
  grid->addWidget(lbStartChannel, 1, 0);
  grid->addWidget(edStartChannel, 1, 1);
  btOk = NewPatchButton(this, "btOk", lOk);
  btCancel = NewPatchButton(this, "btCancel", lCancel);
  AddPatchOkCancel(main, btOk, btCancel);
  // QDialog::accept is virtual, so the button reaches the override below and its check.
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmFixtureUniverseChannel::Change(TDevice *d) {
  if (!d || d->IsForSuperColor)
    return false;
  // accept reads the fixture from here, so it is set before exec. The universe's maximum likewise
  // comes before its value, which a spin box would clamp to the old range.
  FDevice = d;
  // An LED panel may lie in any of the 512 extended universes.
  edStartUniverse->setMaximum(AddressSpaceEnd(*d) / UNIVERSE_SIZE - 1);
  edStartUniverse->setValue(UniverseOf(d->StartChannel));
  edStartChannel->setValue(ChannelOf(d->StartChannel));
  if (exec() != QDialog::Accepted)
    return false;
  const int32_t start = StartChannelOf(edStartUniverse->value(), edStartChannel->value());
  if (OnApply)
    OnApply(*d, start);
  else
    d->StartChannel = start;
  return true;
}

// Ten channels from channel 510 of the last universe would need channel 519 of 512, so that start
// is refused.
void TfrmFixtureUniverseChannel::accept() {
  if (FDevice) {
    const int32_t start = StartChannelOf(edStartUniverse->value(), edStartChannel->value());
    const int32_t end = AddressSpaceEnd(*FDevice);
    if (!FitsAddressSpace(start, FDevice->ChannelCount, end)) {
      pErr(FillPlaceholders(lFixtureUniverseChannelErr, QString::number(end)));
      return;
    }
  }
  QDialog::accept();
}
