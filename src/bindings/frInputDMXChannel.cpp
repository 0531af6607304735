/*
 * Asks for an input channel as a universe and a channel from 1 to 512, and converts that pair to
 * and from one running number.
 */
#include "bindings/frInputDMXChannel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "model/DMXPublic.h"
#include "ui/language.h"
#include "bindings/frBindingControls.h"
#include "ui/sLabel.h"
#include "ui/sSpinEdit.h"
#include "ui/DialogRoutines.h"

TfrmInputDMXChannel::TfrmInputDMXChannel(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmInputDMXChannel"));
  setWindowTitle(lInputDMXChannelCaption);
  edUniverse = new TsSpinEdit(this);
  edUniverse->setRange(0, CHANNEL_COUNT_INPUT_CONST / 512 - 1);
  edChannel = new TsSpinEdit(this);
  edChannel->setRange(1, 512);
  auto *form = new QFormLayout;
  form->addRow(NewLabel(lUniverse, this), edUniverse);
  form->addRow(NewLabel(lInputDMXChannelMessage, this), edChannel);
  QHBoxLayout *buttons = NewOkCancelRow(this, btOk, btCancel);
  auto *main = new QVBoxLayout(this);
  main->addLayout(form);
  main->addLayout(buttons);
}

// A number out of range leaves the boxes unchanged. Subtracting 1 first keeps 512 in universe 0 as
// channel 512, while 513 becomes universe 1, channel 1.
void TfrmInputDMXChannel::SetInputChannel(int32_t channel) {
  if (channel < 1 || channel > CHANNEL_COUNT_INPUT_CONST)
    return;
  edUniverse->setValue((channel - 1) / 512);
  edChannel->setValue((channel - 1) % 512 + 1);
}

// Reverses SetInputChannel: universe 1, channel 1 gives 513.
int32_t TfrmInputDMXChannel::InputChannel() const { return edUniverse->value() * 512 + edChannel->value(); }
