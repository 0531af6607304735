/*
 * Builds one password window with three masked fields and uses it for two jobs: asking for the
 * current password, and setting, changing or removing the show's password. SetParts shows the
 * fields a job needs, exec runs the window, and the caller reads the fields afterwards while the
 * window object still lives. AskPassword hands the typed text back, while SetNewPassword compares
 * digests and writes the new one into the show. Both call Wipe after the last read, and the
 * destructor calls it again.
 */
#include "mainwindow/frPassword.h"

#include "engine/ShowFile.h"
#include "platform/MessageHooks.h"
#include "ui/DialogRoutines.h"
#include "ui/language.h"
#include "ui/sButton.h"
#include "ui/DialogButtons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int PASSWORD_MAX_LENGTH = 20;
// Applies to a new password only, so a shorter current one can still be typed: "ab" entered twice
// is refused, "abc" twice is accepted.
constexpr int PASSWORD_MIN_LENGTH = 3;

void wipe(QLineEdit *edit) {
  // Overwrite before clearing, so the typed text does not linger in the edit's buffer.
  edit->setText(QString(edit->text().size(), QChar(u'\0')));
  edit->clear();
}

void wipeText(QString &text) {
  text.fill(QChar(u'\0'));
  text.clear();
}

}  // namespace

TfrmPassword::TfrmPassword(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmPassword"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(lPassword);
  auto *layout = new QVBoxLayout(this);
  lbInfo = new QLabel(lInformPassword, this);
  lbInfo->setObjectName(QStringLiteral("lbInfo"));
  layout->addWidget(lbInfo);
  auto *fields = new QFormLayout;
  layout->addLayout(fields);
  const auto field = [&](const char *name, const char *labelName, const QString &caption, QLabel *&label) {
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(PASSWORD_MAX_LENGTH);
    label = new QLabel(caption, this);
    label->setObjectName(QLatin1String(labelName));
    fields->addRow(label, edit);
    return edit;
  };
  edPassword = field("edPassword", "lbPassword", lPassword, lbPassword);
  edPassword1 = field("edPassword1", "lbPassword1", lNewPassword, lbPassword1);
  edPassword2 = field("edPassword2", "lbPassword2", lNewPasswordRepeat, lbPassword2);
  layout->addLayout(NewDialogOkCancel(this, btOk, btCancel, TOkCancelOrder::CancelFirst));
}

TfrmPassword::~TfrmPassword() { Wipe(); }

void TfrmPassword::SetParts(bool info, bool current, bool newFields) {
  lbInfo->setVisible(info);
  lbPassword->setVisible(current);
  edPassword->setVisible(current);
  for (QWidget *w : {static_cast<QWidget *>(lbPassword1), static_cast<QWidget *>(edPassword1),
                     static_cast<QWidget *>(lbPassword2), static_cast<QWidget *>(edPassword2)})
    w->setVisible(newFields);
  // Hidden fields give up their place in the layout, so the window is sized again to fit those
  // still shown.
  adjustSize();
}

void TfrmPassword::Wipe() {
  for (QLineEdit *edit : {edPassword, edPassword1, edPassword2})
    wipe(edit);
}

// Runs the window once and compares nothing itself; typed changes only on OK, so after a cancel
// the caller's text stands as it was.
bool AskPassword(QWidget *owner, QString &typed) {
  TfrmPassword window(owner);
  window.SetParts(true, true, false);
  const bool ok = window.exec() == QDialog::Accepted;
  if (ok)
    typed = window.edPassword->text();
  window.Wipe();
  return ok;
}

void SetNewPassword(TShowFile &show, QWidget *owner) {
  show.PasswordLock = true;
  const bool hasPassword = !show.Values.PasswordMd5.isEmpty();
  TfrmPassword window(owner);
  window.SetParts(false, hasPassword, true);
  for (;;) {
    if (window.exec() != QDialog::Accepted)
      break;
    QString current = window.edPassword->text();
    QString first = window.edPassword1->text();
    QString second = window.edPassword2->text();
    // Without a stored digest there is nothing to compare, so the check is skipped and only the
    // new pair counts.
    const bool currentWrong = hasPassword && GetHash(current) != show.Values.PasswordMd5;
    QString digest;
    // Starts at again, so both error branches pass through the wipe and go back to exec; only
    // removed and set leave the loop with a change to the show.
    enum { again, removed, set } outcome = again;
    if (currentWrong) {
      pErr(lPasswordErrorCannotContinue);
    } else if (first.isEmpty() && second.isEmpty()) {
      outcome = removed;
    } else if (first == second && first.size() >= PASSWORD_MIN_LENGTH) {
      digest = GetHash(first);
      outcome = set;
    } else {
      pErr(lPasswordError);
    }
    for (QString *text : {&current, &first, &second})
      wipeText(*text);
    if (outcome == removed) {
      pMsg(lNewPasswordOkRemove);
      show.Values.PasswordMd5.clear();
      show.Modified = true;
      break;
    }
    if (outcome == set) {
      show.Values.PasswordMd5 = digest;
      show.Modified = true;
      break;
    }
  }
  window.Wipe();
}
