/*
 * Edits two sets of MIDI bindings, one per tab, together with the ports and options that belong to
 * each. Open stores the two action lists and loads the current tab, which also opens the ports;
 * closing the window releases them. Edits go straight into the lists and the global settings, so
 * there is nothing to undo on closing. The rows hold only text: the selected binding or action is
 * found again by parsing its cells, so cells and data must stay in step. Incoming messages feed
 * the learn window while one is registered, move the selection in the binding list and are passed
 * on to the output.
 */
#include "bindings/frInputMidi.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QVBoxLayout>

#include "ui/ActionsMenu.h"
#include "bindings/classAction.h"
#include "bindings/classMMMIDIController.h"
#include "bindings/drivers/MIDIStartCommands.h"
#include "bindings/drivers/frInputMidiExecOnStart.h"
#include "bindings/frBindingControls.h"
#include "bindings/frInputMIDIOpenDialog.h"
#include "bindings/frInputMidiEncoders.h"
#include "bindings/frInputMidiFeedback.h"
#include "bindings/frInputMidiLearn.h"
#include "engine/ShowDefinition.h"
#include "model/DMXPublic.h"
#include "model/DMXPublicGui.h"
#include "platform/MessageHooks.h"
#include "ui/ButtonLooks.h"
#include "ui/FileFilters.h"
#include "ui/TextOr.h"
#include "ui/language.h"
#include "ui/ScreenDPI.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sCheckBox.h"
#include "ui/sComboBox.h"
#include "ui/sDialogs.h"
#include "ui/DialogRoutines.h"

Q_LOGGING_CATEGORY(lcInputMidi, "veltrano.midi.window")

namespace {


// Keeps the low byte and pads to two upper-case digits, so 9 gives "09" and 0x190 gives "90". Rows
// are matched by comparing these strings, so cells and search keys must both be made here.
QString hex2(int v) { return QStringLiteral("%1").arg(v & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); }

// Two hexadecimal digits of a list cell; 0 for anything else.
int hextobyte(const QString &text) {
  bool ok = false;
  const int v = text.toInt(&ok, 16);
  return ok ? (v & 0xFF) : 0;
}

// Destination channels count universes from 0 and channels from 1; 0 is "no channel".
int universeOf(int destination) { return destination == 0 ? 0 : (destination - 1) / 512; }
// Destination 512 is universe 0, channel 512, and 513 is universe 1, channel 1; subtracting 1
// first is what keeps channel 512 in its own universe.
int channelOf(int destination) { return destination == 0 ? 0 : (destination - 1) % 512 + 1; }

}  // namespace

// Shared by all instances of the window and read in RefreshMIDICombos, so a new value takes effect
// with the next call of that method.
uint8_t TfrmInputMidi::APCFixMode = 0x41;

// Pointers to the global settings of one tab: a write through them changes the setting at once,
// and the same code serves both tabs.
struct TfrmInputMidi::TDeviceSettings {
  int32_t *input, *output;
  bool *thru, *sendNoteOn, *feedback, *copyGC01, *noteOnWithZero;
};

