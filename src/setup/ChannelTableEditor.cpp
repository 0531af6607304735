/*
 * Builds the dialog frame in which picking a fixture fills a table with its channels and picking a
 * row hands that row to the derived editor. The constructor makes the fixture list and empty
 * layouts; a derived class must then call createTable before fillFixtures, because refreshing uses
 * lstTable. A change of fixture leads to RefreshTable, which asks valueCells for the middle
 * columns, and a change of row leads to rowSelected and loadRow.
 */
#include "setup/ChannelTableEditor.h"

#include "model/DMXPublic.h"
#include "model/classDevices.h"
#include "setup/DefaultChannelValues.h"
#include "setup/PatchDialogControls.h"
#include "ui/DialogRoutines.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sLabel.h"
#include "ui/sListBox.h"
#include "ui/sListView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TChannelTableEditor::TChannelTableEditor(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setModal(true);
  auto *main = new QHBoxLayout(this);
  auto *left = new QVBoxLayout;
  main->addLayout(left, 1);
  lbFixtures = new TsLabel(this);
  lbFixtures->setObjectName(QStringLiteral("lbFixtures"));
  lbFixtures->setText(lChannelFixtures);
  left->addWidget(lbFixtures);
  lstFixtures = new TsListBox(this);
  lstFixtures->setObjectName(QStringLiteral("lstFixtures"));
  left->addWidget(lstFixtures, 1);
  FRight = new QVBoxLayout;
  main->addLayout(FRight, 2);
  FButtons = new QVBoxLayout;
  main->addLayout(FButtons);
  resize(820, 480);
  connect(lstFixtures, &QListWidget::currentRowChanged, this, [this] { RefreshTable(); });
}

void TChannelTableEditor::createTable(const char *name, const QStringList &valueHeaders) {
  lstTable = NewPatchReportList(this, name, QStringList{lUniverse, lChannel} + valueHeaders + QStringList{lChannelDescription});
  // Inserted at index 0, so the table stays above anything already placed in the right column.
  FRight->insertWidget(0, lstTable, 1);
  connect(lstTable, &QTreeWidget::currentItemChanged, this, [this] { rowSelected(); });
}

void TChannelTableEditor::fillFixtures(TDevices *devices) {
  FDevices = devices;
  // Clearing and filling the list would otherwise fire currentRowChanged and refresh the table
  // midway; the call at the end does it once.
  const QSignalBlocker block(lstFixtures);
  lstFixtures->clear();
  for (int i = 0; devices && i < devices->Count(); ++i) {
    const TDevice &d = *devices->Get(i);
    if (!ListedInChannelEditors(d))
      continue;
    auto *item = new QListWidgetItem(d.DeviceName, lstFixtures);
    item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(&d)));
  }
  lstFixtures->setCurrentRow(-1);
  RefreshTable();
}

void TChannelTableEditor::RefreshTable() {
  // Keeps clear() from reporting a changed current item, which would run rowSelected while the
  // rows are being deleted.
  const QSignalBlocker block(lstTable);
  lstTable->clear();
  const QListWidgetItem *item = lstFixtures->currentItem();
  if (!item || !FDevices)
    return;
  // The fixture is found again by its pointer among the show's fixtures: a row names only a
  // fixture that is still there.
  const auto *chosen = reinterpret_cast<const TDevice *>(item->data(Qt::UserRole).value<quintptr>());
  const TDevice *device = nullptr;
  for (int i = 0; i < FDevices->Count() && !device; ++i)
    if (FDevices->Get(i) == chosen)
      device = chosen;
  if (!device)
    return;
  QList<QTreeWidgetItem *> rows;
  for (int32_t c : ChannelEditorRows(*device, ChannelsInUse())) {
    auto *row = new QTreeWidgetItem;
    // The absolute channel travels with the row, so it need not be worked out again from the
    // universe and channel texts.
    row->setData(0, Qt::UserRole, c);
    QStringList cells{ChannelEditorUniverse(c), ChannelEditorChannel(c)};
    cells << valueCells(c) << FDevices->GetFullChannelDescription(c);
    for (int k = 0; k < cells.size(); ++k)
      row->setText(k, cells[k]);
    rows << row;
  }
  lstTable->addTopLevelItems(rows);
}

int32_t TChannelTableEditor::SelectedChannel() const {
  const QTreeWidgetItem *row = lstTable->currentItem();
  // A row can be current without being selected; such a row counts as no selection.
  return row && row->isSelected() ? row->data(0, Qt::UserRole).toInt() : 0;
}

void TChannelTableEditor::rowSelected() {
  const QTreeWidgetItem *row = lstTable->currentItem();
  if (!row)
    return;
  // Must be lowered before loadRow, since filling the editors can fire their change handlers.
  wCanChange = false;
  loadRow(*row);
  wCanChange = true;
}
