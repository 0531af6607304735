#pragma once
// The name a user 3D object is saved under in the user folder "3dlibrary/user": the names already
// there in three columns, and the typed name cleaned to letters, digits, blanks and brackets.

#include <QDialog>
#include <QString>
#include "ui/sBitBtn.h"

class QLineEdit;
class QListWidget;
class TsButton;

class Tfrm3DSaveDialog : public QDialog {
  Q_OBJECT

public:
  explicit Tfrm3DSaveDialog(QWidget *parent = nullptr);
  // Lists the user folder, shows pFilename (cleaned) and the dialog; true when it closed with OK.
  bool Execute(const QString &pFilename);

  QString Filename;
  QLineEdit *edFilename = nullptr;
  QListWidget *lstFile = nullptr;
  TsBitBtn *btOk = nullptr;
  TsBitBtn *btCancel = nullptr;

  void RefreshFileList();
  void lstFileClick();
  void edFilenameChange();

protected:
  void resizeEvent(QResizeEvent *e) override;
};
