#pragma once
// The location editor's file dialogs answered as an operator answers them: the next open or save
// dialog takes a typed path (or is cancelled); a watch counts and cancels any file dialog that
// shows while it lives, for commands that must not ask.
#include "common/ModalDialogs.h"
#include "ui/sDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

// The next dialog of type TDialog gets `path` typed and is accepted; an empty path cancels it.
template <class TDialog> void AnswerLocationFileDialog(const QString &path) {
  whenShown<TDialog>([path](TDialog *d) {
    if (path.isEmpty()) {
      d->reject();
      return;
    }
    if (auto *name = d->template findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
      name->setText(path);
    else
      d->selectFile(path);
    static_cast<QDialog *>(d)->done(QDialog::Accepted);
  });
}

class TLocationFileDialogWatch {
public:
  TLocationFileDialogWatch() {
    FTimer.setInterval(5);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      if (auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()); d && d->isVisible()) {
        ++Shown;
        d->reject();
      }
    });
    FTimer.start();
  }
  int Shown = 0;

private:
  QTimer FTimer;
};
