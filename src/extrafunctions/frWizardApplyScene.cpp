/*
 * Builds a modal dialog in which the operator picks wizard groups and presets, and hands the
 * choice to ApplyWizardPresets. The constructor fills the group list from the devices, then makes
 * a check box and a preset list per wizard kind; FKinds, CheckBox and ComboBox share the row
 * number as index. A tick by the operator leads to UpdateOk, which enables or disables OK. The
 * scene is written in Apply alone, so Cancel leaves it as it was.
 */
#include "wizards/ui/WizardUiScale.h"
#include "ui/TextOr.h"
#include "ui/sComboBox.h"
#include "extrafunctions/frWizardApplyScene.h"

#include "model/classDevices.h"
#include "extrafunctions/ShowSceneParts.h"
#include "scenes/classState.h"
#include "ui/DialogRoutines.h"
#include "ui/ScreenDPI.h"
#include "ui/language.h"
#include "wizards/WizardApplyScene.h"
#include "wizards/classWizard.h"
#include "wizards/classWizardConfig.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterListController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include "ui/sCheckBox.h"
#include "ui/sCheckListBox.h"
#include "ui/sBitBtn.h"

namespace {
// Lengths at 96 dpi, rounded to the nearest pixel on this screen.
using wizardui::S;
// An empty translation would leave a button without text, so the built-in English one is used.
QString caption(const QString &text, const char *fallback) {
  return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}
}  // namespace

TfrmWizardApplyScene::TfrmWizardApplyScene(TState &scene, const TDevices &devices, const TWizardController &wizards,
                                           const TWizardParameterListController &lists, QWidget *parent)
    : QDialog(parent), FScene(scene), FDevices(devices), FWizards(wizards), FLists(lists) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmWizardApplyScene"));
  setWindowTitle(TextOr(lWizardApplyScene, "Apply Wizard"));
  setFixedSize(S(603), S(600));
  auto *lbGroup = new QLabel(QStringLiteral("Group"), this);
  lbGroup->setObjectName(QStringLiteral("lbGroup"));
  lbGroup->setGeometry(S(8), S(8), S(220), S(20));
  lstGroups = new TsCheckListBox(this);
  lstGroups->setObjectName(QStringLiteral("lstGroups"));
  lstGroups->setGeometry(S(8), S(32), S(220), S(500));
  // Filling the list also fires this, because setCheckState on an item already in the list emits
  // itemChanged. UpdateOk therefore runs before the check boxes exist, and btOk must be created
  // before RefreshGroupsList is called.
  connect(lstGroups, &QListWidget::itemChanged, this, [this] { UpdateOk(); });
  btOk = new TsBitBtn(caption(lOk, "&OK"), this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setEnabled(false);
  btOk->setDefault(true);
  btOk->setGeometry(S(410), S(560), S(80), S(28));
  connect(btOk, &QPushButton::clicked, this, [this] {
    Apply();
    accept();
  });
  auto *btCancel = new TsBitBtn(caption(lCancel, "&Cancel"), this);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  btCancel->setGeometry(S(500), S(560), S(80), S(28));
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  RefreshGroupsList();
  CreateControls();
}

void TfrmWizardApplyScene::RefreshGroupsList() {
  const int selected = lstGroups->currentRow();
  lstGroups->clear();
  for (int group = 0; group < TWizardConfigs::COUNT; ++group) {
    // Groups without fixtures get no row, so a row number is not a group number: with fixtures
    // only in groups 0 and 2, row 1 stands for group 2. Apply reads the group back from
    // Qt::UserRole.
    if (FDevices.GetFixturesCountFromWizardGroup(group, frfAll) == 0)
      continue;
    auto *item = new QListWidgetItem(FWizards.GetDisplayName(group), lstGroups);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setData(Qt::UserRole, group);
  }
  if (selected >= 0 && selected < lstGroups->count())
    lstGroups->setCurrentRow(selected);
}

