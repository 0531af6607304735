/*
 * Shows the target bindings of one set as a table and deletes the listed ones on request. Open
 * stores the list, the MIDI or DMX choice and the caption source, and RefreshList rebuilds the
 * whole table from these three. Drawing and removal use the same filter, so clearing takes away
 * the kinds on display and leaves the other kinds in the list. List and caption source are held as
 * plain pointers and must outlive their use here.
 */
#include "bindings/frInputScenePlaybackCUEMap.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "bindings/classAction.h"
#include "bindings/classMMMIDIController.h"
#include "platform/MainMessages.h"
#include "ui/DMXUtils.h"
#include "ui/language.h"
#include "ui/DialogRoutines.h"
#include "ui/sBitBtn.h"
#include "ui/sListView.h"

namespace {

// Refresh of every window that marks bound controls.
constexpr int WM_REFRESH_ALL_WINDOWS = 11024;

// A MIDI kind absent from this test would neither be listed nor removed by the MIDI map.
bool isMIDIKind(TActionMIDIDMXType t) {
  return t == amdSceneMainMIDI || t == amdExtraFunctionCueMIDI || t == amdScenePlaybackMIDI || t == amdFreeFormMIDI;
}

bool shown(const TActionMIDIDMX &b, bool midi) { return midi ? isMIDIKind(b.ActionType) : b.IsDMXKind(); }

}  // namespace

QString BindingMapTypeText(const TActionMIDIDMX &binding) {
  switch (binding.ActionType) {
  case amdSceneMainMIDI:
  case amdSceneMainDMX:
    return lScene;
  case amdExtraFunctionCueMIDI:
  case amdExtraFunctionCueDMX:
    return lCues;
  case amdScenePlaybackMIDI:
  case amdScenePlaybackDMX:
    return lPlayback;
  case amdFreeFormMIDI:
  case amdFreeFormDMX:
    return lFreeForm;
  default:
    return QString();
  }
}

QString BindingMapTargetText(const TActionMIDIDMX &binding, const IBindingMapFreeForms *freeForms) {
  switch (binding.ActionType) {
  case amdSceneMainMIDI:
  case amdSceneMainDMX:
  case amdScenePlaybackMIDI:
  case amdScenePlaybackDMX:
    return GetStateDescription(static_cast<int>(binding.Page), static_cast<int>(binding.Index));
  case amdExtraFunctionCueMIDI:
  case amdExtraFunctionCueDMX:
    // Cues are stored from 0 and shown from 1: index 0 reads "CUE:1". Widening to 64 bits before
    // adding keeps a 32-bit index at its maximum from wrapping.
    return lPage + QStringLiteral(": ") + QString::number(binding.Page) + QStringLiteral(" - CUE:") +
           QString::number(static_cast<int64_t>(binding.Index) + 1);
  case amdFreeFormMIDI:
  case amdFreeFormDMX:
    // For pages above 7, or without a caption source, the target text is empty but the binding
    // still gets its row and can be removed.
    if (binding.Page <= 7 && freeForms)
      return freeForms->FreeFormTargetCaption(static_cast<int32_t>(binding.Page), binding.Index);
    return QString();
  default:
    return QString();
  }
}

TfrmInputScenePlaybackCUEMap::TfrmInputScenePlaybackCUEMap(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmInputScenePlaybackCUEMap"));
  setSizeGripEnabled(true);
  resize(640, 480);
  lstMap = new TsListView(this);
  lstMap->setObjectName(QStringLiteral("lstMap"));
  lstMap->setSelectionMode(QAbstractItemView::SingleSelection);
  lstMap->setSelectionBehavior(QAbstractItemView::SelectRows);
  lstMap->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstMap->setAlternatingRowColors(false);
  btClearList = new TsBitBtn(this);
  btClearList->setObjectName(QStringLiteral("btClearList"));
  btClearList->setText(lRemoveAll);
  btOk = new TsBitBtn(this);
  btOk->setText(lOk);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setDefault(true);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btClearList, &QPushButton::clicked, this, [this] { btClearListClick(); });
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(btClearList);
  buttons->addStretch();
  buttons->addWidget(btOk);
  auto *main = new QVBoxLayout(this);
  main->addWidget(lstMap, 1);
  main->addLayout(buttons);
}

void TfrmInputScenePlaybackCUEMap::Open(TActionMIDIDMXList &list, bool midi, const IBindingMapFreeForms *freeForms) {
  // All three fields must be set before RefreshList, which picks columns, rows and captions from
  // them.
  FList = &list;
  MIDI = midi;
  FFreeForms = freeForms;
  setWindowTitle((midi ? QStringLiteral("MIDI: ") : QStringLiteral("DMX: ")) + lActionScenePlaybackCUEMap);
  btOk->setText(lOk);
  btClearList->setText(lRemoveAll);
  RefreshList();
}

void TfrmInputScenePlaybackCUEMap::ShowMap(TActionMIDIDMXList &list, bool midi, const IBindingMapFreeForms *freeForms) {
  Open(list, midi, freeForms);
  exec();
}

void TfrmInputScenePlaybackCUEMap::RefreshList() {
  lstMap->clear();
  QStringList headers;
  QList<int> widths;
  // The cells built further down must follow the order of these headers.
  if (MIDI) {
    headers = {lActionScenePlaybackCUEMapType, lEncodersMIDICommand, lEncodersMIDIData1, lMIDIData2, lShift,
               lActionScenePlaybackCUEMap};
    widths = {100, 60, 60, 60, 60, 200};
  } else {
    headers = {lActionScenePlaybackCUEMapType, lUniverse, lChannel, lActionScenePlaybackCUEMap};
    widths = {100, 60, 60, 160};
  }
  lstMap->setColumnCount(static_cast<int>(headers.size()));
  lstMap->setHeaderLabels(headers);
  for (int i = 0; i < widths.size(); ++i)
    lstMap->setColumnWidth(i, widths[i]);
  // Without a list the table keeps its headers and stays empty.
  if (!FList)
    return;
  for (int i = 0; i < FList->Count(); ++i) {
    const TActionMIDIDMX &b = FList->Item(i);
    if (!shown(b, MIDI))
      continue;
    QStringList cells{BindingMapTypeText(b)};
    if (MIDI) {
      cells << MidiDataToString(b.Data) << MidiDataToString(b.Data1)
            << (b.UseData2 ? MidiDataToString(b.Data2) : lNo) << (b.Shift ? lShift : QString());
    } else {
      const int channel = static_cast<int>(b.Data) - 1;  // truncating division, as the desk counts
      // Universes count from 0 and channels from 1: Data 512 gives universe 0, channel 512, and
      // Data 513 gives universe 1, channel 1. Data 0 makes channel -1 and, by truncation, shows
      // universe 0, channel 0.
      cells << QString::number(channel / 512) << QString::number(channel % 512 + 1);
    }
    cells << BindingMapTargetText(b, FFreeForms);
    // The tree given as parent owns the item; the clear at the next refresh deletes it.
    new QTreeWidgetItem(lstMap, cells);
  }
}

void TfrmInputScenePlaybackCUEMap::btClearListClick() {
  if (!FList)
    return;
  // Runs from the end because a deletion moves the later items down: going upwards, removing item
  // 2 would put item 3 in its place and the loop would step over it.
  for (int i = FList->Count() - 1; i >= 0; --i)
    if (shown(FList->Item(i), MIDI))
      FList->Delete(i);
  RefreshList();
  // The marks of bound buttons go away in every window.
  PostMainMessage(WM_REFRESH_ALL_WINDOWS, 0, 0);
}
