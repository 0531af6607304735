/*
 * Shows a modal picker and returns the name chosen in it. Text typed into the filter makes
 * FillList ask the virtual names() for matching entries and rebuild the list, and the current
 * selected item then decides both whether OK is enabled and what SelectedName returns. The
 * constructor only builds and connects the controls, so a caller sets FSceneLists first and then
 * calls FillList. SceneListChooseByName runs this whole sequence and falls back to the name it was
 * given.
 */
#include "ui/DialogRoutines.h"
#include "scenes/frSceneListChoose.h"
#include "ui/TextOr.h"

#include "scenes/classSceneLists.h"
#include "ui/ScreenDPI.h"
#include "ui/language.h"
#include "ui/sBitBtn.h"
#include "ui/sEdit.h"
#include "ui/sListBox.h"

#include <QLabel>

TfrmSceneListChoose::TfrmSceneListChoose(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmSceneListChoose"));
  setWindowTitle(TextOr(lSceneListChoose, "Choose a scene list"));
  lbFilter = new QLabel(TextOr(lFilterInShowSetup, "Search/filter"), this);
  lbFilter->setObjectName(QStringLiteral("lbFilter"));
  lbFilter->setGeometry(ScaleToScreen(8), ScaleToScreen(8), ScaleToScreen(304), ScaleToScreen(18));
  edFilter = new TsEdit(this);
  edFilter->setObjectName(QStringLiteral("edFilter"));
  edFilter->setGeometry(ScaleToScreen(8), ScaleToScreen(28), ScaleToScreen(304), ScaleToScreen(24));
  lstSceneLists = new TsListBox(this);
  lstSceneLists->setObjectName(QStringLiteral("lstSceneLists"));
  lstSceneLists->setGeometry(ScaleToScreen(8), ScaleToScreen(60), ScaleToScreen(304), ScaleToScreen(300));
  btOk = new TsBitBtn(this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setText(TextOr(lOk, "OK"));
  btOk->setGeometry(ScaleToScreen(124), ScaleToScreen(370), ScaleToScreen(90), ScaleToScreen(28));
  btOk->setDefault(true);
  btOk->setEnabled(false);
  btCancel = new TsBitBtn(this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  btCancel->setText(TextOr(lCancel, "Cancel"));
  btCancel->setGeometry(ScaleToScreen(222), ScaleToScreen(370), ScaleToScreen(90), ScaleToScreen(28));
  // Without auto-default, Enter still goes to OK when Cancel has the focus.
  btCancel->setAutoDefault(false);
  setFixedSize(ScaleToScreen(320), ScaleToScreen(406));
  HDPIResizeButtons(this);

  connect(edFilter, &QLineEdit::textChanged, this, [this] { FillList(); });
  connect(lstSceneLists, &QListWidget::itemSelectionChanged, this, [this] { updateButtons(); });
  connect(lstSceneLists, &QListWidget::itemClicked, this, [this] { updateButtons(); });
  // A double click goes through the OK button, so it is accepted under the same condition as a
  // click on OK.
  connect(lstSceneLists, &QListWidget::itemDoubleClicked, this, [this] {
    if (btOk->isEnabled())
      btOk->click();
  });
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QStringList TfrmSceneListChoose::names(const QString &filter) const {
  QStringList result;
  // Without scene lists the result is empty, and the picker opens with nothing to accept.
  if (FSceneLists)
    FSceneLists->FillStringList(result, filter);
  return result;
}

QString TfrmSceneListChoose::SelectedName() const {
  // The current item can be unselected, so both are tested before its text counts as chosen.
  const QListWidgetItem *item = lstSceneLists->currentItem();
  return item && item->isSelected() ? item->text() : QString();
}

void TfrmSceneListChoose::Select(const QString &name) {
  // The whole text has to match. A name that is not listed leaves the selection as it was.
  const auto found = lstSceneLists->findItems(name, Qt::MatchExactly);
  if (!found.isEmpty())
    lstSceneLists->setCurrentItem(found.first());
  updateButtons();
}

void TfrmSceneListChoose::FillList() {
  // Read before clear(), which deletes the items and the selection with them.
  const QString remembered = SelectedName();
  const QStringList listed = names(edFilter->text().trimmed());
  lstSceneLists->clear();
  lstSceneLists->addItems(listed);
  if (!remembered.isEmpty())
    Select(remembered);
  updateButtons();
}

void TfrmSceneListChoose::updateButtons() { btOk->setEnabled(!SelectedName().isEmpty()); }

QString SceneListChooseByName(const TSceneLists &pSceneLists, const QString &selected, QWidget *owner) {
  TfrmSceneListChoose window(owner);
  // Only the address is kept; the caller's object outlives the window because exec() blocks until
  // the choice is made.
  window.FSceneLists = &pSceneLists;
  window.FillList();
  if (!selected.isEmpty())
    window.Select(selected);
  if (window.exec() != QDialog::Accepted)
    return selected;
  const QString name = window.SelectedName();
  return name.isEmpty() ? selected : name;
}
