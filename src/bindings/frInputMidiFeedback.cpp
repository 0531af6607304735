/*
 * Shows the feedback entries of one MIDI device as a list and writes each edit straight into the
 * binding set. Open stores the device, set, output and panel manager and fills the list; selecting
 * a row loads its entry into the edit fields, and a field change stores the entry again and
 * redraws the row. Updating is the shared guard that separates loading from editing: while it is
 * true, changes to the fields are not stored. The refresh delay and colour percentage are the
 * exception, as they are written only by Close. The test fields send messages to the output and
 * never touch the set.
 */
#include "bindings/frInputMidiFeedback.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>

#include "bindings/FreeFormMIDIFeedback.h"
#include "bindings/classAction.h"
#include "bindings/classMIDIFeedbackColorTable.h"
#include "bindings/classMMMIDIController.h"
#include "bindings/frBindingControls.h"
#include "bindings/frInputMidiFeedbackLearn.h"
#include "bindings/frMidiFeedbackColorTable.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sCheckBox.h"
#include "ui/sComboBox.h"
#include "ui/sEdit.h"
#include "ui/sListView.h"
#include "ui/sPanel.h"
#include "ui/DialogRoutines.h"

namespace {

// Function and type, followed by the four MIDI values in columns 2 to 5.
constexpr int kColumns = 6;
constexpr int kFeedbackCodeRole = Qt::UserRole;  // the row's code; empty for a free-form row

}  // namespace