// The controller is optional; with null the window uses the one from MMMIDIController(). The
// constructor opens no port, that waits for Open.
TfrmInputMidi::TfrmInputMidi(QWidget *parent, TMMMIDIController *controller)
    : QDialog(parent), FController(controller ? *controller : MMMIDIController()) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmInputMidi"));
  setWindowTitle(lbInputMIDI);
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinMaxButtonsHint);
  setSizeGripEnabled(true);
  setMinimumSize(680, 575);
  resize(677, 669);

  lbAlert = NewLabel(lMIDIActionTimecodeAlert, this);
  lbAlert->setObjectName(QStringLiteral("lbAlert"));
  lbAlert->setAlignment(Qt::AlignCenter);
  lbAlert->setWordWrap(true);
  lbAlert->setAutoFillBackground(true);
  lbAlert->setStyleSheet(QStringLiteral("background-color: red;"));
  lbAlert->hide();

  tabMIDI = new TsTabControl(this);
  tabMIDI->setObjectName(QStringLiteral("tabMIDI"));
  tabMIDI->addTab(QStringLiteral("MIDI 1"));
  tabMIDI->addTab(QStringLiteral("MIDI 2"));

  const auto newList = [this](const char *name, const QStringList &headers) {
    auto *list = new TsListView(this);
    list->setObjectName(QLatin1String(name));
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHeaderLabels(headers);
    list->setSortingEnabled(true);
    list->sortByColumn(0, Qt::AscendingOrder);
    return list;
  };
  const auto check = [this](const char *name, const QString &text) {
    auto *box = new TsCheckBox(this);
    box->setObjectName(QLatin1String(name));
    box->setText(text);
    return box;
  };
  const auto button = [this](const char *name, const QString &text) {
    auto *b = new TsBitBtn(this);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    return b;
  };

  // The bindings and their actions.
  auto *groupPatch = new QGroupBox(this);
  groupPatch->setObjectName(QStringLiteral("groupPatch"));
  lstMidi = newList("lstMidi", {lMIDICommand, lMIDICommandDescription, lMIDIData1, lMIDIData2});
  btnAddMidi = button("btnAddMidi", lAdd);
  btnRemoveMidi = button("btnRemoveMidi", lRemove);
  btRemoveAll = button("btRemoveAll", lRemoveAll);
  ckShift = check("ckShift", lShift);
  lstAction = newList("lstAction", {lbActions, lUniverse, lChannel, lValue});
  btAddAction = button("btAddAction", lAdd);
  btRemoveAction = button("btRemoveAction", lRemove);
  btRemoveAction->setEnabled(false);
  lbUniverse = NewLabel(lUniverse, this);
  lbChannel = NewLabel(lDestinationChannel, this);
  // Together with the channel's 1..512 this bounds a destination to 47 * 512 + 512 = 24576, which
  // fits the 16 bits it is stored in.
  edUniverse = NewSpin(0, 47, this);
  edUniverse->setObjectName(QStringLiteral("edUniverse"));
  edChannel = NewSpin(1, 512, this);
  edChannel->setObjectName(QStringLiteral("edChannel"));
  edFixedValue = NewSpin(0, 255, this);
  edFixedValue->setObjectName(QStringLiteral("edFixedValue"));
  ckFixed = check("ckFixed", lUseFixedValue);
  ckChangeToMaxValue = check("ckChangeToMaxValue", lChangeToMaxValue);
  ckNoFeedback = check("ckNoFeedback", lNoFeedback);
  for (QWidget *w : std::initializer_list<QWidget *>{lbUniverse, lbChannel, ckFixed, ckChangeToMaxValue, ckNoFeedback})
    w->setEnabled(false);

  auto *patch = new QGridLayout(groupPatch);
  auto *midiButtons = new QHBoxLayout;
  for (QWidget *w : std::initializer_list<QWidget *>{btnAddMidi, btnRemoveMidi, btRemoveAll, ckShift})
    midiButtons->addWidget(w);
  midiButtons->addStretch();
  patch->addWidget(NewLabel(lMIDICommand, this), 0, 0);
  patch->addWidget(lstMidi, 1, 0);
  patch->addLayout(midiButtons, 2, 0);
  patch->addWidget(NewLabel(lbActions, this), 0, 1);
  patch->addWidget(lstAction, 1, 1);
  auto *actionButtons = new QHBoxLayout;
  actionButtons->addWidget(btAddAction);
  actionButtons->addWidget(btRemoveAction);
  actionButtons->addStretch();
  patch->addLayout(actionButtons, 2, 1);
  auto *editors = new QGridLayout;
  editors->addWidget(lbUniverse, 0, 0);
  editors->addWidget(edUniverse, 0, 1);
  editors->addWidget(lbChannel, 1, 0);
  editors->addWidget(edChannel, 1, 1);
  editors->addWidget(ckFixed, 2, 0);
  editors->addWidget(edFixedValue, 2, 1);
  editors->addWidget(ckChangeToMaxValue, 3, 0, 1, 2);
  editors->addWidget(ckNoFeedback, 4, 0, 1, 2);
  patch->addLayout(editors, 3, 1);

  // The device and its options.
  auto *midiGroupBox = new QGroupBox(this);
  midiGroupBox->setObjectName(QStringLiteral("midiGroupBox"));
  cbInput = new TsComboBox(this);
  cbInput->setObjectName(QStringLiteral("cbInput"));
  cbOutput = new TsComboBox(this);
  cbOutput->setObjectName(QStringLiteral("cbOutput"));
  ckMIDIThru = check("ckMIDIThru", lMIDIThru);
  ckMIDIScene = check("ckMIDIScene", lMIDISendNoteOn);
  ckFeedbackActive = check("ckFeedbackActive", lMIDIFeedbackActive);
  btFeedback = button("btFeedback", lMIDIFeedback);
  ckCopyMIDIToScene = check("ckCopyMIDIToScene", lCopyGC01ToScene);
  ckNoteOnWithZero = check("ckNoteOnWithZero", lNoteOnWithZero);
  btExecOnStar = button("btExecOnStar", lExecOnStar);
  auto *device = new QGridLayout(midiGroupBox);
  device->addWidget(NewLabel(lInput, this), 0, 0);
  device->addWidget(cbInput, 0, 1);
  device->addWidget(NewLabel(lOutput, this), 1, 0);
  device->addWidget(cbOutput, 1, 1);
  device->addWidget(ckMIDIThru, 2, 0, 1, 2);
  device->addWidget(ckMIDIScene, 3, 0, 1, 2);
  device->addWidget(ckFeedbackActive, 4, 0);
  device->addWidget(btFeedback, 4, 1, Qt::AlignLeft);
  device->addWidget(ckCopyMIDIToScene, 5, 0, 1, 2);
  device->addWidget(ckNoteOnWithZero, 6, 0, 1, 2);
  device->addWidget(btExecOnStar, 7, 0, 1, 2, Qt::AlignLeft);

  btOpen = button("btOpen", lImportFile);
  btSave = button("btSave", lExportFile);
  btScenesPlaybackCUEsMap = button("btScenesPlaybackCUEsMap", lActionScenePlaybackCUEMap);
  btEncoder = button("btEncoder", QStringLiteral("Encoders->Faders..."));
  btOk = new TsBitBtn(this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setText(lOk);
  btOk->setDefault(true);
  auto *files = new QHBoxLayout;
  // The row keeps every caption whole: the window is as wide as they need.
  for (QPushButton *b : {btOpen, btSave, btScenesPlaybackCUEsMap, btEncoder}) {
    b->setMinimumWidth(b->sizeHint().width());
    files->addWidget(b);
  }
  files->addStretch();
  files->addWidget(btOk);

  auto *main = new QVBoxLayout(this);
  main->addWidget(lbAlert);
  main->addWidget(tabMIDI);
  main->addWidget(groupPatch, 1);
  main->addWidget(midiGroupBox);
  main->addLayout(files);
  GrowToCaptions(this);

  mnuActions = new QMenu(this);
  mnuActions->setObjectName(QStringLiteral("mnuActions"));
  // The menu hands over only the item's text; addAction turns that caption back into an action
  // code.
  BuildActionsMenu(*mnuActions, [this](QAction *item) { addAction(item->text()); });

  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(tabMIDI, &TsTabControl::currentChanged, this, [this] { tabMIDIChange(); });
  // Both combo boxes share one handler, since it stores both indexes and reopens the ports
  // whichever of the two changed.
  connect(cbInput, &QComboBox::currentIndexChanged, this, [this] { cbInputChange(); });
  connect(cbOutput, &QComboBox::currentIndexChanged, this, [this] { cbInputChange(); });
  // toggled also fires when code calls setChecked, which is why optionClick has to test the
  // updating flag.
  for (QCheckBox *box : {ckMIDIThru, ckMIDIScene, ckFeedbackActive, ckCopyMIDIToScene, ckNoteOnWithZero})
    connect(box, &QCheckBox::toggled, this, [this] { optionClick(); });
  // clicked fires for the user only, so setting the box from code does not push the Shift state
  // back into the lists.
  connect(ckShift, &QCheckBox::clicked, this, [this] { ckShiftClick(); });
  connect(lstMidi, &QTreeWidget::itemSelectionChanged, this, [this] { refreshList(); });
  connect(lstAction, &QTreeWidget::itemSelectionChanged, this, [this] { lstActionChange(); });
  for (QSpinBox *edit : {edUniverse, edChannel, edFixedValue})
    connect(edit, &QSpinBox::valueChanged, this, [this] { edUniverseChange(); });
  for (QCheckBox *box : {ckFixed, ckChangeToMaxValue, ckNoFeedback})
    connect(box, &QCheckBox::toggled, this, [this] { edUniverseChange(); });
  connect(btnAddMidi, &QPushButton::clicked, this, [this] { btnAddMidiClick(); });
  connect(btnRemoveMidi, &QPushButton::clicked, this, [this] { btnRemoveMidiClick(); });
  connect(btRemoveAll, &QPushButton::clicked, this, [this] { btRemoveAllClick(); });
  connect(btAddAction, &QPushButton::clicked, this, [this] { mnuActions->popup(QCursor::pos()); });
  connect(btRemoveAction, &QPushButton::clicked, this, [this] { btRemoveActionClick(); });
  connect(btFeedback, &QPushButton::clicked, this, [this] { btFeedbackClick(); });
  connect(btExecOnStar, &QPushButton::clicked, this, [this] { btExecOnStarClick(); });
  connect(btScenesPlaybackCUEsMap, &QPushButton::clicked, this, [this] { btScenesPlaybackCUEsMapClick(); });
  connect(btEncoder, &QPushButton::clicked, this, [this] { btEncoderClick(); });
  connect(btOpen, &QPushButton::clicked, this, [this] { btOpenClick(); });
  connect(btSave, &QPushButton::clicked, this, [this] { btSaveClick(); });
  // The ports are open only while the window is in use; the next Open gets them again through
  // tabMIDIChange.
  connect(this, &QDialog::finished, this, [this] { closeMidi(); });

  // The combo boxes must be filled before Open runs, because tabMIDIChange selects their entries
  // by index and treats an index outside the list as Off.
  RefreshMIDICombos();
  AutoSizeCheckBox(this);
  HDPIResizeButtons(this);
}

