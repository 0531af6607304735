/*
 * Shows a list of fixtures with their present and planned DMX addresses and hands the accepted
 * plan to the patch editor. Setup filters the fixtures, fills the rows and runs the dialog, while
 * each change of an input goes through RecalcChannels for a new preview. The fixture vector, the
 * list rows and the calculated addresses share one index, so their order must stay the same. The
 * same method does the final assignment after OK, so what is applied comes from the same
 * calculation as the preview.
 */
#include "setup/frShowSetupChangeChannel.h"

#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "setup/PatchDialogControls.h"
#include "fixtures/PatchEditor.h"
#include "ui/DialogRoutines.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sLabel.h"
#include "ui/sListView.h"
#include "ui/sRadioButton.h"
#include "ui/sSpinEdit.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace {

// The order must match the header texts given to NewPatchReportList in the constructor, as these
// values are used as column indexes.
enum TChangeChannelColumn { chcolName, chcolCount, chcolUniverse, chcolChannel, chcolNewUniverse, chcolNewChannel };

TsLabel *changeChannelLabel(QWidget *parent, const char *name, const QString &caption) {
  auto *l = new TsLabel(parent);
  l->setObjectName(QLatin1String(name));
  l->setText(caption);
  return l;
}

} // namespace

TfrmShowSetupChangeChannel::TfrmShowSetupChangeChannel(QWidget *parent, TPatchEditor &editor)
    : QDialog(parent), FEditor(editor) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmShowSetupChangeChannel"));
  setModal(true);
  setWindowTitle(lFixGroupChangeChannel);
  auto *main = new QVBoxLayout(this);
  auto *grid = new QGridLayout;
  main->addLayout(grid);
  lbUniverse = changeChannelLabel(this, "lbUniverse", lUniverse);
  lbChannel = changeChannelLabel(this, "lbChannel", lChannel);
  // Universes count from 0, so the highest one is the number of universes less one; channels
  // within a universe count from 1.
  edUniverse = NewPatchSpin(this, "edUniverse", 0, CHANNEL_COUNT_EXT_CONST / UNIVERSE_SIZE - 1, 0);
  edChannel = NewPatchSpin(this, "edChannel", 1, UNIVERSE_SIZE, 1);
  rbChannels = new TsRadioButton(this);
  rbChannels->setObjectName(QStringLiteral("rbChannels"));
  rbChannels->setText(lFixGroupChangeChannelUseChannels);
  rbChannels->setChecked(true);
  rbInterval = new TsRadioButton(this);
  rbInterval->setObjectName(QStringLiteral("rbInterval"));
  rbInterval->setText(lFixGroupChangeChannelUseInterval);
  lbInterval = changeChannelLabel(this, "lbInterval", lFixGroupChangeChannelInterval);
  edInterval = NewPatchSpin(this, "edInterval", 1, 8192, 16);
  edInterval->setEnabled(false);
  grid->addWidget(lbUniverse, 0, 0);
  grid->addWidget(edUniverse, 0, 1);
  grid->addWidget(lbChannel, 0, 2);
  grid->addWidget(edChannel, 0, 3);
  grid->addWidget(rbChannels, 1, 0, 1, 4);
  grid->addWidget(rbInterval, 2, 0, 1, 2);
  grid->addWidget(lbInterval, 2, 2);
  grid->addWidget(edInterval, 2, 3);
  grid->setColumnStretch(4, 1);
  lst = NewPatchReportList(this, "lst",
                           {lWizardPositionlbFixture, lChannelCount, lUniverse, lChannel,
                            lFixGroupChangeChannelNewUniverse, lFixGroupChangeChannelNewChannel});
  main->addWidget(lst, 1);
  btOk = NewPatchButton(this, "btOk", lOk);
  btCancel = NewPatchButton(this, "btCancel", lCancel);
  AddPatchOkCancel(main, btOk, btCancel);
  resize(640, 420);

  const auto recalc = [this] { RecalcChannels(false); };
  connect(edUniverse, &QSpinBox::valueChanged, this, recalc);
  connect(edChannel, &QSpinBox::valueChanged, this, recalc);
  connect(edInterval, &QSpinBox::valueChanged, this, recalc);
  // Watching one radio button is enough: the two share a parent and exclude each other, so
  // choosing rbChannels also toggles rbInterval off.
  connect(rbInterval, &QRadioButton::toggled, this, [this](bool on) {
    edInterval->setEnabled(on);
    RecalcChannels(false);
  });
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Does nothing until Setup has filled the rows, because the loop below expects a list row for each
// address.
void TfrmShowSetupChangeChannel::RecalcChannels(bool doAdressing) {
  if (!FCanRecalc)
    return;
  std::vector<TChannelChangeFixture> plan;
  plan.reserve(FDevices.size());
  for (const TDevice *d : FDevices)
    plan.push_back({d->ChannelCount, d->FixType == ftLEDPanel});
  // The leading :: picks the free function, which this method's own name would otherwise hide. An
  // interval of 0 stands for stepping by each fixture's channel count; the spin box itself starts
  // at 1, so it cannot produce that value by accident.
  const std::vector<TChannelChangeAddress> addresses = ::RecalcChannels(
      plan, edUniverse->value(), edChannel->value(), rbInterval->isChecked() ? edInterval->value() : 0);
  std::vector<std::pair<TDevice *, int32_t>> assigned;
  for (size_t i = 0; i < addresses.size(); ++i) {
    QTreeWidgetItem *row = lst->topLevelItem(static_cast<int>(i));
    const TChannelChangeAddress &a = addresses[i];
    row->setText(chcolNewUniverse, a.Valid ? QString::number(a.Universe) : QStringLiteral("Err"));
    row->setText(chcolNewChannel, a.Valid ? QString::number(a.Channel) : QStringLiteral("Err"));
    // Fixtures without a valid address are left out of the assignment, so the editor is not asked
    // to move them.
    if (a.Valid)
      assigned.emplace_back(FDevices[i], a.StartChannel);
  }
  if (doAdressing)
    FEditor.SetStartChannels(assigned);
}

bool TfrmShowSetupChangeChannel::Setup(const std::vector<TDevice *> &l) {
  FDevices.clear();
  // Null entries and fixtures marked IsForSuperColor are dropped here, before any index is formed,
  // so the later loops can use each pointer unchecked.
  for (TDevice *d : l)
    if (d && !d->IsForSuperColor)
      FDevices.push_back(d);
  if (FDevices.empty())
    return false;
  // Setting the spin boxes emits valueChanged, which would start a preview while the list is still
  // empty or holds the rows of an earlier run. Recalculation therefore stays off until the new
  // rows are in, and one explicit call then makes the first preview.
  FCanRecalc = false;
  edUniverse->setValue(UniverseOf(FDevices.front()->StartChannel));
  edChannel->setValue(ChannelOf(FDevices.front()->StartChannel));
  lst->clear();
  QList<QTreeWidgetItem *> rows;
  for (const TDevice *d : FDevices) {
    auto *row = new QTreeWidgetItem;
    row->setText(chcolName, d->DeviceName);
    row->setText(chcolCount, QString::number(d->ChannelCount));
    row->setText(chcolUniverse, QString::number(UniverseOf(d->StartChannel)));
    row->setText(chcolChannel, QString::number(ChannelOf(d->StartChannel)));
    rows << row;
  }
  lst->addTopLevelItems(rows);
  FCanRecalc = true;
  RecalcChannels(false);
  if (exec() != QDialog::Accepted)
    return false;
  // Plans again from the inputs as they stood at OK, this time with the assignment. The result is
  // true even if some rows showed an error.
  RecalcChannels(true);
  return true;
}
