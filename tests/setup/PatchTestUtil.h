#pragma once
// Small device lists and fixture files for the patch tests.

#include "engine/ShowSections.h"
#include "model/classDevices.h"
#include "setup/frShowSetUp.h"
#include "ui/frMessageDialog.h"
#include "ui/sButton.h"
#include "ui/sListView.h"
#include "ui/sPageControl.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QString>
#include <QTabBar>
#include <QStringList>
#include <QTest>
#include <functional>
#include <memory>

// A list that starts with the LED generator, as every show's does.
inline std::unique_ptr<TDevices> PatchTestDevices() {
  auto devices = std::make_unique<TDevices>();
  devices->AddDevice(CreatePixMixDevice());
  return devices;
}

inline TDevice *AddPatchTestFixture(TDevices &devices, const QString &name, int32_t start, int32_t count,
                                    TFixtureType type = ftDimmer) {
  auto d = std::make_unique<TDevice>();
  d->DeviceName = name;
  d->StartChannel = start;
  d->ChannelCount = count;
  d->FixType = type;
  d->Manufacturer = QStringLiteral("Maker");
  d->Model = QStringLiteral("Model ") + name;
  for (int i = 0; i < count; ++i)
    d->ChannelDesc << QString();
  return devices.AddDevice(std::move(d));
}

// The import dialog of a desk case: it answers with the choice it was given.
class TPatchTestImportDialog : public IFixtureImportDialog {
public:
  explicit TPatchTestImportDialog(TFixtureImportChoice choice) : FChoice(std::move(choice)) {}
  bool Import(TFixtureImportChoice &choice) override {
    choice = FChoice;
    return true;
  }

private:
  TFixtureImportChoice FChoice;
};

inline void WritePatchTestFile(const QString &path, const QByteArray &text) {
  QFile f(path);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(text);
}

// A fixture file of one 8-channel dimmer pack.
inline QByteArray PatchTestFixtureFile(int channels = 8) {
  return QByteArrayLiteral("<?xml version=\"1.0\"?>\n<devices>\n  <device name=\"Pack\" manufacturer=\"Maker\" "
                           "model=\"Pack\" ChannelCount=\"") +
         QByteArray::number(channels) + QByteArrayLiteral("\" StartChannel=\"300\" gridx=\"7\" gridy=\"3\" "
                                                          "WizardGroup=\"4\" PairName=\"Other\"/>\n</devices>\n");
}

// The patch window's row of the fixture with that name; null when it is not listed.
inline QTreeWidgetItem *PatchRow(const TfrmShowSetUp &window, const QString &name) {
  const auto found = window.lst->findItems(name, Qt::MatchExactly, 0);
  return found.isEmpty() ? nullptr : found.front();
}

// Selects exactly these rows (the last one focused) and runs the selection state at once.
inline void SelectPatchRows(TfrmShowSetUp &window, const QStringList &names) {
  window.lst->clearSelection();
  for (const QString &name : names) {
    QTreeWidgetItem *row = PatchRow(window, name);
    ASSERT_NE(row, nullptr) << name.toStdString();
    window.lst->setCurrentItem(row, 0, QItemSelectionModel::Select);
  }
  window.UpdateSelectionState();
}

// Clicks a shown, enabled button where the operator clicks it: a push button in its middle, a
// radio button or check box on its mark.
inline void ClickPatchButton(QAbstractButton *button) {
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
  const QPoint at = qobject_cast<QPushButton *>(button) ? button->rect().center() : QPoint(8, button->height() / 2);
  QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

// Clicks the tab of that page of the patch window where the operator clicks it.
inline void ClickPatchTab(TfrmShowSetUp &window, QWidget *page) {
  QTabBar *bar = window.pcMain->tabBar();
  const int index = window.pcMain->indexOf(page);
  ASSERT_GE(index, 0);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
  ASSERT_EQ(window.pcMain->currentWidget(), page);
}

// Clicks the shown button of the message window that bears this caption; without one the window
// is closed.
inline void ClickMessageButton(TfrmMessageDialog &dialog, const QString &caption) {
  // The message window's buttons carry accelerator letters: "&OK" is the button "OK".
  for (QPushButton *b : dialog.findChildren<QPushButton *>())
    if (b->isVisible() && QString(b->text()).remove(u'&') == QString(caption).remove(u'&')) {
      QTest::mouseClick(b, Qt::LeftButton);
      return;
    }
  dialog.reject();
}

// For a step that must show no window of type TDialog: runs the step and watches every window
// shown meanwhile; a TDialog shown is closed as soon as its own loop runs (which would otherwise
// hold the case), and the answer is true. The watch sees the window's showing itself, not a look
// at a moment a busy machine may reach before or after the window is up; it ends with the step
// (and the events it left queued), so it never closes a window a later step opens on purpose.
template <class TDialog>
bool StepShowsWindow(const std::function<void()> &step) {
  class TShowWatch : public QObject {
  public:
    bool Shown = false;
    bool eventFilter(QObject *watched, QEvent *event) override {
      if (event->type() == QEvent::Show)
        if (auto *d = qobject_cast<TDialog *>(watched)) {
          Shown = true;
          QTimer::singleShot(0, d, [d] { d->reject(); });
        }
      return false;
    }
  } watch;
  QCoreApplication::instance()->installEventFilter(&watch);
  step();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  QCoreApplication::instance()->removeEventFilter(&watch);
  return watch.Shown;
}
