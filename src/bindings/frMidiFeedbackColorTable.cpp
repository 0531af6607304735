/*
 * Edits the on and off values of a feedback colour table in a grid with one row per colour. Load
 * keeps a copy of the table as it was, and Store compares the fields with that copy to tell
 * changed ones from untouched ones. Load therefore has to run before Store, the order that Edit
 * follows.
 */
#include "bindings/frMidiFeedbackColorTable.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "bindings/frBindingControls.h"
#include "ui/language.h"
#include "ui/DialogRoutines.h"

namespace {

// The swatches in colour-index order: white, red, green, blue, yellow, aqua, fuchsia, orange,
// black (inactive).
const char *const kSwatches[MIDI_FEEDBACK_COLOR_COUNT] = {"#ffffff", "#ff0000", "#00ff00", "#0000ff", "#ffff00",
                                                          "#00ffff", "#ff00ff", "#ff8000", "#000000"};

}  // namespace

TfrmMidiFeedbackColorTable::TfrmMidiFeedbackColorTable(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmMidiFeedbackColorTable"));
  setWindowTitle(lMIDIColorTable);
  auto *grid = new QGridLayout;
  grid->addWidget(NewLabel(lMIDIColorTableOn, this), 0, 1);
  grid->addWidget(NewLabel(lMIDIColorTableOff, this), 0, 2);
  // The index i links swatch, edits and table entry, so kSwatches must keep the order of the
  // table. Row 0 holds the headings, hence i + 1.
  for (int i = 0; i < MIDI_FEEDBACK_COLOR_COUNT; ++i) {
    auto *swatch = NewLabel(QString(), this);
    swatch->setFixedSize(24, 16);
    swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(QLatin1String(kSwatches[i])));
    const size_t k = static_cast<size_t>(i);
    edOn[k] = NewSpin(0, 127, this);
    edOff[k] = NewSpin(0, 127, this);
    grid->addWidget(swatch, i + 1, 0);
    grid->addWidget(edOn[k], i + 1, 1);
    grid->addWidget(edOff[k], i + 1, 2);
  }
  btOk = NewCommandButton(lOk, this);
  btOk->setDefault(true);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  auto *main = new QVBoxLayout(this);
  main->addLayout(grid);
  main->addWidget(btOk, 0, Qt::AlignRight);
}

void TfrmMidiFeedbackColorTable::Load(const TMIDIFeedbackColorTable &table) {
  FLoaded = table;
  for (size_t i = 0; i < MIDI_FEEDBACK_COLOR_COUNT; ++i) {
    edOn[i]->setValue(table.midiDataOn[i]);
    edOff[i]->setValue(table.midiDataOff[i]);
  }
}

void TfrmMidiFeedbackColorTable::Store(TMIDIFeedbackColorTable &table) const {
  // Example: a stored 200 shows as 127. Left alone, it goes back as 200; with 100 typed over it,
  // 100 is stored.
  const auto store = [](const QSpinBox *edit, uint8_t loaded, uint8_t &value) {
    // A field that still shows what was loaded (limited to its range) keeps the stored value.
    if (edit->value() != std::min<int>(loaded, edit->maximum()))
      value = static_cast<uint8_t>(edit->value());
    else
      value = loaded;
  };
  for (size_t i = 0; i < MIDI_FEEDBACK_COLOR_COUNT; ++i) {
    store(edOn[i], FLoaded.midiDataOn[i], table.midiDataOn[i]);
    store(edOff[i], FLoaded.midiDataOff[i], table.midiDataOff[i]);
  }
}

void TfrmMidiFeedbackColorTable::Edit(TMIDIFeedbackColorTable &table) {
  Load(table);
  exec();
  Store(table);
}