// Covers a window that was opened with Open but never run modally, where finished is not emitted.
// The input callbacks hold this pointer, so no input may outlive the window.
TfrmInputMidi::~TfrmInputMidi() { closeMidi(); }

// ---------------------------------------------------------------------------------------------
// Opening, tabs and ports

void TfrmInputMidi::Open(TActionsList &ActionsList1, TActionsList &ActionsList2, IInputMidiFreeForms &FreeFormManager) {
  // Only the addresses are kept: both lists and the free form manager stay with the caller and
  // must live as long as the window works on them.
  wActionsList1 = &ActionsList1;
  wActionsList2 = &ActionsList2;
  FFreeFormManager = &FreeFormManager;
  {
    const QSignalBlocker block(ckShift);
    // One box stands for both lists, and its state is taken from the first. ckShiftClick and
    // btFeedbackClick write the state to both lists to keep them equal.
    ckShift->setChecked(ActionsList1.ShiftActive());
  }
  tabMIDIChange();
}

void TfrmInputMidi::setupAction(TActionsList &ActionsList1, TActionsList &ActionsList2,
                                IInputMidiFreeForms &FreeFormManager) {
  Open(ActionsList1, ActionsList2, FreeFormManager);
  exec();
}

TActionsList *TfrmInputMidi::GetActiveActionsList() const {
  // Any index other than 1 means the first set. Callers test the result for null, as the lists are
  // known only after Open.
  return tabMIDI->currentIndex() == 1 ? wActionsList2 : wActionsList1;
}

TfrmInputMidi::TDeviceSettings TfrmInputMidi::settings() const {
  // Must be asked for again after a tab change, since the pointers belong to the tab that was
  // current at the time of the call.
  if (tabMIDI->currentIndex() == 1)
    return {&wpMIDIInput2,    &wpMIDIOutput2,      &wpMIDIThru2,          &wpMIDISendNoteOn2,
            &wpMIDIFeedback2, &wpGC01CopyToScene2, &wpMIDINoteOnWithZero2};
  return {&wpMIDIInput1,    &wpMIDIOutput1,      &wpMIDIThru1,          &wpMIDISendNoteOn1,
          &wpMIDIFeedback1, &wpGC01CopyToScene1, &wpMIDINoteOnWithZero1};
}

