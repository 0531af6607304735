/*
 * Runs a small dialog that edits one feedback entry while showing it live on the controller. The
 * two free functions at the end share one path: pause the regular feedback, load the current
 * values, run the dialog, and store the fields only after OK. One works on an action's entry in a
 * binding set, the other on a free-form panel control. Two helpers, the hex text and the data 1
 * limit, also serve the feedback list window.
 */
#include "bindings/frInputMidiFeedbackLearn.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "bindings/FreeFormMIDIFeedback.h"
#include "bindings/classAction.h"
#include "bindings/classMIDIFeedbackColorTable.h"
#include "bindings/classMMMIDIController.h"
#include "ui/language.h"
#include "bindings/frBindingControls.h"
#include "ui/sComboBox.h"
#include "ui/sLabel.h"
#include "ui/sSpinEdit.h"
#include "ui/DialogRoutines.h"

// Masking to one byte keeps the text at two digits: 5 gives "05" and 176 gives "B0".
QString MidiHex2(int value) { return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); }

// Choices 0 and 1 allow the full data range; from choice 2 on, data 1 ends at 125.
int FeedbackData1Limit(int colorChoice) { return colorChoice >= 2 ? 125 : 127; }

// Switches feedback off and remembers the former state in one step. Pauses can nest: an inner one
// saves false and restores false, and only the outermost brings back true.
TMIDIFeedbackPause::TMIDIFeedbackPause() : FWas(wCanSendMIDIFeedback.exchange(false)) {}
TMIDIFeedbackPause::~TMIDIFeedbackPause() { wCanSendMIDIFeedback = FWas; }

TfrmInputMidiFeedbackLearn::TfrmInputMidiFeedbackLearn(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmInputMidiFeedbackLearn"));
  setWindowTitle(lMIDIFeedback);
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
  auto *grid = new QGridLayout;
  const auto field = [&](int col, QSpinBox *&edit, QLabel *&hex, int lo, int hi) {
    edit = new TsSpinEdit(this);
    edit->setRange(lo, hi);
    hex = NewLabel(MidiHex2(lo), this);
    grid->addWidget(edit, 1, col);
    grid->addWidget(hex, 2, col);
    QSpinBox *e = edit;
    // The slot receives the changed spin box, because edDataChange picks the data 2 value to send
    // by it.
    connect(edit, &QSpinBox::valueChanged, this, [this, e] { edDataChange(e); });
  };
  grid->addWidget(NewLabel(lFeedbackMIDICommand, this), 0, 0);
  grid->addWidget(NewLabel(lFeedbackMIDIData1, this), 0, 1);
  grid->addWidget(NewLabel(lFeedbackMIDIData2Off + QLatin1Char(u'/') + lFeedbackMIDIData2On, this), 0, 2, 1, 2);
  field(0, edData, lbData, 128, 255);
  field(1, edData1, lbData1, 0, 127);
  field(2, edData2Off, lbData2Off, 0, 127);
  field(3, edData2On, lbData2On, 0, 127);
  lbColors = NewLabel(lSelectMIDIColorTable, this);
  cbColors = new TsComboBox(this);
  cbColors->addItems(ListTextToLines(lSelectMIDIColorTableItems));
  cbColors->setCurrentIndex(0);
  connect(cbColors, &QComboBox::currentIndexChanged, this, [this] { cbColorsChange(); });
  QHBoxLayout *buttons = NewOkCancelRow(this, btOk, btCancel);
  auto *main = new QVBoxLayout(this);
  main->addLayout(grid);
  main->addWidget(lbColors);
  main->addWidget(cbColors);
  main->addWidget(NewLabel(kMIDIStatusNote, this));
  main->addLayout(buttons);
}

void TfrmInputMidiFeedbackLearn::SetColorChoiceVisible(bool visible) {
  cbColors->setVisible(visible);
  lbColors->setVisible(visible);
}

void TfrmInputMidiFeedbackLearn::SetValues(int data, int data1, int data2Off, int data2On, int colorTable) {
  // The choice first: it sets the data 1 limit.
  cbColors->setCurrentIndex(colorTable >= 0 && colorTable < cbColors->count() ? colorTable : 0);
  edData->setValue(data);
  edData1->setValue(data1);
  edData2Off->setValue(data2Off);
  edData2On->setValue(data2On);
}

void TfrmInputMidiFeedbackLearn::SetCanUpdateMIDIoutput(bool flag) {
  FCanUpdateMIDIoutput = flag;
  // Enabling sends the present values at once, with data 2 off, so the controller shows the entry
  // before anything is changed.
  if (flag)
    edDataChange(edData);
}

