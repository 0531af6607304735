// Steps the desk cases that open shows in a real desk share: a click in a control's own middle,
// "Open show file" answered with a path, and the figures a child desk prints on its output line.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "common/ModalDialogs.h"
#include "mainwindow/frMain.h"

namespace child_desk {

inline void ClickAt(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// "Open show file" on the tool bar, the file dialog answered with the file's path.
inline void OpenFromTheMenu(TfrmMain &main, const QString &path) {
  whenShown<QFileDialog>([path](QFileDialog *files) {
    auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    auto *box = files->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    ASSERT_TRUE(name && box && box->button(QDialogButtonBox::Open));
    name->setText(path);
    ClickAt(box->button(QDialogButtonBox::Open));
  });
  auto *open = main.findChild<QAbstractButton *>(QStringLiteral("btOpen"));
  ASSERT_TRUE(open);
  ClickAt(open);
}

// The value of "name=<integer>" on a child desk's output, -1 when it is missing.
inline int Figure(const QString &output, const char *name) {
  const QRegularExpression re(QStringLiteral("\\b%1=(-?\\d+)").arg(QLatin1String(name)));
  const QRegularExpressionMatch m = re.match(output);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace child_desk
