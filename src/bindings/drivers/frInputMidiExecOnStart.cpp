/*
 * Edits the MIDI start text of one output in a modal window. The constructor fills the text field
 * from the setting chosen by the device index and reads the preset folder once. From then on the
 * field is the only working copy: a preset replaces it, the test button sends it, and OK writes it
 * back to the setting. No code here writes the setting before OK, so Cancel drops the edits.
 */
#include "bindings/drivers/frInputMidiExecOnStart.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "bindings/drivers/MIDIStartCommands.h"
#include "bindings/frBindingControls.h"
#include "model/DMXPublic.h"
#include "platform/MessageHooks.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/DialogRoutines.h"

namespace {
// A preset larger than this is not a start text anyone wrote: it is left unread.
constexpr qint64 kMaxPresetBytes = 1 << 20;

QString presetFolder() { return QDir(wpBaseDir).filePath(QStringLiteral("midiinit")); }
}  // namespace

TfrmInputMidiExecOnStart::TfrmInputMidiExecOnStart(int deviceIndex, TMMMIDIOut *output, QWidget *parent)
    : QDialog(parent), FDeviceIndex(deviceIndex), FOutput(output) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmInputMidiExecOnStart"));
  setWindowTitle(lExecOnStar);
  auto *layout = new QVBoxLayout(this);
  lbHelp = NewLabel(lExecOnStarHelp, this);
  lbHelp->setWordWrap(true);
  layout->addWidget(lbHelp);
  memCommands = new QPlainTextEdit(this);
  memCommands->setObjectName(QStringLiteral("memCommands"));
  // btOkClick picks the setting with the same index test; if the two differed, OK would store one
  // device's text as the other's.
  memCommands->setPlainText(deviceIndex == 0 ? wpMIDIExecOnStart1 : wpMIDIExecOnStart2);
  layout->addWidget(memCommands);

  auto *row = new QHBoxLayout;
  btTest = NewCommandButton(lTest, this);
  btTest->setObjectName(QStringLiteral("btTest"));
  btTest->setEnabled(output != nullptr);
  connect(btTest, &QPushButton::clicked, this, [this] { btTestClick(); });
  btPresets = NewCommandButton(lPresets, this);
  btPresets->setObjectName(QStringLiteral("btPresets"));
  mnuPresets = new QMenu(this);
  const QDir folder(presetFolder());
  FPresets = folder.entryList(QDir::Files, QDir::Name);
  for (const QString &name : FPresets) {
    QAction *item = mnuPresets->addAction(name);
    // The name is captured by value, because the loop variable is gone by the time the entry is
    // triggered.
    connect(item, &QAction::triggered, this, [this, name] { LoadPreset(name); });
  }
  connect(btPresets, &QPushButton::clicked, this,
          [this] { mnuPresets->popup(btPresets->mapToGlobal(QPoint(0, btPresets->height()))); });
  row->addWidget(btTest);
  row->addWidget(btPresets);
  row->addStretch();
  layout->addLayout(row);

  layout->addLayout(NewOkCancelRow(this, btOk, btCancel));
  btOk->setObjectName(QStringLiteral("btOk"));
  // NewOkCancelRow has already tied OK to accept. That link is cut so that btOkClick can store the
  // text first and then accept by itself.
  disconnect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btOk, &QPushButton::clicked, this, [this] { btOkClick(); });
}

void TfrmInputMidiExecOnStart::btTestClick() {
  if (!FOutput)
    return;
  if (!MidiExecuteCommandOnStart(memCommands->toPlainText(), FOutput))
    pErr(lExecOnStarError);
}

void TfrmInputMidiExecOnStart::LoadPreset(const QString &name) {
  QFile file(QDir(presetFolder()).filePath(name));
  // A file of exactly 1048576 bytes still passes. A missing file has size 0 and is turned away by
  // open instead.
  if (file.size() > kMaxPresetBytes || !file.open(QIODevice::ReadOnly))
    return;
  memCommands->setPlainText(QString::fromUtf8(file.readAll()));
}

void TfrmInputMidiExecOnStart::btOkClick() {
  (FDeviceIndex == 0 ? wpMIDIExecOnStart1 : wpMIDIExecOnStart2) = memCommands->toPlainText();
  accept();
}

bool TfrmInputMidiExecOnStart::Edit(int deviceIndex, TMMMIDIOut *output, QWidget *parent) {
  TfrmInputMidiExecOnStart window(deviceIndex, output, parent);
  return window.exec() == QDialog::Accepted;
}
