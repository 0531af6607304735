/*
 * Shows the timecode settings and writes changes straight into the caller's TTimecodeConfig. Setup
 * stores the pointers and fills the controls, CopyBack writes check boxes and MIDI command back on
 * each change and again on closing, and choose writes the scenes directly. The MIDI input goes a
 * separate way, into wpMIDIInputMTC as soon as the combo changes. While wCanUpdate is false,
 * CopyBack does nothing, so filling the controls cannot overwrite the settings with half-loaded
 * values.
 */
#include "clocks/frTimeCode.h"

#include "clocks/classMTCController.h"
#include "ui/language1.h"
#include "ui/language.h"
#include "ui/TextOr.h"
#include "model/DMXPublic.h"
#include "scenes/classState.h"
#include "ui/DMXUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include "ui/sComboBox.h"
#include "ui/sCheckBox.h"
#include "ui/sSpinEdit.h"
#include "ui/DialogRoutines.h"
#include "ui/sBitBtn.h"

namespace {
// A combo box whose double click is reported (it closes the input and reads the list again).
// The program's combo box (its touch pop-up and navigation find it by class) with a double click.
class TInputCombo final : public TsComboBox {
public:
  using TsComboBox::TsComboBox;
  std::function<void()> OnDoubleClick;

protected:
  // The callback runs before the base class handles the event, so the combo's items may already
  // have been replaced by then.
  void mouseDoubleClickEvent(QMouseEvent *e) override {
    if (OnDoubleClick)
      OnDoubleClick();
    TsComboBox::mouseDoubleClickEvent(e);
  }
};

// Tries three forms in turn: the scene itself when it is found, its page and index with an empty
// name when a place is set but nothing is found there, and the text for no scene when page or
// index is negative. A null scene list therefore still shows the configured place.
QString sceneText(const TStates *scenes, int32_t page, int32_t index) {
  const TState *scene = scenes && page >= 0 && index >= 0 ? scenes->Locate(page, index) : nullptr;
  if (scene)
    return GetStateDescriptionForExtraFunction(scene);
  if (page >= 0 && index >= 0)
    return GetStateDescriptionForExtraFunction(true, page, index, QString());
  return GetStateDescriptionForExtraFunction(false, 0, 0, QString());
}
}  // namespace