TfrmInputMidiFeedback::TfrmInputMidiFeedback(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmInputMidiFeedback"));
  setWindowTitle(lMIDIFeedback);
  edFilter = new TsEdit(this);
  ckShift = new TsCheckBox(this);
  ckShift->setText(lShift);
  edRefreshAfterCommand = NewSpin(5, 200, this);
  edRefreshAfterCommand->setValue(5);
  edMIDIFeedbackInactiveColorPercent = NewSpin(0, 100, this);
  edMIDIFeedbackInactiveColorPercent->setValue(20);
  auto *top = new QHBoxLayout;
  top->addWidget(NewLabel(lFilterInShowSetup, this));
  top->addWidget(edFilter, 1);
  top->addWidget(ckShift);
  top->addWidget(NewLabel(lMIDIFeedbackRefreshAfterCommand, this));
  top->addWidget(edRefreshAfterCommand);
  top->addWidget(NewLabel(QStringLiteral("ms"), this));
  top->addWidget(NewLabel(llbMIDIFeedbackInactiveColorPercent, this));
  top->addWidget(edMIDIFeedbackInactiveColorPercent);

  lstFeedback = new TsListView(this);
  lstFeedback->setColumnCount(kColumns);
  lstFeedback->setRootIsDecorated(false);
  lstFeedback->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstFeedback->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstFeedback->setHeaderLabels({lFeedbackMIDIFunction, lFeedbackMIDIType, lFeedbackMIDICommand, lFeedbackMIDIData1,
                                lFeedbackMIDIData2Off, lFeedbackMIDIData2On});
  const int widths[kColumns] = {350, 100, 80, 80, 80, 80};
  for (int c = 0; c < kColumns; ++c)
    lstFeedback->setColumnWidth(c, widths[c]);

  pnlEdit = new TsPanel(this);
  auto *edit = new QGridLayout(pnlEdit);
  edit->addWidget(NewLabel(llbNoteData1Data2, pnlEdit), 0, 0, 1, 4);
  // Every change goes through valueChanged, whether typed by the user or made by loading a row;
  // the Updating flag tells the two apart.
  const auto field = [&](int col, QSpinBox *&spin, QLabel *&hex, int lo, int hi) {
    spin = NewSpin(lo, hi, pnlEdit);
    hex = NewLabel(QStringLiteral("00"), pnlEdit);
    edit->addWidget(spin, 1, col);
    edit->addWidget(hex, 2, col);
    QSpinBox *s = spin;
    QLabel *l = hex;
    connect(spin, &QSpinBox::valueChanged, this, [this, s, l] { valueChanged(s, l); });
  };
  field(0, edData, lbData, 128, 255);
  field(1, edData1, lbData1, 0, 127);
  field(2, edData2Off, lbData2Off, 0, 127);
  field(3, edData2On, lbData2On, 0, 127);
  lbColors = NewLabel(lSelectMIDIColorTable, pnlEdit);
  cbColors = new TsComboBox(pnlEdit);
  // The items are added before the signal is connected, so filling the box does not run
  // cbColorsChange.
  cbColors->addItems(ListTextToLines(lSelectMIDIColorTableItems));
  lbColors->hide();
  cbColors->hide();
  connect(cbColors, &QComboBox::currentIndexChanged, this, [this] { cbColorsChange(); });
  btClearMidiValues = NewCommandButton(lClearMidiValues, pnlEdit);
  btClearMidiValues->setEnabled(false);
  btColorTable = NewCommandButton(lMIDIColorTable, pnlEdit);
  edit->addWidget(lbColors, 3, 0);
  edit->addWidget(cbColors, 3, 1, 1, 2);
  edit->addWidget(btColorTable, 3, 3);
  edit->addWidget(btClearMidiValues, 4, 0, 1, 2);
  // Both panels stay hidden until a row is selected; lstFeedbackSelectItem then shows one of them.
  pnlEdit->hide();
  pnlFreeForm = new TsPanel(this);
  (new QVBoxLayout(pnlFreeForm))->addWidget(NewLabel(lEditInFreeFormWindow, pnlFreeForm));
  pnlFreeForm->hide();

  auto *test = new QGridLayout;
  test->addWidget(NewLabel(llbTestNoteData1Data2, this), 0, 0, 1, 3);
  edTestData = NewSpin(128, 255, this);
  edTestData->setValue(144);
  edTestData1 = NewSpin(0, 127, this);
  edTestData2 = NewSpin(0, 127, this);
  lbTestData = NewLabel(QStringLiteral("80"), this);
  lbTestData1 = NewLabel(QStringLiteral("00"), this);
  lbTestData2 = NewLabel(QStringLiteral("00"), this);
  int col = 0;
  // Changing one test field sends all three values, so the three spin boxes share one slot.
  for (auto [spin, label] : {std::pair{edTestData, lbTestData}, std::pair{edTestData1, lbTestData1},
                             std::pair{edTestData2, lbTestData2}}) {
    test->addWidget(spin, 1, col);
    test->addWidget(label, 2, col++);
    connect(spin, &QSpinBox::valueChanged, this, [this] { edTestDataChange(); });
  }
  test->addWidget(NewLabel(kMIDIStatusNote, this), 3, 0, 1, 3);

  btClearList = NewCommandButton(lClearMidiList, this);
  btOk = NewCommandButton(lOk, this);
  btOk->setDefault(true);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(btClearList);
  buttons->addStretch();
  buttons->addWidget(btOk);

  auto *main = new QVBoxLayout(this);
  main->addLayout(top);
  main->addWidget(lstFeedback, 1);
  main->addWidget(pnlEdit);
  main->addWidget(pnlFreeForm);
  main->addLayout(test);
  main->addLayout(buttons);

  connect(edFilter, &QLineEdit::textChanged, this, [this] { RefreshFeedbackList(); });
  // The layer is switched in the set itself, because showEntry and SetMidiValues read it from
  // there. The clicked signal fires only for user action, so the setChecked call in Open does not
  // write back.
  connect(ckShift, &QCheckBox::clicked, this, [this](bool on) {
    if (FActionsList)
      FActionsList->SetShiftActive(on);
    RefreshFeedbackList();
  });
  connect(lstFeedback, &QTreeWidget::itemSelectionChanged, this, [this] { lstFeedbackSelectItem(); });
  connect(btClearMidiValues, &QPushButton::clicked, this, [this] {
    QTreeWidgetItem *row = lstFeedback->currentItem();
    const QString code = selectedCode();
    if (!FActionsList || !row || code.isEmpty())
      return;  // a free-form row's feedback belongs to its panel control
    // Removes the entry of the current layer only; showEntry then finds none and blanks the four
    // value cells.
    FActionsList->ActionFeedbackList().RemoveByActionCode(code, FActionsList->ShiftActive());
    showEntry(row);
  });
  connect(btClearList, &QPushButton::clicked, this, [this] {
    if (FActionsList)
      FActionsList->ActionFeedbackList().Clear();
    // The free-form rows come from the panel manager, not from the set, so they have to be cleared
    // there, for this device.
    if (FFreeFormManager)
      FFreeFormManager->RemoveAllFeedbackMidi(FMidiId);
    RefreshFeedbackList();
  });
  connect(btColorTable, &QPushButton::clicked, this, [this] {
    if (!FActionsList)
      return;
    TfrmMidiFeedbackColorTable window(this);
    // Each device has its own colour table: id 1 takes the first, any other id the second.
    window.Edit(FMidiId == 1 ? FActionsList->MIDIFeedbackColorTable1() : FActionsList->MIDIFeedbackColorTable2());
  });
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
}