void TfrmInputMidi::RefreshMIDICombos() {
  FController.Refresh();
  TMIDIAPC40Fix(APCFixMode).Apply(FController);
  // Entry 0 is Off and device i sits at entry i + 1, although its caption shows the device index:
  // the first device reads "[0]" and is stored as 1.
  const auto fill = [](QComboBox *box, const QStringList &names) {
    // Clearing and adding change the current index; unblocked, cbInputChange would overwrite the
    // stored ports while the list is being rebuilt.
    const QSignalBlocker block(box);
    box->clear();
    box->addItem(TextOr(lInputMIDIOff, "MIDI Off"));
    for (int i = 0; i < names.size(); ++i)
      box->addItem(names[i] + QStringLiteral(" - [") + QString::number(i) + QLatin1Char(']'));
  };
  fill(cbInput, FController.StringListMidiIn());
  fill(cbOutput, FController.StringListMidiOut());
}

void TfrmInputMidi::tabMIDIChange() {
  // Without this flag the first box that changes would run optionClick, which stores all five
  // boxes, and the four still showing the previous tab would overwrite this tab's settings.
  updating = true;
  const TDeviceSettings s = settings();
  ckMIDIThru->setChecked(*s.thru);
  ckMIDIScene->setChecked(*s.sendNoteOn);
  ckFeedbackActive->setChecked(*s.feedback);
  ckCopyMIDIToScene->setChecked(*s.copyGC01);
  ckNoteOnWithZero->setChecked(*s.noteOnWithZero);
  btFeedback->setEnabled(ckFeedbackActive->isChecked());
  {
    const QSignalBlocker blockIn(cbInput), blockOut(cbOutput);
    // A stored port that is no longer in the list shows as Off. The cbInputChange call below then
    // stores that 0 as the setting.
    cbInput->setCurrentIndex(*s.input >= 0 && *s.input < cbInput->count() ? *s.input : 0);
    cbOutput->setCurrentIndex(*s.output >= 0 && *s.output < cbOutput->count() ? *s.output : 0);
  }
  // The combo signals were blocked, so this is called by hand; it is also the step that opens the
  // ports when the window is opened.
  cbInputChange();
  refreshMidi();
  refreshList();
  RefreshAlert();
  updating = false;
}

void TfrmInputMidi::cbInputChange() {
  // An empty combo box reports index -1, which is stored as 0, the value for Off.
  const TDeviceSettings s = settings();
  *s.input = std::max(cbInput->currentIndex(), 0);
  *s.output = std::max(cbOutput->currentIndex(), 0);
  RefreshAlert();
  // Ports have no separate reopening: any change of a combo box closes and opens the ports of both
  // tabs, which also sends the start commands again.
  openMidi();
}

void TfrmInputMidi::RefreshAlert() {
  // Warns when the timecode input is also used as a binding input. The test for > 0 is needed
  // because 0 is Off, and two inputs that are both off would otherwise count as the same device.
  lbAlert->setVisible(wpMIDIInputMTC > 0 && (wpMIDIInputMTC == wpMIDIInput1 || wpMIDIInputMTC == wpMIDIInput2));
}

void TfrmInputMidi::closeMidi() {
  // Runs before each opening, when the window finishes and in the destructor, so it regularly
  // meets ports that are already closed.
  FController.FreeAndNilIn(MidiInput1);
  FController.FreeAndNilIn(MidiInput2);
  FController.FreeAndNilOut(MidiOutput1);
  FController.FreeAndNilOut(MidiOutput2);
}

void TfrmInputMidi::openMidi() {
  // Releases the old ports before the device list is read again and the ports are requested anew;
  // pointers obtained from tabOutput earlier are no longer valid after this.
  closeMidi();
  FController.Refresh();
  // The setting is a reference to the global value, counted from 1 with 0 for Off. With two
  // outputs, 2 opens device index 1, while 3 is out of range and is reset to 0 for good.
  const auto openOutput = [this](int32_t &setting, std::unique_ptr<TMMMIDIOut> &port, const QString &startText) {
    const int32_t count = static_cast<int32_t>(FController.StringListMidiOut().size());
    if (setting > count || setting < 0)
      setting = 0;
    if (count > 0 && setting > 0) {
      port = FController.GetNewMidiOut(static_cast<uint32_t>(setting - 1));
      // Opening can fail and give null; the start commands go only to a port that exists.
      if (port)
        MidiExecuteCommandOnStart(startText, port.get());
    }
  };
  // Same numbering and reset as for the outputs. The port reports to MIDIInputMidiInput with
  // itself as sender, which is how that method tells the two inputs apart.
  const auto openInput = [this](int32_t &setting, std::unique_ptr<TMMMIDIIn> &port) {
    const int32_t count = static_cast<int32_t>(FController.StringListMidiIn().size());
    if (setting > count || setting < 0)
      setting = 0;
    if (count > 0 && setting > 0)
      port = FController.GetNewMidiIn(static_cast<uint32_t>(setting - 1),
                                      [this](TMMMIDIIn *sender) { MIDIInputMidiInput(sender); });
  };
  // Each output is opened before the input of its pair, so it is in place when messages from that
  // input are to be passed on.
  openOutput(wpMIDIOutput1, MidiOutput1, wpMIDIExecOnStart1);
  openInput(wpMIDIInput1, MidiInput1);
  openOutput(wpMIDIOutput2, MidiOutput2, wpMIDIExecOnStart2);
  openInput(wpMIDIInput2, MidiInput2);
}

TMMMIDIOut *TfrmInputMidi::tabOutput() const {
  // Null when the tab's output is off or did not open. The window keeps ownership, and the pointer
  // lasts only until the ports are closed or reopened.
  return tabMIDI->currentIndex() == 1 ? MidiOutput2.get() : MidiOutput1.get();
}

// ---------------------------------------------------------------------------------------------
// Options

