#pragma once
// The show lock's password window: the current password, or a new one typed twice. Each field is
// masked and holds at most 20 characters; what was typed is wiped when the window closes and is
// only ever compared through its digest (GetHash).

#include <QDialog>
#include "ui/sBitBtn.h"

class QLabel;
class QLineEdit;
class TShowFile;

class TfrmPassword : public QDialog {
  Q_OBJECT
public:
  explicit TfrmPassword(QWidget *parent = nullptr);
  ~TfrmPassword() override;

  QLabel *lbInfo;
  QLabel *lbPassword;
  QLabel *lbPassword1;
  QLabel *lbPassword2;
  QLineEdit *edPassword;
  QLineEdit *edPassword1;
  QLineEdit *edPassword2;
  TsBitBtn *btOk;
  TsBitBtn *btCancel;

  // Which parts show: the information line, the current-password field, the new-password pair.
  void SetParts(bool info, bool current, bool newFields);
  // Empties every field, overwriting what they held.
  void Wipe();
};

// The question before a protected operation: the current password, asked again after a wrong one
// until it is right (true) or the window is cancelled (false). Installed as the show file's
// password hook; typed is the text to compare.
bool AskPassword(QWidget *owner, QString &typed);

// Sets, changes or removes the show's lock (the show set-up's password button). The lock is
// engaged even when the window is cancelled.
void SetNewPassword(TShowFile &show, QWidget *owner);