TfrmTimeCode::TfrmTimeCode(QWidget *parent, TMTCController &controller) : QDialog(parent), FController(controller) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmTimeCode"));
  setWindowTitle(TextOr(lTimecode, "Timecode"));
  auto *main = new QVBoxLayout(this);

  auto *inputRow = new QHBoxLayout;
  inputRow->addWidget(new QLabel(TextOr(lMTCSource, "MIDI in"), this));
  auto *combo = new TInputCombo(this);
  combo->OnDoubleClick = [this] {
    FController.CloseMidi();
    fillInputs();
  };
  // OnDoubleClick exists only on TInputCombo, so it is set through the local pointer before the
  // combo is kept under its general type.
  cbInput = combo;
  cbInput->setObjectName(QStringLiteral("cbInput"));
  inputRow->addWidget(cbInput, 1);
  main->addLayout(inputRow);

  lbAlert = new QLabel(TextOr(lMIDIActionTimecodeAlertBoth,
                              "\"Timecode\" and \"Actions\" (MIDI 1 or MIDI 2) are using the same MIDI Input. Both "
                              "work; the notes of the track-change command reach the actions of that input too."),
                       this);
  lbAlert->setObjectName(QStringLiteral("lbAlert"));
  lbAlert->setWordWrap(true);
  lbAlert->setStyleSheet(QStringLiteral("QLabel { color: white; background-color: red; }"));
  // Hidden until UpdateAlert, first reached through Setup, compares the inputs.
  lbAlert->hide();
  main->addWidget(lbAlert);

  // The button and label parameters are references to the dialog's members, so this both creates
  // the widgets and sets those members. The click handlers are connected at the end of the
  // constructor.
  auto sceneRow = [this](QVBoxLayout *box, TsBitBtn *&button, QLabel *&label, const char *bName, const char *lName) {
    auto *row = new QHBoxLayout;
    button = new TsBitBtn(TextOr(lChooseScene, "Select a scene"), this);
    button->setObjectName(QLatin1String(bName));
    label = new QLabel(this);
    label->setObjectName(QLatin1String(lName));
    row->addWidget(button);
    row->addWidget(label, 1);
    box->addLayout(row);
  };
  auto check = [this](QVBoxLayout *box, const char *name, const QString &caption) {
    auto *c = new TsCheckBox(caption, this);
    c->setObjectName(QLatin1String(name));
    box->addWidget(c);
    // The clicked signal is not sent by setChecked, so RefreshFields can set the boxes without
    // starting a copy for each one.
    connect(c, &QCheckBox::clicked, this, [this] { CopyBack(); });
    return c;
  };

  auto *start = new QGroupBox(TextOr(llbTimecodeStart, "When start receiving timecode"), this);
  auto *startBox = new QVBoxLayout(start);
  ckOnStartActivateScene = check(startBox, "ckOnStartActivateScene", TextOr(lckOnStartActivateScene, "Activate scene in Edit DMX Mode"));
  sceneRow(startBox, btChoose1, lbScene1, "btChoose1", "lbScene1");
  ckOnStartReleaseAll =
      check(startBox, "ckOnStartReleaseAll",
            TextOr(lckOnStartReleaseAll,
                   "Release CUES, Custom Window, Playback and Extra Functions in the Main Window (Release All)"));
  main->addWidget(start);

  auto *end = new QGroupBox(TextOr(llbTimecodeEnd, "When stop receiving timecode"), this);
  auto *endBox = new QVBoxLayout(end);
  ckOnEndActivateScene = check(endBox, "ckOnEndActivateScene", TextOr(lckOnEndActivateScene, "Activate scene in Edit DMX Mode"));
  sceneRow(endBox, btChoose2, lbScene2, "btChoose2", "lbScene2");
  ckOnEndStopSceneList = check(endBox, "ckOnEndStopSceneList", TextOr(lckOnEndStopSceneList, "Stop Scene list (STOP)"));
  ckOnEndStopTimeline = check(endBox, "ckOnEndStopTimeline", TextOr(lckOnEndStopTimeline, "Stop Timelines (STOP)"));
  ckOnEndTryToReconnect = check(endBox, "ckOnEndTryToReconnect", TextOr(lckOnEndTryToReconnect, "Close/Open MIDI port (restart)"));
  main->addWidget(end);

  auto *commandRow = new QHBoxLayout;
  commandRow->addWidget(new QLabel(TextOr(llbMIDIIDCommandText, "MIDI command for MIDI id"), this));
  edMIDIIDCommand = new TsSpinEdit(this);
  edMIDIIDCommand->setObjectName(QStringLiteral("edMIDIIDCommand"));
  // MIDI status bytes have their top bit set, which gives 128 to 255. The range also guarantees
  // that the value fits the uint8_t that CopyBack writes.
  edMIDIIDCommand->setRange(128, 255);
  edMIDIIDCommand->setToolTip(QStringLiteral("128 (80) Note Off, 144 (90) Note On, 176 (B0) Control Change"));
  commandRow->addWidget(edMIDIIDCommand);
  lbMIDIIDCommand = new QLabel(this);
  lbMIDIIDCommand->setObjectName(QStringLiteral("lbMIDIIDCommand"));
  commandRow->addWidget(lbMIDIIDCommand, 1);
  main->addLayout(commandRow);

  btOk = new TsBitBtn(TextOr(lOk, "&OK"), this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setDefault(true);
  main->addWidget(btOk, 0, Qt::AlignRight);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);

  // The handlers are connected after all the widgets exist, because they write to labels such as
  // lbMIDIIDCommand that are created later than the control that sends the signal.
  connect(cbInput, &QComboBox::currentIndexChanged, this, [this] { cbInputChange(); });
  connect(edMIDIIDCommand, &QSpinBox::valueChanged, this, [this](int v) {
    // Shows the command as two upper-case hexadecimal digits: 176 becomes B0.
    lbMIDIIDCommand->setText(QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper());
    CopyBack();
  });
  connect(btChoose1, &QPushButton::clicked, this, [this] { choose(true); });
  connect(btChoose2, &QPushButton::clicked, this, [this] { choose(false); });
}

// Reads the input list again and selects the stored input. The former wCanUpdate is restored, not
// set to true, so a call made before the fields are loaded leaves copying blocked.
void TfrmTimeCode::fillInputs() {
  const bool was = wCanUpdate;
  wCanUpdate = false;
  QStringList items;
  FController.PopulateMidiInputList(items);
  // cbInputChange does not look at wCanUpdate, so the signals have to be blocked. Otherwise clear
  // would report index -1, which would be stored as 0 and lose the chosen input before it could be
  // selected again.
  cbInput->blockSignals(true);
  cbInput->clear();
  cbInput->addItems(items);
  // An index outside the list, such as 3 with two items, shows entry 0 while wpMIDIInputMTC keeps
  // its value.
  cbInput->setCurrentIndex(wpMIDIInputMTC >= 0 && wpMIDIInputMTC < items.size() ? wpMIDIInputMTC : 0);
  cbInput->blockSignals(false);
  wCanUpdate = was;
  UpdateAlert();
}

