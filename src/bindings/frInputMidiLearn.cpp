/*
 * Runs the MIDI and DMX learn dialogs and writes what they return into a binding set. While
 * runMIDILearn shows its dialog, windowMIDI points to it; a message that passes the filter in
 * ReceiveMIDIMessage is stored, shown and enables OK. The enabled state of OK doubles as the
 * record that something was learned. The entry functions change the set after an accepted dialog
 * with a result, so cancelling leaves the bindings as they were.
 */
#include "bindings/frInputMidiLearn.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "bindings/classMMMIDIController.h"
#include "bindings/frInputDMXChannel.h"
#include "ui/language.h"
#include "bindings/frBindingControls.h"
#include "ui/sCheckBox.h"
#include "ui/sLabel.h"
#include "ui/sSpinEdit.h"
#include "ui/DialogRoutines.h"

namespace {

// Two upper-case digits of the low byte: 5 gives "05" and 0x1B0 gives "B0".
QString learnHex2(int v) { return QStringLiteral("%1").arg(v & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); }

// windowMIDI points to the dialog exactly while an entry function shows it.
class TWindowMIDIScope {
public:
  explicit TWindowMIDIScope(IMIDILearnWindow *w) { windowMIDI = w; }
  // Resets to null, not to an earlier pointer, so two scopes must not be nested: the end of the
  // inner one would unhook the outer dialog.
  ~TWindowMIDIScope() { windowMIDI = nullptr; }
  TWindowMIDIScope(const TWindowMIDIScope &) = delete;
  TWindowMIDIScope &operator=(const TWindowMIDIScope &) = delete;
};

// Runs the MIDI learn dialog; true with the learned message when OK closed it.
bool runMIDILearn(bool onlyNoteOnAndControlChange, int32_t senderId, int &status, int &data1, int &data2,
                  bool &useData2) {
  TfrmInputMidiLearn dialog;
  dialog.OnlyNoteOnAndControlChange = onlyNoteOnAndControlChange;
  dialog.MIDISenderId = senderId;
  // Declared after the dialog and so destroyed before it: windowMIDI is null again by the time the
  // dialog goes away, on the early return too.
  TWindowMIDIScope scope(&dialog);
  // The outputs are written below this test, so on false the caller's variables keep their values.
  if (dialog.exec() != QDialog::Accepted || !dialog.Learned())
    return false;
  status = dialog.LastMidiMessage;
  data1 = dialog.LastData1;
  data2 = dialog.LastData2;
  useData2 = dialog.UseFixedData2();
  return true;
}

// Runs the DMX channel dialog from `channel` (0: none); the chosen input channel, or 0.
int32_t runDMXChannel(int32_t channel) {
  TfrmInputDMXChannel dialog;
  dialog.SetInputChannel(channel);
  return dialog.exec() == QDialog::Accepted ? dialog.InputChannel() : 0;
}

}  // namespace

TfrmInputMidiLearn::TfrmInputMidiLearn(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmInputMidiLearn"));
  setWindowTitle(lMIDI);
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
  auto *grid = new QGridLayout;
  const auto row = [&](int r, const QString &caption, QSpinBox *&edit, QLabel *&hex, int lo, int hi) {
    edit = new TsSpinEdit(this);
    // The range is set before the signal is connected. Limiting the initial 0 to 128..255 changes
    // the value, and fieldsChanged would then read edits and labels that do not exist yet.
    edit->setRange(lo, hi);
    hex = new TsLabel(this);
    grid->addWidget(NewLabel(caption, this), r, 0);
    grid->addWidget(edit, r, 1);
    grid->addWidget(hex, r, 2);
    connect(edit, &QSpinBox::valueChanged, this, [this] { fieldsChanged(); });
  };
  row(0, lMIDICommand, edCommandType, lbCommandType, 128, 255);
  lbCommandDescription = new TsLabel(this);
  grid->addWidget(lbCommandDescription, 1, 1, 1, 2);
  row(2, lMIDIData1, edData1, lbData1, 0, 127);
  row(3, lMIDIData2, edData2, lbData2, 0, 127);
  ckFixedData2 = new TsCheckBox(this);
  ckFixedData2->setText(lMIDI2FixedData2);
  QHBoxLayout *buttons = NewOkCancelRow(this, btOk, btCancel);
  auto *main = new QVBoxLayout(this);
  main->addLayout(grid);
  main->addWidget(ckFixedData2);
  main->addLayout(buttons);
  // Setting an edit to the value it already holds emits nothing, so this call is what first fills
  // the labels. It needs all three rows.
  UpdateFields(128, 0, 0);
  btOk->setEnabled(false);
}