void TfrmWizardApplyScene::CreateControls() {
  for (int i = 0; i < TOTAL_WIZARD_TYPES; ++i) {
    const auto kind = static_cast<TFixtureResourceFilter>(aWizardOrder[static_cast<size_t>(i)]);
    FKinds[static_cast<size_t>(i)] = aWizardOrder[static_cast<size_t>(i)];
    auto *check = new TsCheckBox(TWizard::GetWizardUIParamName(kind), this);
    check->setObjectName(QStringLiteral("CheckBox%1").arg(i));
    check->setGeometry(S(240), S(34 + 26 * i), S(106), S(20));
    // The clicked signal comes from the user's action and not from setChecked, so code that ticks
    // a box itself gets no UpdateOk from it.
    connect(check, &QCheckBox::clicked, this, [this] { UpdateOk(); });
    auto *combo = new TsComboBox(this);
    combo->setObjectName(QStringLiteral("ComboBox%1").arg(i));
    combo->setEditable(false);
    combo->setGeometry(S(350), S(32 + 26 * i), S(232), S(22));
    const TWizardParameterItemType presets = TWizard::PresetsOf(kind);
    // WIZARD_PARAMETER_ITEM_TYPE_COUNT is past the valid list types, so it must not reach
    // FLists.List.
    if (presets < WIZARD_PARAMETER_ITEM_TYPE_COUNT && kind != frfMacro)
      for (const auto &item : FLists.List(presets).Items)
        combo->addItem(item->Name);
    if (combo->count() > 0)
      combo->setCurrentIndex(0);
    // The macro row has no preset list here: its box stays usable and ticking it writes nothing.
    const bool usable = combo->count() > 0 || kind == frfMacro;
    // The operator cannot tick a kind that has no presets, so Apply does not collect an empty
    // choice for it.
    check->setEnabled(usable);
    combo->setEnabled(usable);
    CheckBox[static_cast<size_t>(i)] = check;
    ComboBox[static_cast<size_t>(i)] = combo;
  }
}

void TfrmWizardApplyScene::UpdateOk() {
  bool group = false, row = false;
  for (int i = 0; i < lstGroups->count(); ++i)
    group = group || lstGroups->item(i)->checkState() == Qt::Checked;
  // The pointers are still null while the constructor fills the group list, hence the test.
  for (QCheckBox *c : CheckBox)
    row = row || (c && c->isChecked());
  btOk->setEnabled(group && row);
}

void TfrmWizardApplyScene::Apply() {
  TWizardConfigs *configs = SceneWizardConfigs(FScene);
  if (!configs)
    return;
  std::vector<int> groups;
  for (int i = 0; i < lstGroups->count(); ++i)
    if (lstGroups->item(i)->checkState() == Qt::Checked)
      groups.push_back(lstGroups->item(i)->data(Qt::UserRole).toInt());
  std::vector<TWizardPresetChoice> choices;
  // Each choice carries the preset's name as shown, not its position in the list. Two ticked
  // groups and three ticked kinds give 2 groups and 3 choices, which ApplyWizardPresets combines.
  for (int i = 0; i < TOTAL_WIZARD_TYPES; ++i)
    if (CheckBox[static_cast<size_t>(i)]->isChecked())
      choices.push_back({static_cast<TFixtureResourceFilter>(FKinds[static_cast<size_t>(i)]),
                         ComboBox[static_cast<size_t>(i)]->currentText()});
  ApplyWizardPresets(*configs, FLists, groups, choices);
}

// The dialog keeps references to the arguments, which is enough because exec returns only after it
// closes.
bool ApplyWizard(TState &scene, const TDevices &devices, const TWizardController &wizards,
                 const TWizardParameterListController &lists, QWidget *parent) {
  TfrmWizardApplyScene dialog(scene, devices, wizards, lists, parent);
  return dialog.exec() == QDialog::Accepted;
}
