// Steps the desk cases that open shows in a real desk share: a click in a control's own middle,
// "Open show file" answered with a path, one case run in a fresh desk of its own, and the figures
// that child desk prints on its output line.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "common/ModalDialogs.h"
#include "mainwindow/frMain.h"

#include <cstdio>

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

// Runs the disabled case `disabledCase` of this test program in a process of its own, with the
// environment variable `variable` set to `index` (the row of the calling case's table), and gives
// back all it printed. Fails the calling case (call through ASSERT_NO_FATAL_FAILURE) when the child
// does not end with 0 or did not print `marker`, and prints the line that follows the marker.
inline void RunInFreshDesk(const char *variable, size_t index, const char *disabledCase, const char *marker,
                           QString &output) {
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QLatin1String(variable), QString::number(index));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=%1").arg(QLatin1String(disabledCase)),
               QStringLiteral("--gtest_also_run_disabled_tests")});
  ASSERT_TRUE(child.waitForStarted(10000));
  ASSERT_TRUE(child.waitForFinished(600000)) << "the desk of this case did not end";
  output = QString::fromLocal8Bit(child.readAll());
  ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
  ASSERT_TRUE(output.contains(QLatin1String(marker))) << output.toStdString();
  std::printf("%s\n", qPrintable(output.section(QLatin1String(marker), 1, 1).section(u'\n', 0, 0)));
}

// The value of "name=<integer>" on a child desk's output, -1 when it is missing.
inline int Figure(const QString &output, const char *name) {
  const QRegularExpression re(QStringLiteral("\\b%1=(-?\\d+)").arg(QLatin1String(name)));
  const QRegularExpressionMatch m = re.match(output);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace child_desk