void TfrmInputMidi::optionClick() {
  // Stands before the updating test because the button has to follow the box also while a tab is
  // being loaded.
  btFeedback->setEnabled(ckFeedbackActive->isChecked());
  if (updating)
    return;
  const TDeviceSettings s = settings();
  *s.thru = ckMIDIThru->isChecked();
  *s.sendNoteOn = ckMIDIScene->isChecked();
  *s.feedback = ckFeedbackActive->isChecked();
  *s.copyGC01 = ckCopyMIDIToScene->isChecked();
  *s.noteOnWithZero = ckNoteOnWithZero->isChecked();
}

void TfrmInputMidi::ckShiftClick() {
  if (!wActionsList1 || !wActionsList2)
    return;
  // Both lists get the state, whichever tab is shown. The binding list shows only bindings of the
  // current Shift state, so it has to be filled again.
  wActionsList1->SetShiftActive(ckShift->isChecked());
  wActionsList2->SetShiftActive(ckShift->isChecked());
  refreshMidi();
  refreshList();
}

// ---------------------------------------------------------------------------------------------
// Incoming messages

void TfrmInputMidi::MIDIInputMidiInput(TMMMIDIIn *sender) {
  if (!sender || !wActionsList1 || !wActionsList2)
    return;
  // The sender is identified by its address. One that is neither of the current inputs, such as a
  // port already replaced, is ignored.
  const bool first = sender == MidiInput1.get();
  if (!first && sender != MidiInput2.get())
    return;
  TActionsList &set = first ? *wActionsList1 : *wActionsList2;
  uint8_t status, data1, data2;
  // Takes the whole queue in one call, since several messages may be waiting by the time the
  // handler runs.
  while (sender->GetMessageCount() > 0) {
    if (!sender->GetMidiEvent(status, data1, data2))
      break;
    // 0xFE is Active Sensing and 0xFF is System Reset. They carry no controller input and are
    // neither learned, located nor passed on.
    if (status >= 0xFE)
      continue;
    // Set only while btnAddMidiClick or btEncoderClick runs a modal window; the rest of the loop
    // works the same with or without it.
    if (TfrmInputMidiLearn *learn = wfrmInputMidiLearn) {
      wLastData1 = data1;
      wLastMidiMessage = status;
      learn->LastMidiMessage = status;
      learn->LastData1 = data1;
      learn->LastData2 = data2;
      // The learn window keeps the raw data2, while ProcessEncoders works on this copy. The
      // display, the search for an existing binding and the value stored for the new one all use
      // the copy.
      int converted = data2;
      set.ProcessEncoders(status, data1, converted, set.ShiftActive());
      learn->UpdateFields(status, data1, converted);
      // Unless AlwaysEnabled is set, OK is available only for a message that finds no binding in
      // the current Shift state, which keeps the user from adding the same one twice.
      learn->btOk->setEnabled(learn->AlwaysEnabled ||
                              !set.GetMIDIActions(status, data1, converted, set.ShiftActive()));
      // Kept outside the learn window because btnAddMidiClick reads it after that window has
      // closed.
      wLastData2 = static_cast<uint16_t>(converted & 0xFFFF);
    }
    // Locating and MIDI thru both use the raw data2 and not the encoder result.
    TryToLocateMidiInList(status, data1, data2);
    const bool thru = first ? wpMIDIThru1 : wpMIDIThru2;
    TMMMIDIOut *out = first ? MidiOutput1.get() : MidiOutput2.get();
    if (thru && out && !out->PutShort(status, data1, data2))
      qCDebug(lcInputMidi) << "MIDI thru refused by output" << (first ? 1 : 2);
    // A handler above may have closed the ports (a modal window that changed them).
    if ((first ? MidiInput1.get() : MidiInput2.get()) != sender)
      return;
  }
  // Checked after the queue is drained, so messages received before the failure are still handled.
  // The setting keeps its value, and the next openMidi tries the port again if the device list
  // still reaches that far.
  if (sender->Failed()) {
    qCWarning(lcInputMidi) << "MIDI input" << (first ? 1 : 2) << "went away";
    FController.FreeAndNilIn(first ? MidiInput1 : MidiInput2);
  }
}

bool TfrmInputMidi::locateAllowed() const {
  // Incoming messages may move the selection only while the focus is on one of these. With the
  // focus on the action list or its editors, a moving fader would otherwise switch the binding
  // being edited.
  return lstMidi->hasFocus() || btnAddMidi->hasFocus() || cbInput->hasFocus();
}

void TfrmInputMidi::TryToLocateMidiInList(int status, int data1, int data2) {
  if (!locateAllowed())
    return;
  const QString s = hex2(status), d1 = hex2(data1), d2 = hex2(data2);
  // Runs first with the exact data2 and then with the "no data2" text, so a binding for one value
  // is preferred to one for any value.
  const auto pass = [this, &s, &d1](const QString &third) {
    for (int i = 0; i < lstMidi->topLevelItemCount(); ++i) {
      QTreeWidgetItem *row = lstMidi->topLevelItem(i);
      if (row->text(0) != s || row->text(2) != d1 || row->text(3) != third)
        continue;
      // Skipping the selected row lets a repeated message step on. With rows 90 3C 7F and 90 3C
      // without data2, the first 90 3C 7F selects the exact row, the second the other one, the
      // third the exact row again.
      if (row == lstMidi->currentItem() && row->isSelected())
        continue;
      // The selection signal is not blocked here, so this also fills the action list through
      // refreshList.
      lstMidi->setCurrentItem(row);
      lstMidi->scrollToItem(row, QAbstractItemView::PositionAtCenter);
      return true;
    }
    return false;
  };
  if (!pass(d2))
    pass(lNo);
}