// The four members must be set before the list is filled, since the refresh reads the device id,
// the set and its shift layer. The pointers are kept after the call, so the objects must live as
// long as the window is used.
void TfrmInputMidiFeedback::Open(int32_t MidiId, TActionsList &ActionsList, TMMMIDIOut *MidiOutput,
                                 IFreeFormMIDIFeedbackManager &FreeFormManager) {
  FMidiId = MidiId;
  FActionsList = &ActionsList;
  FMidiOutput = MidiOutput;
  FFreeFormManager = &FreeFormManager;
  ckShift->setChecked(ActionsList.ShiftActive());
  RefreshFeedbackList();
  edRefreshAfterCommand->setValue(ActionsList.MIDIFeedbackRefreshAfterCommand());
  edMIDIFeedbackInactiveColorPercent->setValue(ActionsList.MIDIFeedbackInactiveColorPercent());
}

// Does nothing if Open was never called.
void TfrmInputMidiFeedback::Close() {
  if (!FActionsList)
    return;
  FActionsList->SetMIDIFeedbackRefreshAfterCommand(edRefreshAfterCommand->value());
  FActionsList->SetMIDIFeedbackInactiveColorPercent(edMIDIFeedbackInactiveColorPercent->value());
}

void TfrmInputMidiFeedback::Edit(int32_t MidiId, TActionsList &ActionsList, TMMMIDIOut *MidiOutput,
                                 IFreeFormMIDIFeedbackManager &FreeFormManager) {
  Open(MidiId, ActionsList, MidiOutput, FreeFormManager);
  // The result of the modal run is ignored on purpose of the flow: Close runs after either way of
  // leaving the window.
  exec();
  Close();
}

// The current row may be unselected, so both are checked. An empty result means no row or a
// free-form row, and callers treat the two alike.
QString TfrmInputMidiFeedback::selectedCode() const {
  const QTreeWidgetItem *row = lstFeedback->currentItem();
  return row && row->isSelected() ? row->data(0, kFeedbackCodeRole).toString() : QString();
}

// Redraws the value cells from the set's entry for the row's code on the current shift layer. The
// four values fill columns 2 to 5; without an entry the cells are emptied, which differs from an
// entry whose values are 0.
void TfrmInputMidiFeedback::showEntry(QTreeWidgetItem *row) const {
  const QString code = row->data(0, kFeedbackCodeRole).toString();
  const TActionFeedback *e =
      FActionsList ? FActionsList->ActionFeedbackList().FindByActionCode(code, FActionsList->ShiftActive()) : nullptr;
  const int values[4] = {e ? e->Data : 0, e ? e->Data1 : 0, e ? e->Data2Off : 0, e ? e->Data2On : 0};
  for (int c = 0; c < 4; ++c)
    row->setText(c + 2, e ? MidiDataToString(values[c]) : QString());
}

void TfrmInputMidiFeedback::RefreshFeedbackList() {
  // Remembered as a position, not as a code: after a filter change the same row number may hold
  // another function.
  const int selected = lstFeedback->currentItem() ? lstFeedback->indexOfTopLevelItem(lstFeedback->currentItem()) : -1;
  lstFeedback->setUpdatesEnabled(false);
  Updating = true;
  lstFeedback->clear();
  QStringList lines = ListTextToLines(lActionsFeedback);
  // The manager works on the same list as the catalogue lines, so one loop and one filter serve
  // both kinds.
  if (FFreeFormManager)
    FFreeFormManager->FillMidiFeedbackList(FMidiId, lines);
  const QString filter = edFilter->text().toUpper();
  for (const QString &line : lines) {
    // The filter is compared, ignoring case, with the whole raw line, so it can also match parts
    // that are not shown in a column.
    if (!filter.isEmpty() && !line.toUpper().contains(filter))
      continue;
    auto *row = new QTreeWidgetItem;
    // A leading asterisk marks a free-form line with fields split by '|'. For example
    // "*A|90|10|00|7F" puts "*A" in column 0 and the values in columns 2 to 5; column 1 stays
    // empty. Missing fields give empty cells, and no code is stored, which is what marks the row
    // as free-form later.
    if (line.startsWith(u'*')) {
      const QStringList fields = line.split(u'|');
      row->setText(0, fields.value(0));
      for (int c = 1; c < 5; ++c)
        row->setText(c + 1, fields.value(c));
    } else {
      TActionFeedbackLine parsed;
      if (!ActionParseFeedbackLine(line, parsed)) {
        // The row is not yet owned by the list, so it must be deleted here.
        delete row;
        continue;
      }
      row->setText(0, parsed.caption);
      row->setText(1, parsed.categoryName);
      row->setData(0, kFeedbackCodeRole, parsed.code);
      showEntry(row);
    }
    for (int c = 2; c < kColumns; ++c)
      row->setTextAlignment(c, Qt::AlignCenter);
    lstFeedback->addTopLevelItem(row);
  }
  Updating = false;
  lstFeedback->setUpdatesEnabled(true);
  if (selected >= 0 && selected < lstFeedback->topLevelItemCount())
    lstFeedback->setCurrentItem(lstFeedback->topLevelItem(selected));
  else
    lstFeedbackSelectItem();
}

