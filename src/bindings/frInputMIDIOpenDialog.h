#pragma once
// The binding-file picker: lists the MIDI binding files of a folder by name and shows, beside
// the selected one, a picture of the controller from a JPEG file of the same name.

#include <QDialog>
#include <QString>
#include "ui/sBitBtn.h"

// The ending of the MIDI binding files the window imports and exports.
inline const QString MIDI_INPUT_ACTION_EXTENSION = QStringLiteral(".midiinputaction");

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;

class TfrmInputMIDIOpenDialog final : public QDialog {
  Q_OBJECT
public:
  explicit TfrmInputMIDIOpenDialog(QWidget *parent = nullptr);

  void SetInitialDir(const QString &folder) { FInitialDir = folder; }
  void SetFilename(const QString &path) { FFilename = path; }
  const QString &Filename() const { return FFilename; }
  // Shows the initial folder's files, maximised and modal; true when closed with OK (Filename
  // then names the chosen file).
  bool Execute();
  // The part of Execute before the modal run (tests drive the window after it).
  void Open();

  // Fills the list from the folder field and selects the first file.
  void RefreshList();
  // Shows the selected file's picture or the info text.
  void SelectionChanged();

  QLineEdit *edFolder = nullptr;
  TsBitBtn *btFolder = nullptr;
  QListWidget *lstFiles = nullptr;
  QScrollArea *scrPreview = nullptr;
  QLabel *imgPreview = nullptr;
  QLabel *lbInfo = nullptr;
  TsBitBtn *btOk = nullptr;
  TsBitBtn *btCancel = nullptr;

private:
  void chooseFolder();
  QString FInitialDir;
  QString FFilename;
};
