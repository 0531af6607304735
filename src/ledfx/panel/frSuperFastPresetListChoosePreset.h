#pragma once
// TfrmSuperFastPresetListChoosePreset: picks one LED preset name for a preset-list entry.
//
// User-interface thread only.

#include <QDialog>
#include "ui/sBitBtn.h"

class TsListBox;

class TfrmSuperFastPresetListChoosePreset : public QDialog {
  Q_OBJECT
public:
  TfrmSuperFastPresetListChoosePreset(QWidget *parent, const QStringList &presets);
  // The selected preset, empty when none.
  QString Chosen() const;
  TsListBox *lstPreset;
  TsBitBtn *btOk, *btCancel;
};

// Shows the dialog; true with the chosen name when it was confirmed with a preset selected.
bool ChooseLEDPreset(QWidget *parent, const QStringList &presets, QString &chosen);