// Choice 0 uses the off and on values, choice 1 the editable colour table with its button, and the
// higher choices need neither.
void TfrmInputMidiFeedback::updateEditVisibility() {
  const int choice = cbColors->currentIndex();
  btColorTable->setVisible(choice == 1);
  for (QWidget *w : std::initializer_list<QWidget *>{edData2Off, edData2On, lbData2Off, lbData2On})
    w->setVisible(choice == 0);
}

void TfrmInputMidiFeedback::lstFeedbackSelectItem() {
  QTreeWidgetItem *row = lstFeedback->currentItem();
  const bool selected = row && row->isSelected();
  btClearMidiValues->setEnabled(selected);
  pnlEdit->hide();
  pnlFreeForm->hide();
  if (!selected)
    return;
  // Without the guard, the first setValue below would store the new row's entry mixed with values
  // left from the previous row.
  Updating = true;
  const QString code = row->data(0, kFeedbackCodeRole).toString();
  if (!code.isEmpty()) {
    pnlEdit->show();
    // Reset first, so a row without an entry does not inherit the previous row's choice. It also
    // lifts the data 1 limit back to 127 before the value is loaded.
    cbColors->setCurrentIndex(0);
    const bool colours = MIDIFeedbackColorTableCanUseColorTable(code);
    cbColors->setVisible(colours);
    lbColors->setVisible(colours);
    if (const TActionFeedback *e = FActionsList->ActionFeedbackList().FindByActionCode(code, FActionsList->ShiftActive())) {
      // A stored number of 8 or more falls back to choice 0. The choice is set before data 1
      // because it decides the limit that value is held to.
      cbColors->setCurrentIndex(e->ColorTable < 8 ? static_cast<int>(e->ColorTable) : 0);
      edData->setValue(e->Data);
      edData1->setValue(e->Data1);
      edData2Off->setValue(e->Data2Off);
      edData2On->setValue(e->Data2On);
    }
    updateEditVisibility();
  } else {
    pnlFreeForm->show();
  }
  Updating = false;
}

// The hex label follows in every case; storing is left to SetMidiValues, which declines while a
// row is loading.
void TfrmInputMidiFeedback::valueChanged(QSpinBox *edit, QLabel *label) {
  label->setText(MidiHex2(edit->value()));
  SetMidiValues();
}

void TfrmInputMidiFeedback::SetMidiValues() {
  const QString code = selectedCode();
  if (Updating || !FActionsList || code.isEmpty())
    return;
  // All four values and the colour choice are stored together, on the current layer. The max turns
  // the combo box's "no selection" index of -1 into 0 before the unsigned cast.
  FActionsList->ActionFeedbackList().SetByActionCode(
      code, static_cast<uint16_t>(edData->value()), static_cast<uint16_t>(edData1->value()),
      static_cast<uint16_t>(edData2Off->value()), static_cast<uint16_t>(edData2On->value()), FActionsList->ShiftActive(),
      static_cast<uint32_t>(std::max(0, cbColors->currentIndex())));
  showEntry(lstFeedback->currentItem());
}

void TfrmInputMidiFeedback::cbColorsChange() {
  // Runs even while loading. If the previous row had choice 3 (limit 125) and the new one has
  // choice 0 with data 1 at 127, the limit must rise first or the value would be cut to 125.
  edData1->setMaximum(FeedbackData1Limit(cbColors->currentIndex()));
  if (Updating)
    return;
  // Needed even when the limit cuts nothing, since the choice itself is part of the entry.
  SetMidiValues();
  updateEditVisibility();
}

void TfrmInputMidiFeedback::edTestDataChange() {
  lbTestData->setText(MidiHex2(edTestData->value()));
  lbTestData1->setText(MidiHex2(edTestData1->value()));
  lbTestData2->setText(MidiHex2(edTestData2->value()));
  // Without an output only the hex labels change.
  if (!FMidiOutput)
    return;
  try {
    FMidiOutput->PutShort(edTestData->value(), edTestData1->value(), edTestData2->value());
  } catch (...) {
    // A test message that fails is simply not seen on the controller.
  }
}
