#pragma once
// The OK and Cancel buttons of the program's dialogs: named (tests and the keyboard navigation
// find them by name), OK the default, right-aligned in one row, in the order the dialog shows them.

#include <QDialog>
#include <QHBoxLayout>

#include "ui/language.h"
#include "ui/sBitBtn.h"

// A named command button: a bitmap button, so that it gets a letter of its own with the window's
// captions.
inline TsBitBtn *NewNamedButton(QWidget *parent, const char *objectName, const QString &caption) {
  auto *b = new TsBitBtn(parent);
  b->setObjectName(QLatin1String(objectName));
  b->setText(caption);
  return b;
}

enum class TOkCancelOrder { OkFirst, CancelFirst };

// Makes "btOk" (accepts) and "btCancel" (rejects) and returns their row for the caller's layout.
// They are bitmap buttons: their letters are kept when the window's captions get theirs.
inline QHBoxLayout *NewDialogOkCancel(QDialog *dialog, TsBitBtn *&ok, TsBitBtn *&cancel, TOkCancelOrder order) {
  const auto named = [dialog](const char *objectName, const QString &caption) {
    auto *b = new TsBitBtn(dialog);
    b->setObjectName(QLatin1String(objectName));
    b->setText(caption);
    return b;
  };
  ok = named("btOk", lOk);
  ok->setDefault(true);
  cancel = named("btCancel", lCancel);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  auto *row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(order == TOkCancelOrder::OkFirst ? ok : cancel);
  row->addWidget(order == TOkCancelOrder::OkFirst ? cancel : ok);
  return row;
}
