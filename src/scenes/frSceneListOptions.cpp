/*
 * Edits the scene list options through two list boxes, one of fixtures on offer and one of those
 * chosen, plus two check boxes and a spin edit. Load must run first: it keeps pointers to the
 * options and the devices and fills the controls. Adding, removing and moving then touch the list
 * boxes alone, and the options stay as Load left them until done() calls apply(), which copies the
 * whole state back. The options must therefore live at least until the dialog has closed.
 */
#include "scenes/frSceneListOptions.h"

#include "model/classDevice.h"
#include "model/classDevices.h"
#include "platform/Rtl.h"
#include "scenes/classSceneListConfig.h"
#include "ui/DialogRoutines.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sSpinEdit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include "ui/sCheckBox.h"
#include "ui/sListBox.h"
#include "ui/sBitBtn.h"

TfrmSceneListOptions::TfrmSceneListOptions(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmSceneListOptions"));
  setFixedSize(497, 540);
  auto *outer = new QVBoxLayout(this);
  ckFadeInToLed = new TsCheckBox(this);
  ckFadeInToLed->setObjectName(QStringLiteral("ckFadeInToLed"));
  ckUseTHeaterMode = new TsCheckBox(this);
  ckUseTHeaterMode->setObjectName(QStringLiteral("ckUseTHeaterMode"));
  lbHint = new QLabel(this);
  lbHint->setAlignment(Qt::AlignCenter);
  lbHint->setWordWrap(true);
  outer->addWidget(ckFadeInToLed);
  outer->addWidget(ckUseTHeaterMode);
  outer->addWidget(lbHint);

  auto *lists = new QHBoxLayout;
  lstFixtures = new TsListBox(this);
  lstFixtures->setObjectName(QStringLiteral("lstFixtures"));
  lstSelected = new TsListBox(this);
  lstSelected->setObjectName(QStringLiteral("lstSelected"));
  auto *buttons = new QVBoxLayout;
  btAdd = new TsBitBtn(this);
  btRemove = new TsBitBtn(this);
  btUp = new TsBitBtn(this);
  btDown = new TsBitBtn(this);
  // Otherwise Enter would press whichever of these has the focus instead of OK.
  for (QPushButton *b : {btAdd, btRemove, btUp, btDown})
    b->setAutoDefault(false);
  buttons->addWidget(btAdd);
  buttons->addWidget(btRemove);
  buttons->addStretch(1);
  buttons->addWidget(btUp);
  buttons->addWidget(btDown);
  buttons->addStretch(1);
  lists->addWidget(lstFixtures, 1);
  lists->addLayout(buttons);
  lists->addWidget(lstSelected, 1);
  outer->addLayout(lists, 1);

  auto *bottom = new QHBoxLayout;
  lbFaderCount = new QLabel(this);
  edFaderCount = new TsSpinEdit(this);
  edFaderCount->setObjectName(QStringLiteral("edFaderCount"));
  edFaderCount->setRange(SCENE_LIST_FADERS_IN_PAGE_MIN, SCENE_LIST_FADERS_IN_PAGE_MAX);
  btOk = new TsBitBtn(this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setDefault(true);
  bottom->addWidget(lbFaderCount);
  bottom->addWidget(edFaderCount);
  bottom->addStretch(1);
  bottom->addWidget(btOk);
  outer->addLayout(bottom);

  connect(btAdd, &QPushButton::clicked, this, &TfrmSceneListOptions::btAddClick);
  connect(btRemove, &QPushButton::clicked, this, &TfrmSceneListOptions::btRemoveClick);
  connect(btUp, &QPushButton::clicked, this, &TfrmSceneListOptions::btUpClick);
  connect(btDown, &QPushButton::clicked, this, &TfrmSceneListOptions::btDownClick);
  connect(lstFixtures, &QListWidget::itemDoubleClicked, this, [this] { btAddClick(); });
  connect(lstSelected, &QListWidget::itemDoubleClicked, this, [this] { btRemoveClick(); });
  connect(lstSelected, &QListWidget::currentRowChanged, this, [this] { refreshMoveButtons(); });
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  refreshMoveButtons();
  pRefreshText();
}

// Touches texts only, so it can run again after the language strings change without disturbing the
// lists.
void TfrmSceneListOptions::pRefreshText() {
  setWindowTitle(lSceneListConfig);
  ckFadeInToLed->setText(lSceneListFadeInToLed);
  ckUseTHeaterMode->setText(lUseTheaterMode);
  lbHint->setText(lSceneListConfigFixturesHint);
  btAdd->setText(lAdd);
  btRemove->setText(lRemove);
  btUp->setText(lUp);
  btDown->setText(lDown);
  lbFaderCount->setText(lFaderCount);
  btOk->setText(lOk);
}

void TfrmSceneListOptions::Setup(TSceneListConfig &config, const TDevices &devices) {
  Load(config, devices);
  // The result is not needed: done() has applied the controls before exec() returns.
  exec();
}

void TfrmSceneListOptions::Load(TSceneListConfig &config, const TDevices &devices) {
  FConfig = &config;
  FDevices = &devices;
  ckUseTHeaterMode->setChecked(config.TheaterMode);
  ckFadeInToLed->setChecked(config.FadeInToLed);
  // The spin edit shows the value the window uses; closing writes it back clamped.
  edFaderCount->setValue(config.FadersInPageClamped());
  // Pruned before the lists are filled, since lstSelected takes its names straight from the
  // options.
  config.ValidateFixtures(devices);
  RefreshFixturesList();
}

// Rebuilds both lists from the options, not from what the boxes show, so a call while the dialog
// is open drops choices not yet applied.
void TfrmSceneListOptions::RefreshFixturesList() {
  if (!FConfig || !FDevices)
    return;
  lstFixtures->setUpdatesEnabled(false);
  lstFixtures->clear();
  for (int i = 0; i < FDevices->Count(); ++i) {
    const TDevice *d = FDevices->Get(i);
    if (!TSceneListConfig::Qualifies(d))
      continue;
    const bool chosen = std::any_of(FConfig->FixtureList.cbegin(), FConfig->FixtureList.cend(),
                                    [&](const QString &name) { return SameText(name, d->DeviceName); });
    if (!chosen)
      lstFixtures->addItem(d->DeviceName);
  }
  lstFixtures->setUpdatesEnabled(true);
  lstSelected->clear();
  lstSelected->addItems(FConfig->FixtureList);
  refreshMoveButtons();
}

void TfrmSceneListOptions::btAddClick() {
  const int row = lstFixtures->currentRow();
  // A list can have a current row that is not selected, for instance from focus alone; such a row
  // is not moved.
  if (row < 0 || !lstFixtures->currentItem() || !lstFixtures->currentItem()->isSelected())
    return;
  // takeItem hands the item over to the caller, so the unique_ptr deletes it once its text has
  // been added to the other list.
  std::unique_ptr<QListWidgetItem> item(lstFixtures->takeItem(row));
  lstSelected->addItem(item->text());
  // The count has grown while the current row stayed, so no row signal comes: with row 0 of 1
  // current, Down was off and must now come on.
  refreshMoveButtons();
}

void TfrmSceneListOptions::btRemoveClick() {
  const int row = lstSelected->currentRow();
  if (row < 0 || !lstSelected->currentItem() || !lstSelected->currentItem()->isSelected())
    return;
  std::unique_ptr<QListWidgetItem> item(lstSelected->takeItem(row));
  // The name goes to the end of the list; the order of the show's devices returns with the next
  // RefreshFixturesList.
  lstFixtures->addItem(item->text());
  refreshMoveButtons();
}

void TfrmSceneListOptions::btUpClick() {
  const int row = lstSelected->currentRow();
  if (row <= 0)
    return;
  QListWidgetItem *item = lstSelected->takeItem(row);
  lstSelected->insertItem(row - 1, item);
  // Keeps the moved name current, so repeated clicks carry it further, and the row change
  // refreshes the move buttons.
  lstSelected->setCurrentRow(row - 1);
}

void TfrmSceneListOptions::btDownClick() {
  const int row = lstSelected->currentRow();
  // The last row has nothing below it: of 3 names, row 2 stops here because 2 >= 3 - 1.
  if (row < 0 || row >= lstSelected->count() - 1)
    return;
  QListWidgetItem *item = lstSelected->takeItem(row);
  lstSelected->insertItem(row + 1, item);
  lstSelected->setCurrentRow(row + 1);
}

void TfrmSceneListOptions::refreshMoveButtons() {
  const int row = lstSelected->currentRow();
  btUp->setEnabled(row > 0);
  btDown->setEnabled(row >= 0 && row < lstSelected->count() - 1);
}

void TfrmSceneListOptions::apply() {
  // Closed without a Load, the dialog has no options to write to.
  if (!FConfig)
    return;
  FConfig->TheaterMode = ckUseTHeaterMode->isChecked();
  FConfig->FadersInPage = edFaderCount->value();
  FConfig->FadeInToLed = ckFadeInToLed->isChecked();
  // The order of the box becomes the order of the faders.
  QStringList names;
  for (int i = 0; i < lstSelected->count(); ++i)
    names.append(lstSelected->item(i)->text());
  FConfig->FixtureList = names;
}

void TfrmSceneListOptions::done(int result) {
  // OK, Esc and the close box all end here: the options always take the dialog's state.
  apply();
  // The options are written before the base class ends exec() and sends its signals, so listeners
  // already see the new state.
  QDialog::done(result);
}
