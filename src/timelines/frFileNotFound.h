#pragma once
// The missing-file dialog: asks the user to locate an audio file that a loaded timeline names
// but that is not on disk. The file dialog lists only files of exactly that name.

#include <QDialog>
#include <functional>
#include "ui/sBitBtn.h"

class QLabel;
class QPushButton;

class TfrmFileNotFound : public QDialog {
  Q_OBJECT
public:
  explicit TfrmFileNotFound(QWidget *parent = nullptr);
  // The name and extension in; the chosen full path out. False: the user discarded the file.
  bool LocateFile(QString &fileName);

  // Picks a file with the given name filter; empty: cancelled. Unset: the file dialog.
  std::function<QString(const QString &filter)> ChooseFile;

  QLabel *lbInfo1;
  QLabel *lbFilename;
  TsBitBtn *btLocate;
  TsBitBtn *btCancel;
};

// Creates the dialog, runs LocateFile and frees it.
bool FileNotFoundLocateFile(QString &fileName, QWidget *parent = nullptr);