// If data 1 stands above the new limit, the spin box lowers it and signals the change, so going to
// choice 2 with 127 also sends a message with 125.
void TfrmInputMidiFeedbackLearn::cbColorsChange() { edData1->setMaximum(FeedbackData1Limit(cbColors->currentIndex())); }

void TfrmInputMidiFeedbackLearn::edDataChange(QSpinBox *changed) {
  lbData->setText(MidiHex2(edData->value()));
  lbData1->setText(MidiHex2(edData1->value()));
  lbData2Off->setText(MidiHex2(edData2Off->value()));
  lbData2On->setText(MidiHex2(edData2On->value()));
  if (!FCanUpdateMIDIoutput)
    return;
  // Sender id 1 selects the first output, any other id the second. The chosen port may be absent,
  // and then only the labels follow.
  TMMMIDIOut *out = FMIDISenderId == 1 ? MIDIOutput1.get() : MIDIOutput2.get();
  if (!out)
    return;
  // Moving the "on" field previews the on state; a change to any other field previews the off
  // state. With off 0 and on 127, a new status is sent with data 2 at 0.
  const int data2 = changed == edData2On ? edData2On->value() : edData2Off->value();
  try {
    out->PutShort(edData->value(), edData1->value(), data2);
  } catch (...) {
    // A test message that fails is simply not seen on the controller.
  }
}

namespace {

// Runs the dialog over loaded values; true when OK closed it.
bool runFeedbackLearn(TfrmInputMidiFeedbackLearn &dialog) {
  // Called after the values are loaded, so the message sent on enabling carries the complete
  // entry.
  dialog.SetCanUpdateMIDIoutput(true);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace

// Edits the entry of one action code on the given shift layer. Without an entry the fields start
// at their minimums, 128 and three zeros. Cancel leaves the set unchanged, though previews have
// already gone out.
void FeedbackMIDILearn(TActionsList &pMIDIActionsList, const QString &pActionCode, bool pShift, int32_t MIDISenderId) {
  // Declared before the dialog, so it is destroyed after it: regular feedback stays off for the
  // dialog's whole life, and returns on every way out of the function.
  TMIDIFeedbackPause pause;
  TfrmInputMidiFeedbackLearn dialog;
  dialog.SetMIDISenderId(MIDISenderId);
  dialog.SetColorChoiceVisible(MIDIFeedbackColorTableCanUseColorTable(pActionCode));
  if (const TActionFeedback *e = pMIDIActionsList.ActionFeedbackList().FindByActionCode(pActionCode, pShift))
    dialog.SetValues(e->Data, e->Data1, e->Data2Off, e->Data2On, static_cast<int>(e->ColorTable));
  if (!runFeedbackLearn(dialog))
    return;
  // The max keeps an index of -1 from becoming a huge unsigned colour number.
  pMIDIActionsList.ActionFeedbackList().SetByActionCode(
      pActionCode, static_cast<uint16_t>(dialog.edData->value()), static_cast<uint16_t>(dialog.edData1->value()),
      static_cast<uint16_t>(dialog.edData2Off->value()), static_cast<uint16_t>(dialog.edData2On->value()), pShift,
      static_cast<uint32_t>(std::max(0, dialog.cbColors->currentIndex())));
}

void FeedbackMIDILearnControlFreeForm(IFreeFormMIDIFeedback &control, int32_t MIDISenderId) {
  TMIDIFeedbackPause pause;
  TfrmInputMidiFeedbackLearn dialog;
  dialog.SetMIDISenderId(MIDISenderId);
  // The colour choice is always offered here, as there is no action code to decide it by.
  dialog.SetColorChoiceVisible(true);
  dialog.SetValues(control.GetMIDIFeedbackData(), control.GetMIDIFeedbackData1(), control.GetMIDIFeedbackData2Off(),
                   control.GetMIDIFeedbackData2On(), control.GetMIDIFeedbackColorTable());
  if (!runFeedbackLearn(dialog))
    return;
  // The spin box ranges end at 255 and 127, so the casts to one byte lose nothing.
  control.SetMIDIFeedbackData(static_cast<uint8_t>(dialog.edData->value()));
  control.SetMIDIFeedbackData1(static_cast<uint8_t>(dialog.edData1->value()));
  control.SetMIDIFeedbackData2Off(static_cast<uint8_t>(dialog.edData2Off->value()));
  control.SetMIDIFeedbackData2On(static_cast<uint8_t>(dialog.edData2On->value()));
  control.SetMIDIFeedbackColorTable(std::max(0, dialog.cbColors->currentIndex()));
}
