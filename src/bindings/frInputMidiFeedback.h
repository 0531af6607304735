#pragma once
// The feedback list window of one MIDI device: every code of the feedback catalogue with the
// entry its binding set holds on the current shift layer, plus the feedback of the free-form
// panel controls bound to the same device. The user edits, clears or tests entries and sets the
// set's refresh delay and inactive colour percentage (both written back however the window
// closes; the fields take the set's own ranges, so opening and closing changes nothing).

#include <QDialog>
#include <cstdint>
#include "ui/sBitBtn.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class IFreeFormMIDIFeedbackManager;
class TActionsList;
class TMMMIDIOut;

class TfrmInputMidiFeedback final : public QDialog {
  Q_OBJECT
public:
  explicit TfrmInputMidiFeedback(QWidget *parent = nullptr);

  // Shows the window modally for device MidiId (1, 2); MidiOutput may be null.
  void Edit(int32_t MidiId, TActionsList &ActionsList, TMMMIDIOut *MidiOutput,
            IFreeFormMIDIFeedbackManager &FreeFormManager);
  // The part of Edit before and after the modal run (tests drive the window between them).
  void Open(int32_t MidiId, TActionsList &ActionsList, TMMMIDIOut *MidiOutput,
            IFreeFormMIDIFeedbackManager &FreeFormManager);
  void Close();
  void RefreshFeedbackList();

  QLineEdit *edFilter;
  QCheckBox *ckShift;
  QSpinBox *edRefreshAfterCommand, *edMIDIFeedbackInactiveColorPercent;
  QTreeWidget *lstFeedback;
  QWidget *pnlEdit, *pnlFreeForm;
  QSpinBox *edData, *edData1, *edData2Off, *edData2On;
  QLabel *lbData, *lbData1, *lbData2Off, *lbData2On, *lbColors;
  QComboBox *cbColors;
  TsBitBtn *btClearMidiValues, *btColorTable, *btClearList, *btOk;
  QSpinBox *edTestData, *edTestData1, *edTestData2;
  QLabel *lbTestData, *lbTestData1, *lbTestData2;

private:
  void lstFeedbackSelectItem();
  void valueChanged(QSpinBox *edit, QLabel *label);
  void SetMidiValues();
  void cbColorsChange();
  void updateEditVisibility();
  void showEntry(QTreeWidgetItem *row) const;
  void edTestDataChange();
  QString selectedCode() const;

  int32_t FMidiId = 1;
  TActionsList *FActionsList = nullptr;
  TMMMIDIOut *FMidiOutput = nullptr;
  IFreeFormMIDIFeedbackManager *FFreeFormManager = nullptr;
  bool Updating = false;
};
