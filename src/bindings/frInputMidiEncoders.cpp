/*
 * Lets the user edit a table of encoders: the fields describe one encoder, Add hands them to the
 * table, and the list mirrors what the table holds. The table is the only store, so each button
 * that changes it calls RefreshList afterwards. The two learn buttons run the shared learn dialog
 * and copy the message it caught into the fields; nothing reaches the table until Add is pressed.
 */
#include "bindings/frInputMidiEncoders.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "bindings/classMIDIEncoders.h"
#include "bindings/classMMMIDIController.h"
#include "bindings/frBindingControls.h"
#include "bindings/frInputMidiFeedbackLearn.h"
#include "bindings/frInputMidiLearn.h"
#include "ui/language.h"
#include "ui/sCheckBox.h"
#include "platform/MessageHooks.h"
#include "ui/sListView.h"
#include "ui/DialogRoutines.h"

// Both the table and the learn dialog are kept by reference, so they must outlive this window.
TfrmInputMidiEncoders::TfrmInputMidiEncoders(TMIDIEncoders &encoders, TfrmInputMidiLearn &learnDialog, QWidget *parent)
    : QDialog(parent), FEncoders(encoders), FLearn(learnDialog) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmInputMidiEncoders"));
  setWindowTitle(lMIDIEncoders);
  auto *grid = new QGridLayout;
  grid->addWidget(NewLabel(lEncodersMIDINoteData1Data2, this), 0, 0, 1, 4);
  // Builds one column: spin box above, two-digit hex label below. The slot captures copies of the
  // two pointers, because the reference parameters are gone once the lambda returns.
  const auto field = [&](int col, QSpinBox *&spin, QLabel *&hex, int lo, int hi, int value) {
    spin = NewSpin(lo, hi, this);
    spin->setValue(value);
    hex = NewLabel(MidiHex2(value), this);
    grid->addWidget(spin, 1, col);
    grid->addWidget(hex, 2, col);
    QSpinBox *s = spin;
    QLabel *l = hex;
    connect(spin, &QSpinBox::valueChanged, this, [s, l] { l->setText(MidiHex2(s->value())); });
  };
  // A MIDI status byte has its top bit set, hence 128 to 255, while data bytes stop at 127. The
  // start value 176 is shown as B0.
  field(0, edData, lbData, 128, 255, 176);
  field(1, edData1, lbData1, 0, 127, 0);
  field(2, edData2Dec, lbData2Dec, 0, 127, 0);
  field(3, edData2Inc, lbData2Inc, 0, 127, 0);
  btLearnDec = NewCommandButton(lMIDI, this);
  btLearnInc = NewCommandButton(lMIDI, this);
  grid->addWidget(btLearnDec, 3, 2);
  grid->addWidget(btLearnInc, 3, 3);
  ckProportional = new TsCheckBox(this);
  ckProportional->setText(lEncodersMIDIData2Proportional);
  btAdd = NewCommandButton(lAdd, this);
  btRemove = NewCommandButton(lRemove, this);
  btRemoveAll = NewCommandButton(lRemoveAll, this);
  btOk = NewCommandButton(lOk, this);
  lstEncoders = new TsListView(this);
  lstEncoders->setRootIsDecorated(false);
  lstEncoders->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstEncoders->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstEncoders->setHeaderLabels({lEncodersMIDICommand, lEncodersMIDIData1, lEncodersMIDIData2Dec, lEncodersMIDIData2inc});
  auto *buttons = new QHBoxLayout;
  for (QPushButton *b : {btAdd, btRemove, btRemoveAll})
    buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(btOk);
  auto *main = new QVBoxLayout(this);
  main->addLayout(grid);
  main->addWidget(ckProportional);
  main->addWidget(lstEncoders, 1);
  main->addLayout(buttons);

  connect(btLearnDec, &QPushButton::clicked, this, [this] { learn(edData2Dec); });
  connect(btLearnInc, &QPushButton::clicked, this, [this] { learn(edData2Inc); });
  connect(btAdd, &QPushButton::clicked, this, [this] { Add(); });
  connect(btRemove, &QPushButton::clicked, this, [this] {
    if (QTreeWidgetItem *row = lstEncoders->currentItem()) {
      // The row number serves as the table index, which holds because RefreshList adds rows in
      // table order. The list must be rebuilt after a delete so that later rows match their new
      // indexes.
      FEncoders.DeleteEncoder(lstEncoders->indexOfTopLevelItem(row));
      RefreshList();
    }
  });
  connect(btRemoveAll, &QPushButton::clicked, this, [this] {
    FEncoders.Clear();
    RefreshList();
  });
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  RefreshList();
}

// Clearing first keeps a message from an earlier run from counting as learned. Status and data 1
// are shared by both buttons, so the second learn overwrites what the first put there; only data 2
// goes to the field passed in.
void TfrmInputMidiEncoders::learn(QSpinBox *data2) {
  FLearn.Clear();
  if (FLearn.exec() != QDialog::Accepted || !FLearn.Learned())
    return;
  edData->setValue(FLearn.LastMidiMessage);
  edData1->setValue(FLearn.LastData1);
  data2->setValue(FLearn.LastData2);
}

bool TfrmInputMidiEncoders::Add() {
  // A refusal leaves the list and the fields as they are, so the user can correct the values and
  // try again.
  if (!FEncoders.AddEncoder(static_cast<uint16_t>(edData->value()), static_cast<uint16_t>(edData1->value()),
                            static_cast<uint16_t>(edData2Dec->value()), static_cast<uint16_t>(edData2Inc->value()),
                            ckProportional->isChecked())) {
    pErr(lEncodersMIDIAddError);
    return false;
  }
  RefreshList();
  return true;
}

void TfrmInputMidiEncoders::RefreshList() {
  // Taken before the clear, which destroys the items.
  const int selected = lstEncoders->currentItem() ? lstEncoders->indexOfTopLevelItem(lstEncoders->currentItem()) : -1;
  lstEncoders->clear();
  for (int i = 0; i < FEncoders.Count(); ++i) {
    const TMIDIEncoder &e = FEncoders.Item(i);
    const QString prop = QStringLiteral("prop");
    // A proportional encoder shows "prop" in both step columns in place of its step values.
    lstEncoders->addTopLevelItem(new QTreeWidgetItem(
        QStringList{MidiDataToString(e.Data), MidiDataToString(e.Data1),
                    e.Proportional ? prop : MidiDataToString(e.Data2Dec), e.Proportional ? prop : MidiDataToString(e.Data2Inc)}));
  }
  // Selection returns by position: deleting row 1 of 3 selects the row that moved up to 1, while
  // deleting row 2 leaves index 2 beyond the two remaining rows and selects nothing.
  if (selected >= 0 && selected < lstEncoders->topLevelItemCount())
    lstEncoders->setCurrentItem(lstEncoders->topLevelItem(selected));
}