// ---------------------------------------------------------------------------------------------
// Bindings

void TfrmInputMidi::refreshMidi() {
  // Keeps refreshList from running on a half-filled list. In return the callers must call
  // refreshList themselves afterwards.
  const QSignalBlocker block(lstMidi);
  lstMidi->clear();
  TActionsList *set = GetActiveActionsList();
  if (set) {
    // With sorting on, rows would be placed in order one by one as they are created; this way a
    // single sort runs when it is turned on again.
    lstMidi->setSortingEnabled(false);
    for (const auto &b : set->actionslist) {
      // A binding belongs to one Shift state and is listed only in that state, so the list can be
      // empty although the set is not.
      if (b->Shift != ckShift->isChecked())
        continue;
      // The tree owns the new row. The row holds no pointer to its binding; getCurrentMidiActions
      // reads columns 0, 2 and 3 back as the search key.
      new QTreeWidgetItem(lstMidi, {hex2(b->MIDIMessage), MidiEventName(b->MIDIMessage), hex2(b->data1),
                                    b->UseData2 ? hex2(b->data2) : lNo});
    }
    lstMidi->setSortingEnabled(true);
  }
  lstMidi->hide();
  lstMidi->show();
}

TActions *TfrmInputMidi::getCurrentMidiActions() const {
  TActionsList *set = GetActiveActionsList();
  QTreeWidgetItem *row = lstMidi->currentItem();
  // A current item can exist without being selected, so both are tested; without a selection there
  // is no binding to work on.
  if (!set || !row || !row->isSelected())
    return nullptr;
  const int status = hextobyte(row->text(0));
  const int data1 = hextobyte(row->text(2));
  // A row without data2 is looked up with 255, a value outside the 0..127 of a MIDI data byte.
  const int data2 = row->text(3) == lNo ? 255 : hextobyte(row->text(3));
  // The binding stays owned by the list, so the pointer must not be used after the binding has
  // been removed.
  return set->GetMIDIActions(status, data1, data2, set->ShiftActive());
}

void TfrmInputMidi::refreshList() {
  TActions *binding = getCurrentMidiActions();
  {
    const QSignalBlocker block(lstAction);
    lstAction->clear();
    if (binding) {
      lstAction->setSortingEnabled(false);
      for (const auto &a : binding->actions) {
        const QString description = ActionGetDescription(a->action);
        // Actions without a description get no row. They stay in the binding but cannot be
        // selected or edited here.
        if (description.isEmpty())
          continue;
        // Destination 1030 is shown as universe 2, channel 6: 1029 / 512 = 2 and 1029 % 512 + 1 =
        // 6. Destination 0 shows 0 in both columns.
        new QTreeWidgetItem(lstAction, {description, QString::number(universeOf(a->destinationChannel)),
                                        QString::number(channelOf(a->destinationChannel)),
                                        a->useFixedValue ? QString::number(a->fixedValue) : lNo});
      }
      lstAction->setSortingEnabled(true);
    }
  }
  lstAction->hide();
  lstAction->show();
  btnRemoveMidi->setEnabled(binding != nullptr);
  btAddAction->setEnabled(binding != nullptr);
  // Called by hand because the signals were blocked while filling; it resets the editors, as no
  // action is selected now.
  lstActionChange();
}

void TfrmInputMidi::selectMidiRow(const QString &status, const QString &data1, const QString &data2) {
  // Picks the first row whose three cells match and leaves the selection alone if there is none.
  for (int i = 0; i < lstMidi->topLevelItemCount(); ++i) {
    QTreeWidgetItem *row = lstMidi->topLevelItem(i);
    if (row->text(0) == status && row->text(2) == data1 && row->text(3) == data2) {
      lstMidi->setCurrentItem(row);
      lstMidi->scrollToItem(row, QAbstractItemView::PositionAtCenter);
      return;
    }
  }
}

void TfrmInputMidi::btnAddMidiClick() {
  TActionsList *set = GetActiveActionsList();
  if (!set)
    return;
  bool useData2 = false;
  {
    TfrmInputMidiLearn dialog(this);
    dialog.AlwaysEnabled = false;
    // From here on MIDIInputMidiInput feeds this dialog, which works because messages are still
    // delivered while exec runs its own event loop. The pointer is cleared before the dialog is
    // destroyed.
    wfrmInputMidiLearn = &dialog;
    const bool ok = dialog.exec() == QDialog::Accepted;
    useData2 = dialog.UseFixedData2();
    wfrmInputMidiLearn = nullptr;
    if (ok) {
      auto binding = std::make_unique<TActions>();
      binding->MIDIMessage = wLastMidiMessage;
      binding->data1 = wLastData1;
      binding->data2 = wLastData2;
      // Taking the list's current Shift state makes the new binding appear in the list as it is
      // now filtered.
      binding->Shift = set->ShiftActive();
      binding->UseData2 = useData2;
      set->actionslist.push_back(std::move(binding));
    }
  }
  refreshMidi();
  // Also runs after Cancel: it then looks for the last message learned and selects it only if a
  // binding for it exists.
  selectMidiRow(hex2(wLastMidiMessage), hex2(wLastData1), useData2 ? hex2(wLastData2) : lNo);
  refreshList();
}

void TfrmInputMidi::btEncoderClick() {
  TActionsList *set = GetActiveActionsList();
  if (!set)
    return;
  TfrmInputMidiLearn learn(this);
  // For encoders a message may be chosen although a binding for it exists, so OK is not held back
  // here.
  learn.AlwaysEnabled = true;
  wfrmInputMidiLearn = &learn;
  {
    // The encoder window gets a reference to the learn window and therefore ends in this inner
    // block, before the learn window does.
    TfrmInputMidiEncoders encoders(set->MIDIEncoders(), learn, this);
    encoders.exec();
  }
  wfrmInputMidiLearn = nullptr;
}