bool TfrmInputMidiLearn::ReceiveMIDIMessage(int32_t senderId, int status, int data1, int data2) {
  if (!MIDILearnAccepts(MIDISenderId, OnlyNoteOnAndControlChange, senderId, status))
    return false;
  // The masks keep stored values within what the edits can show: a data byte of 200 becomes 72.
  LastMidiMessage = static_cast<uint16_t>(status & 0xFF);
  LastData1 = static_cast<uint16_t>(data1 & 0x7F);
  LastData2 = static_cast<uint16_t>(data2 & 0x7F);
  UpdateFields(LastMidiMessage, LastData1, LastData2);
  btOk->setEnabled(true);
  return true;
}

void TfrmInputMidiLearn::UpdateFields(int status, int data1, int data2) {
  // Without the flag each setValue would relabel from a mix of new and old fields.
  FUpdating = true;
  edCommandType->setValue(status);
  edData1->setValue(data1);
  edData2->setValue(data2);
  FUpdating = false;
  setLabels(status, data1, data2);
}

void TfrmInputMidiLearn::setLabels(int status, int data1, int data2) {
  lbCommandType->setText(learnHex2(status));
  lbData1->setText(learnHex2(data1));
  lbData2->setText(learnHex2(data2));
  lbCommandDescription->setText(MidiEventName(status));
}

void TfrmInputMidiLearn::fieldsChanged() {
  if (!FUpdating)
    setLabels(edCommandType->value(), edData1->value(), edData2->value());
}

void TfrmInputMidiLearn::Clear() {
  FUpdating = true;
  // The edit cannot go below 128, so its label is set to "00" directly instead of through
  // setLabels.
  edCommandType->setValue(edCommandType->minimum());
  edData1->setValue(0);
  edData2->setValue(0);
  FUpdating = false;
  lbCommandType->setText(QStringLiteral("00"));
  lbData1->setText(QStringLiteral("00"));
  lbData2->setText(QStringLiteral("00"));
  lbCommandDescription->clear();
  LastMidiMessage = LastData1 = LastData2 = 0;
  btOk->setEnabled(false);
}

bool TfrmInputMidiLearn::UseFixedData2() const { return ckFixedData2->isChecked(); }

// Still valid after exec returns, since hiding the dialog does not disable the button.
bool TfrmInputMidiLearn::Learned() const { return btOk->isEnabled(); }

// ---------------------------------------------------------------------------------------------
// Entry functions

bool InputMIDIGetValues(TActionsList &set, uint32_t page, uint32_t index, bool shift, TActionMIDIDMXType kind,
                        bool onlyNoteOnAndControlChange, int32_t MIDISenderId) {
  int status = 0, data1 = 0, data2 = 0;
  bool useData2 = false;
  if (!runMIDILearn(onlyNoteOnAndControlChange, MIDISenderId, status, data1, data2, useData2))
    return false;
  set.ActionMIDIDMXList().EditAction(page, index, shift, kind, static_cast<uint16_t>(status),
                                     static_cast<uint16_t>(data1), static_cast<uint16_t>(data2), useData2);
  return true;
}

bool InputMIDIActionGetValues(TActionsList &set, bool shift, bool onlyNoteOnAndControlChange, int32_t MIDISenderId,
                              const QString &code) {
  int status = 0, data1 = 0, data2 = 0;
  bool useData2 = false;
  if (!runMIDILearn(onlyNoteOnAndControlChange, MIDISenderId, status, data1, data2, useData2))
    return false;
  // The 0 is the channel argument; InputDMXGetActionChannel fills that one and passes zeros for
  // the message.
  set.EditActionCode(code, status, data1, data2, 0, shift, useData2);
  return true;
}

bool InputDMXGetChannel(TActionsList &set, uint32_t page, uint32_t index, TActionMIDIDMXType kind) {
  uint16_t data = 0, data1 = 0;
  if (!set.ActionMIDIDMXList().GetActionByPageIndex(page, index, false, kind, data, data1))
    data = 0;
  const int32_t channel = runDMXChannel(data);
  // Cancel and "no channel" both arrive as 0, so this dialog can set or change a binding but not
  // remove it.
  if (channel <= 0)
    return false;
  // The channel goes into the field that holds the status of a MIDI binding.
  set.ActionMIDIDMXList().EditAction(page, index, false, kind, static_cast<uint16_t>(channel), 0, 0, false);
  return true;
}

bool InputDMXGetActionChannel(TActionsList &set, const QString &code) {
  const TActions *binding = set.GetActionByActionCode(code, false);
  const int32_t channel = runDMXChannel(binding ? binding->channel : 0);
  if (channel <= 0)
    return false;
  set.EditActionCode(code, 0, 0, 0, static_cast<uint16_t>(channel), false, false);
  return true;
}
