/*
 * Lets the user pair each group of a file with a group of the show. The constructor makes the
 * fixed texts and buttons, BuildRows fills the rows and sizes the window, and VerifyGroups does
 * that before running the dialog. The choices stay in the combo boxes, where GetGroupId reads them
 * after the dialog has closed.
 */
#include "ui/DialogRoutines.h"
#include "ui/frWizardGroupNamesChoose.h"

#include "ui/WizardGroupNames.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sComboBox.h"

#include <QLabel>
#include <QScreen>
#include <cmath>

namespace {
// Converts a length designed at 96 dpi to the window's screen: 16 becomes 20 at 120 dpi. Without a
// screen the length stays as it is.
int scaled(const QWidget *w, int d) {
  const QScreen *screen = w->screen();
  const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
  return int(std::lround(d * dpi / 96.0));
}
}  // namespace

TfrmWizardGroupNamesChoose::TfrmWizardGroupNamesChoose(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmWizardGroupNamesChoose"));
  setWindowTitle(lfrmWizardGroupNamesChooseCaption);
  lbInfo = new QLabel(lfrmWizardGroupNamesChooseInfo, this);
  lbInfo->setWordWrap(true);
  lbInfo->setGeometry(scaled(this, 16), scaled(this, 8), scaled(this, 510), scaled(this, 44));
  lbForm = new QLabel(lfrmWizardGroupNamesChooseForm, this);
  lbForm->setGeometry(scaled(this, 16), scaled(this, 56), scaled(this, 250), scaled(this, 18));
  lbShow = new QLabel(lfrmWizardGroupNamesChooseShow, this);
  lbShow->setGeometry(scaled(this, 276), scaled(this, 56), scaled(this, 250), scaled(this, 18));
  btOk = new TsBitBtn(this);
  btOk->setObjectName(QStringLiteral("btOk")); // the controller's confirm finds it by name
  btOk->setText(lOk);
  btOk->setDefault(true);
  btCancel = new TsBitBtn(this);
  btCancel->setText(lCancel);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmWizardGroupNamesChoose::BuildRows(const IWizardGroupNames *showGroups, const QStringList &fileNames) {
  // At 96 dpi this is 160 + 20 * 24 = 640: the last row's label ends at 556 and the buttons start
  // at 600.
  const int height = scaled(this, 160) + GROUP_COUNT * scaled(this, 24);
  resize(scaled(this, 545), height);
  QStringList items;
  // Added in group order, so a list's index is the show's group index, which GetGroupId relies on.
  for (int j = 0; j < GROUP_COUNT; ++j)
    items << WizardGroupDisplayName(showGroups, j);
  for (int i = 0; i < GROUP_COUNT; ++i) {
    const QString name = i < fileNames.size() ? fileNames[i] : QString();
    // A repeated call reuses the row's widgets and resets its choice to the same-numbered group.
    auto *label = lbWiz[size_t(i)] ? lbWiz[size_t(i)] : new QLabel(this);
    // Row 2 reads "3 - Name", or just "3" when the file gives no name or its list is too short.
    label->setText(name.isEmpty() ? QString::number(i + 1) : QString::number(i + 1) + QStringLiteral(" - ") + name);
    label->setGeometry(scaled(this, 16), scaled(this, 80) + scaled(this, 24) * i, scaled(this, 250), scaled(this, 20));
    auto *list = cbWizName[size_t(i)] ? cbWizName[size_t(i)] : new TsComboBox(this);
    list->clear();
    list->addItems(items);
    list->setMaxVisibleItems(GROUP_COUNT);
    list->setCurrentIndex(i);
    list->setGeometry(scaled(this, 276), scaled(this, 77) + scaled(this, 24) * i, scaled(this, 250), scaled(this, 22));
    lbWiz[size_t(i)] = label;
    cbWizName[size_t(i)] = list;
  }
  const int buttonsTop = height - scaled(this, 40);
  btOk->setGeometry(scaled(this, 350), buttonsTop, scaled(this, 80), scaled(this, 28));
  btCancel->setGeometry(scaled(this, 440), buttonsTop, scaled(this, 80), scaled(this, 28));
}

bool TfrmWizardGroupNamesChoose::VerifyGroups(const IWizardGroupNames *showGroups, const QStringList &fileNames) {
  BuildRows(showGroups, fileNames);
  return exec() == QDialog::Accepted;
}

// Gives -1 for an index outside 0..19 or a row not built yet.
int TfrmWizardGroupNamesChoose::GetGroupId(int i) const {
  return i >= 0 && i < GROUP_COUNT && cbWizName[size_t(i)] ? cbWizName[size_t(i)]->currentIndex() : -1;
}