// Keeps the address of the settings, not a copy, so they must outlive the use of the dialog; done
// still writes to them. Set ChooseScene before this call, since RefreshFields enables the scene
// buttons by it.
void TfrmTimeCode::Setup(TTimecodeConfig &settings, const TStates *scenes) {
  FSettings = &settings;
  FScenes = scenes;
  fillInputs();
  RefreshFields();
}

void TfrmTimeCode::RefreshFields() {
  if (!FSettings)
    return;
  // setValue below sends valueChanged, whose handler calls CopyBack; this flag holds that back
  // until all the fields are loaded.
  wCanUpdate = false;
  const TTimecodeConfig &s = *FSettings;
  ckOnStartActivateScene->setChecked(s.StartSceneActive);
  ckOnStartReleaseAll->setChecked(s.StartReleaseAll);
  ckOnEndActivateScene->setChecked(s.EndSceneActive);
  ckOnEndStopSceneList->setChecked(s.EndStopSceneList);
  ckOnEndStopTimeline->setChecked(s.EndStopTimeline);
  ckOnEndTryToReconnect->setChecked(s.EndReconnectMIDI);
  // Without a scene picker the buttons could only clear the configured scenes.
  btChoose1->setEnabled(static_cast<bool>(ChooseScene));
  btChoose2->setEnabled(static_cast<bool>(ChooseScene));
  lbScene1->setText(sceneText(FScenes, s.StartScenePage, s.StartSceneIndex));
  lbScene2->setText(sceneText(FScenes, s.EndScenePage, s.EndSceneIndex));
  // A stored value outside the range is shown as the nearest limit, so 0 appears as 128, and the
  // next CopyBack writes that shown value to the settings.
  edMIDIIDCommand->setValue(std::clamp<int>(s.MIDICommandMIDIID, 128, 255));
  // Set here too because valueChanged is not sent when the loaded value equals the one already
  // shown, which would leave the label empty on a first load of 128.
  lbMIDIIDCommand->setText(QStringLiteral("%1").arg(edMIDIIDCommand->value(), 2, 16, QLatin1Char('0')).toUpper());
  wCanUpdate = true;
}

// Copies the whole set of check boxes and the command, whichever control changed. The scene places
// are not included, as choose has already stored them.
void TfrmTimeCode::CopyBack() {
  if (!wCanUpdate || !FSettings)
    return;
  TTimecodeConfig &s = *FSettings;
  s.StartSceneActive = ckOnStartActivateScene->isChecked();
  s.StartReleaseAll = ckOnStartReleaseAll->isChecked();
  s.EndSceneActive = ckOnEndActivateScene->isChecked();
  s.EndStopSceneList = ckOnEndStopSceneList->isChecked();
  s.EndStopTimeline = ckOnEndStopTimeline->isChecked();
  s.EndReconnectMIDI = ckOnEndTryToReconnect->isChecked();
  s.MIDICommandMIDIID = static_cast<uint8_t>(edMIDIIDCommand->value());
}

void TfrmTimeCode::cbInputChange() {
  // An empty selection (-1) is stored as 0, the value that UpdateAlert treats as no input.
  wpMIDIInputMTC = std::max(cbInput->currentIndex(), 0);
  UpdateAlert();
}

void TfrmTimeCode::UpdateAlert() {
  // Input 0 does not count as a clash: with all three at 0 the alert stays hidden, while MTC on 2
  // and input 1 also on 2 shows it.
  lbAlert->setVisible(wpMIDIInputMTC > 0 && (wpMIDIInputMTC == wpMIDIInput1 || wpMIDIInputMTC == wpMIDIInput2));
}

// Picks the start scene for true and the end scene for false. When the picker returns false, both
// numbers become -1, so cancelling clears the configured scene.
void TfrmTimeCode::choose(bool start) {
  if (!FSettings || !ChooseScene)
    return;
  int32_t page = -1, index = -1;
  if (!ChooseScene(page, index))
    page = index = -1;
  (start ? FSettings->StartScenePage : FSettings->EndScenePage) = page;
  (start ? FSettings->StartSceneIndex : FSettings->EndSceneIndex) = index;
  // Reloading all the controls loses no edits, because each check box click and command change has
  // already been copied to the settings.
  RefreshFields();
}

// QDialog sends accept, reject and closing the window through done, so the settings are written
// however the dialog ends; there is no way out that discards changes. Copying comes first so that
// code reacting to the finished dialog sees the final values.
void TfrmTimeCode::done(int result) {
  CopyBack();
  QDialog::done(result);
}