void TfrmInputMidi::btnRemoveMidiClick() {
  TActionsList *set = GetActiveActionsList();
  TActions *binding = getCurrentMidiActions();
  if (!set || !binding)
    return;
  auto &list = set->actionslist;
  // Compares addresses, so exactly the selected binding goes even if another has equal values.
  // Erasing destroys it, and the pointer is not used again.
  list.erase(std::remove_if(list.begin(), list.end(), [binding](const auto &b) { return b.get() == binding; }),
             list.end());
  refreshMidi();
  refreshList();
}

void TfrmInputMidi::btRemoveAllClick() {
  if (TActionsList *set = GetActiveActionsList())
    set->ClearActionsList();
  refreshMidi();
  refreshList();
}

// ---------------------------------------------------------------------------------------------
// Actions

void TfrmInputMidi::addAction(const QString &caption) {
  TActions *binding = getCurrentMidiActions();
  if (!binding)
    return;
  auto action = std::make_unique<TAction>();
  action->action = ActionGetCode(caption);
  // A caption that has no action code is dropped without a message.
  if (action->action.isEmpty())
    return;
  const bool channelCopy = action->action == QLatin1String("GC01");
  // A new GC01 action starts in universe 0 with the channel field's 1..512 as destination; other
  // actions store 0, meaning no channel.
  action->destinationChannel = channelCopy ? static_cast<uint16_t>(edChannel->value()) : 0;
  action->fixedValue = static_cast<uint8_t>(edFixedValue->value());
  action->useFixedValue = ckFixed->isChecked();
  action->useMaxValue = ckChangeToMaxValue->isChecked();
  action->noFeedback = ckNoFeedback->isChecked();
  // GC01 may occur several times in one binding, for example to drive several channels. Any other
  // action is added only if HasAction does not report it, and a refused one is freed on return.
  if (channelCopy || !binding->HasAction(*action))
    binding->actions.push_back(std::move(action));
  refreshList();
}

TAction *TfrmInputMidi::getTAction() const {
  QTreeWidgetItem *row = lstAction->currentItem();
  TActions *binding = getCurrentMidiActions();
  if (!row || !row->isSelected() || !binding)
    return nullptr;
  const QString code = ActionGetCode(row->text(0));
  // The reverse of universeOf and channelOf: universe 2, channel 6 gives 2 * 512 + 6 = 1030, and 0
  // with 0 gives 0 again.
  const int destination = row->text(1).toInt() * 512 + row->text(2).toInt();
  // Code and destination together are the key; if two actions share both, the first one is
  // returned.
  for (const auto &a : binding->actions)
    if (a->action == code && a->destinationChannel == destination)
      return a.get();
  return nullptr;
}

void TfrmInputMidi::lstActionChange() {
  // Filling the fields below fires edUniverseChange, which would write half-loaded values into the
  // selected action.
  wCanChange = false;
  for (QWidget *w : std::initializer_list<QWidget *>{btRemoveAction, edUniverse, edChannel, edFixedValue, ckFixed,
                                                     ckChangeToMaxValue, ckNoFeedback, lbUniverse, lbChannel})
    w->setEnabled(false);
  QTreeWidgetItem *row = lstAction->currentItem();
  if (row && row->isSelected()) {
    ckFixed->setChecked(row->text(3) != lNo);
    edFixedValue->setValue(ckFixed->isChecked() ? row->text(3).toInt() : 0);
    // The channel field starts at 1, so a row with channel 0 shows 1 here. That is never stored,
    // because edUniverseChange leaves the destination of actions other than GC01 alone.
    edChannel->setValue(row->text(2).toInt());
    edUniverse->setValue(row->text(1).toInt());
    btRemoveAction->setEnabled(true);
    if (TAction *a = getTAction()) {
      ckChangeToMaxValue->setEnabled(true);
      ckNoFeedback->setEnabled(true);
      ckChangeToMaxValue->setChecked(a->useMaxValue);
      ckNoFeedback->setChecked(a->noFeedback);
      // Only GC01 uses a destination and a fixed value; for other actions these fields just show
      // the row and stay disabled.
      if (a->action == QLatin1String("GC01"))
        for (QWidget *w : std::initializer_list<QWidget *>{edUniverse, edChannel, edFixedValue, ckFixed, lbUniverse,
                                                           lbChannel})
          w->setEnabled(true);
    }
  }
  wCanChange = true;
}

void TfrmInputMidi::edUniverseChange() {
  if (!wCanChange)
    return;
  QTreeWidgetItem *row = lstAction->currentItem();
  TAction *a = getTAction();
  if (!row || !a)
    return;
  // These two flags apply to any action, so they are stored before the GC01 test.
  a->useMaxValue = ckChangeToMaxValue->isChecked();
  a->noFeedback = ckNoFeedback->isChecked();
  if (a->action != QLatin1String("GC01"))
    return;
  // Universe 2 with channel 6 gives 6 + 1024 = 1030, the form that universeOf and channelOf take
  // apart again.
  a->destinationChannel = static_cast<uint16_t>(edChannel->value() + edUniverse->value() * 512);
  a->fixedValue = static_cast<uint8_t>(edFixedValue->value());
  a->useFixedValue = ckFixed->isChecked();
  const QSignalBlocker block(lstAction);
  // The cells must follow the new destination: getTAction finds the action by them, and with old
  // cells the next edit would find nothing.
  row->setText(1, QString::number(edUniverse->value()));
  row->setText(2, QString::number(edChannel->value()));
  row->setText(3, a->useFixedValue ? QString::number(a->fixedValue) : lNo);
}

