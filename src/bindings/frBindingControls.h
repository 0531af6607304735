#pragma once
// Small makers of the program's controls shared by the binding dialogs and windows.

#include <QDialog>
#include <QHBoxLayout>

#include "ui/language.h"
#include "ui/sBitBtn.h"
#include "ui/sLabel.h"
#include "ui/sSpinEdit.h"

// The note below the test fields of both feedback windows.
inline const QString kMIDIStatusNote = QStringLiteral("128 (80) Note Off, 144 (90) Note On, 176 (B0) Control Change");

inline TsLabel *NewLabel(const QString &text, QWidget *parent) {
  auto *l = new TsLabel(parent);
  l->setText(text);
  return l;
}

// A button that carries a command: a bitmap button, so that it takes a letter of its own when the
// window's captions get theirs.
inline TsBitBtn *NewCommandButton(const QString &text, QWidget *parent) { return new TsBitBtn(text, parent); }

inline TsSpinEdit *NewSpin(int lo, int hi, QWidget *parent) {
  auto *s = new TsSpinEdit(parent);
  s->setRange(lo, hi);
  return s;
}

// The "&OK" (default, accepts) and "&Cancel" (rejects) buttons of a dialog, right-aligned in a row.
// They are bitmap buttons: their letters are kept when the window's captions get theirs.
inline QHBoxLayout *NewOkCancelRow(QDialog *dialog, TsBitBtn *&ok, TsBitBtn *&cancel) {
  ok = new TsBitBtn(dialog);
  ok->setText(lOk);
  ok->setDefault(true);
  cancel = new TsBitBtn(dialog);
  cancel->setText(lCancel);
  QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  auto *row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}