void TfrmInputMidi::btRemoveActionClick() {
  TAction *a = getTAction();
  TActions *binding = getCurrentMidiActions();
  if (!a || !binding)
    return;
  auto &list = binding->actions;
  // Destroys the action, so refreshList has to rebuild the rows and the editors from what is left.
  list.erase(std::remove_if(list.begin(), list.end(), [a](const auto &x) { return x.get() == a; }), list.end());
  refreshList();
}

// ---------------------------------------------------------------------------------------------
// Other windows

void TfrmInputMidi::btFeedbackClick() {
  TActionsList *set = GetActiveActionsList();
  if (!set || !FFreeFormManager)
    return;
  {
    TfrmInputMidiFeedback feedback(this);
    // Tabs are numbered 1 and 2 here, whereas btExecOnStarClick passes the index counted from 0.
    feedback.Edit(tabMIDI->currentIndex() + 1, *set, tabOutput(), *FFreeFormManager);
  }
  // The feedback window works on the same list and may have changed its Shift state, so the state
  // is read back, shown in the box and copied to the other list.
  const bool shift = set->ShiftActive();
  {
    const QSignalBlocker block(ckShift);
    ckShift->setChecked(shift);
  }
  (set == wActionsList1 ? wActionsList2 : wActionsList1)->SetShiftActive(shift);
  refreshMidi();
  refreshList();
}

// The output is null when the tab's port is off or did not open.
void TfrmInputMidi::btExecOnStarClick() { TfrmInputMidiExecOnStart::Edit(tabMIDI->currentIndex(), tabOutput(), this); }

void TfrmInputMidi::btScenesPlaybackCUEsMapClick() {
  TActionsList *set = GetActiveActionsList();
  if (!set)
    return;
  TfrmInputScenePlaybackCUEMap map(this);
  map.ShowMap(set->ActionMIDIDMXList(), true, FFreeFormManager);
}

// ---------------------------------------------------------------------------------------------
// Binding files

void TfrmInputMidi::btOpenClick() {
  TfrmInputMIDIOpenDialog dialog(this);
  // The folder name is appended directly, so wpBaseDir has to end with a path separator.
  dialog.SetInitialDir(wpBaseDir + QStringLiteral("midi"));
  if (dialog.Execute())
    ImportFile(dialog.Filename());
}

bool TfrmInputMidi::ImportFile(const QString &fileName) {
  TActionsList *set = GetActiveActionsList();
  if (!set)
    return false;
  QString error;
  bool ok = false;
  // Type and size are checked before anything is read. isFile is false for a missing path as well
  // as for a folder.
  const QFileInfo info(fileName);
  if (!info.isFile())
    error = QStringLiteral("\"%1\" is not a file").arg(fileName);
  else if (info.size() > MIDI_BINDING_FILE_MAX_BYTES)
    error = QStringLiteral("\"%1\" is too large for a binding file (%2 bytes)").arg(fileName).arg(info.size());
  else
    ok = LoadBindingFile(*set, bfkMIDI, fileName, error);
  // The user gets one general message for every cause; the exact reason goes to the log only.
  if (!ok) {
    qCWarning(lcInputMidi) << "import refused:" << error;
    pErr(lErrInvalidFile);
  } else if (set->LastReadReport().Dropped > 0) {
    // Dropped entries do not make the import fail: the result stays true and the problems are only
    // logged.
    qCWarning(lcInputMidi) << "import of" << fileName << "dropped" << set->LastReadReport().Dropped << "entries:"
                           << set->LastReadReport().Problems;
  }
  // Runs after success and failure alike, so the lists show what the set holds now.
  refreshMidi();
  refreshList();
  return ok;
}

QString TfrmInputMidi::ExportFileName(const QString &chosen) {
  // "desk" becomes "desk.midiinputaction", and a name that already has the ending is returned as
  // it is, so calling this twice does no harm. The comparison is case-sensitive: an upper-case
  // ending gets a second one.
  return chosen.endsWith(MIDI_INPUT_ACTION_EXTENSION, Qt::CaseSensitive) ? chosen : chosen + MIDI_INPUT_ACTION_EXTENSION;
}

bool TfrmInputMidi::ExportFile(const QString &fileName) {
  TActionsList *set = GetActiveActionsList();
  if (!set)
    return false;
  QString error;
  if (!SaveBindingFile(*set, bfkMIDI, ExportFileName(fileName), error)) {
    qCWarning(lcInputMidi).noquote() << error;
    // The message shows the completed name, since that is the file the write was tried on and it
    // may differ from what the user typed.
    pErr(FillPlaceholders(lErrBindingFileWrite, ExportFileName(fileName)));
    return false;
  }
  return true;
}

void TfrmInputMidi::btSaveClick() {
  TsSaveDialog savedlg(this);
  savedlg.setOption(QFileDialog::DontUseNativeDialog);
  savedlg.setAcceptMode(QFileDialog::AcceptSave);
  savedlg.setDirectory(wpBaseDir + QStringLiteral("midi"));
  savedlg.setNameFilters(FileFilterToQt(QStringLiteral("MIDIInputAction (*.midiinputaction)|*.midiinputaction") + lAllFiles));
  // Cancel and an empty selection both end here, which also guarantees the first entry used below.
  if (savedlg.exec() != QDialog::Accepted || savedlg.selectedFiles().isEmpty())
    return;
  ExportFile(savedlg.selectedFiles().constFirst());
}
