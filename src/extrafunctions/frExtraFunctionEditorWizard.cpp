/*
 * Edits the wizards of an extra function: one tab per wizard, one page of parameter buttons and
 * one page choosing what the wizard runs on. The wizard being edited is held by the function, not
 * by this frame, so a tab change first sets the editing index and then reloads the grid.
 * Selections are kept in working copies (fixture names, group names, wizard group flags), loaded
 * from the wizard's comma text and written back by updateFixturesGroupsWizard after each change.
 * FFilling mutes the widget signals while code fills the widgets. SetExtraFunction must precede
 * RefreshFrame.
 */
#include "extrafunctions/frExtraFunctionEditorWizard.h"

#include "ui/WizardGroupNames.h"
#include "extrafunctions/classExtraFunction.h"
#include "model/DMXPublicGui.h"
#include "model/classDeviceGroups.h"
#include "model/classDevices.h"
#include "platform/CommaText.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sComboBox.h"
#include "wizards/classWizard.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterListController.h"
#include "wizards/ui/frWizardConfigParameter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include "ui/sCheckListBox.h"
#include "ui/sListBox.h"
#include "ui/sPageControl.h"
#include "ui/sRadioButton.h"

// When set, paramClick calls this in place of EditWizardParameter, with the same arguments.
TExtraFunctionWizardParameterEditor ExtraFunctionEditorWizardParameterEditor;

namespace {
// The parameter families in the wizards' parameter order.
constexpr TFixtureResourceFilter WIZARD_FRAME_FAMILIES[] = {
    frfStrobe,  frfDimmer,   frfDimmers,  frfColor,    frfPanTilt,  frfGobo,     frfPrisma,
    frfPrismaRot, frfGoboRot, frfFocus,   frfZoom,     frfWash,     frfSpecial,  frfSpecial2,
    frfSpecial3, frfSpecial4, frfSpecial5, frfSpecial6, frfMacro};

// The family of a wizard's parameter (frfNone when it has none).
TFixtureResourceFilter wizardFrameFamilyOf(const TWizard &wizard, const TWizardParameter &parameter) {
  // Compares addresses, not contents, so the parameter must be a reference into this very wizard;
  // a copy would give frfNone.
  for (TFixtureResourceFilter family : WIZARD_FRAME_FAMILIES)
    if (wizard.ParameterOf(family) == &parameter)
      return family;
  return frfNone;
}

// Pixel layout of the parameter page. With a first row at 16 and steps of 28, a column's rows
// start at 16, 44 and so on to 212; the next would be 240, which is past the limit of 230, so a
// column holds eight rows.
constexpr int WIZARD_FRAME_LEFT = 16, WIZARD_FRAME_TOP = 16, WIZARD_FRAME_ROW = 28, WIZARD_FRAME_COLUMN = 200;
// The page's minimum size is worked out from these: 16 + 2 * 200 + 120 + 5 + 40 + 16 = 597 wide
// and 16 + 8 * 28 + 16 = 256 high. The 8 is written out there, so it must change along with the
// row height or the bottom limit.
constexpr int WIZARD_FRAME_BOTTOM = 230, WIZARD_FRAME_PARAM_WIDTH = 120, WIZARD_FRAME_OFF_WIDTH = 40;

QListWidget *wizardFrameList(QWidget *parent, const char *name, bool columns) {
  // The column lists are check lists.
  QListWidget *list = columns ? static_cast<QListWidget *>(new TsCheckListBox(parent)) : new TsListBox(parent);
  list->setObjectName(QLatin1String(name));
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  if (columns) {
    // Three columns of check boxes, filled top to bottom.
    list->setFlow(QListView::TopToBottom);
    // Wrapping starts a new column once the height is used up, and Adjust below breaks the columns
    // again whenever the list is resized.
    list->setWrapping(true);
    list->setResizeMode(QListView::Adjust);
  }
  return list;
}

// The text of the selected row, empty when none is.
QString wizardFrameSelectedText(const QListWidget *list) {
  // A row can be current without being selected, so both are tested.
  const QListWidgetItem *row = list->currentItem();
  return row && row->isSelected() ? row->text() : QString();
}

// Refilling a list destroys its rows, so a selection is carried over by text. A text that is no
// longer listed leaves the list without a restored selection.
void wizardFrameSelectText(QListWidget *list, const QString &text) {
  if (text.isEmpty())
    return;
  const QList<QListWidgetItem *> rows = list->findItems(text, Qt::MatchExactly);
  if (!rows.isEmpty())
    list->setCurrentItem(rows.first());
}
}  // namespace

// Builds the fixed widgets and connects them; the contents come with RefreshFrame. The parameter
// buttons are not made here because their captions are found through a wizard, so the first
// RefreshWizardGrid that has one makes them.
TfrmExtraFunctionEditorWizard::TfrmExtraFunctionEditorWizard(
    QWidget *parent, TWizardController *mainWizardController,
    TWizardParameterListController *mainWizardParameterListController, TDevices *devices, TDeviceGroups *deviceGroups,
    TUpdateWizardParameterItemEvent onUpdateWizardParameterItem)
    : TfrmExtraFunctionEditorFrame(parent),
      FMainWizardController(mainWizardController),
      FMainWizardParameterListController(mainWizardParameterListController),
      FDevices(devices),
      FDeviceGroup(deviceGroups),
      FOnUpdateWizardParameterItem(std::move(onUpdateWizardParameterItem)) {
  setObjectName(QStringLiteral("frmExtraFunctionEditorWizard"));
  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  tabWizard = new QTabBar(this);
  tabWizard->setObjectName(QStringLiteral("tabWizard"));
  tabWizard->setExpanding(false);
  root->addWidget(tabWizard);

  tabs = new TsPageControl(this);
  tabs->setObjectName(QStringLiteral("tabs"));
  pgWizard = new QWidget;
  pgWizard->setObjectName(QStringLiteral("pgWizard"));
  // Three columns of parameter and Off buttons.
  pgWizard->setMinimumSize(WIZARD_FRAME_LEFT + 2 * WIZARD_FRAME_COLUMN + WIZARD_FRAME_PARAM_WIDTH + 5 +
                               WIZARD_FRAME_OFF_WIDTH + WIZARD_FRAME_LEFT,
                           WIZARD_FRAME_TOP + 8 * WIZARD_FRAME_ROW + WIZARD_FRAME_TOP);
  pgFixture = new QWidget;
  pgFixture->setObjectName(QStringLiteral("pgFixture"));
  tabs->addTab(pgWizard, lWizards);
  tabs->addTab(pgFixture, lExtraFunctionsGroups + QStringLiteral(" / ") + lExtraFunctionsFixtures);
  root->addWidget(tabs, 1);

  auto *wizardButtons = new QHBoxLayout;
  root->addLayout(wizardButtons);
  btAddWizard = NewButton("btAddWizard", lAdd, wizardButtons);
  btRemoveWizard = NewButton("btRemoveWizard", lRemove, wizardButtons);
  wizardButtons->addStretch();

  // What the wizard runs on: four choices sharing one area.
  auto *fixtureLayout = new QVBoxLayout(pgFixture);
  auto *kinds = new QHBoxLayout;
  fixtureLayout->addLayout(kinds);
  const auto radio = [this, kinds](const char *name, const QString &text) {
    auto *button = new TsRadioButton(text, pgFixture);
    button->setObjectName(QLatin1String(name));
    kinds->addWidget(button);
    return button;
  };
  rdWizardGroups = radio("rdWizardGroups", lExtraFunctionsWizardGroups);
  rdFixtures = radio("rdFixtures", lExtraFunctionsFixtures);
  rdGroups = radio("rdGroups", lExtraFunctionsGroups);
  rdLive = radio("rdLive", lExtraFunctionsLive);
  kinds->addStretch();

  lstWizardGroups = wizardFrameList(pgFixture, "lstWizardGroups", true);
  fixtureLayout->addWidget(lstWizardGroups, 1);

  pnlFixtures = new QWidget(pgFixture);
  pnlFixtures->setObjectName(QStringLiteral("pnlFixtures"));
  auto *fixtures = new QHBoxLayout(pnlFixtures);
  fixtures->setContentsMargins(0, 0, 0, 0);
  lst = wizardFrameList(pnlFixtures, "lst", false);
  lstSelected = wizardFrameList(pnlFixtures, "lstSelected", false);
  auto *moves = new QVBoxLayout;
  btAdd = NewButton("btAdd", lAdd, moves);
  btAddAll = NewButton("btAddAll", lAddAll, moves);
  btRemoveAll = NewButton("btRemoveAll", lRemoveAll, moves);
  btRemove = NewButton("btRemove", lRemove, moves);
  btUp = NewButton("btUp", lUp, moves);
  btDown = NewButton("btDown", lDown, moves);
  moves->addStretch();
  // The move buttons must be children of the panel, so that hiding pnlFixtures hides them together
  // with the two lists.
  for (QPushButton *b : {btAdd, btAddAll, btRemoveAll, btRemove, btUp, btDown})
    b->setParent(pnlFixtures);
  fixtures->addWidget(lst, 1);
  fixtures->addLayout(moves);
  fixtures->addWidget(lstSelected, 1);
  fixtureLayout->addWidget(pnlFixtures, 1);

  lstGroups = wizardFrameList(pgFixture, "lstGroups", true);
  fixtureLayout->addWidget(lstGroups, 1);

  auto *live = new QHBoxLayout;
  fixtureLayout->addLayout(live);
  lbLive = new QLabel(lLiveDeviceListIndex, pgFixture);
  lbLive->setObjectName(QStringLiteral("lbLive"));
  cbLive = new TsComboBox(pgFixture);
  cbLive->setObjectName(QStringLiteral("cbLive"));
  live->addWidget(lbLive);
  live->addWidget(cbLive);
  live->addStretch();
  fixtureLayout->addStretch();
  AutoSizeCheckBox(pgFixture);

  // RefreshFrame removes and adds tabs, which changes the current tab several times; the guard
  // keeps those steps from moving the editing index.
  connect(tabWizard, &QTabBar::currentChanged, this, [this](int tab) {
    if (!FFilling)
      tabChange(tab);
  });
  connect(btAddWizard, &QPushButton::clicked, this, [this] { addWizard(); });
  connect(btRemoveWizard, &QPushButton::clicked, this, [this] { removeWizard(); });
  connect(tabs, &QTabWidget::currentChanged, this, [this] {
    if (!FFilling)
      updateUI();
  });
  // clicked fires for the user's action only, not for setChecked, so RefreshWizardGrid can set the
  // buttons without writing the kind back to the wizard.
  for (QRadioButton *b : {rdWizardGroups, rdFixtures, rdGroups, rdLive})
    connect(b, &QRadioButton::clicked, this, [this] { updateUI(); });
  connect(lstWizardGroups, &QListWidget::itemChanged, this, [this] {
    if (!FFilling)
      wizardGroupsChecked();
  });
  connect(lstGroups, &QListWidget::itemChanged, this, [this] {
    if (!FFilling)
      groupsChecked();
  });
  connect(btAdd, &QPushButton::clicked, this, [this] { addFixture(); });
  connect(lst, &QListWidget::itemDoubleClicked, this, [this] { addFixture(); });
  connect(btAddAll, &QPushButton::clicked, this, [this] { addAllFixtures(); });
  connect(btRemove, &QPushButton::clicked, this, [this] { removeFixture(); });
  connect(lstSelected, &QListWidget::itemDoubleClicked, this, [this] { removeFixture(); });
  // With the chosen list empty, refreshFixtures offers all the names on the left again, and the
  // last call stores the empty selection.
  connect(btRemoveAll, &QPushButton::clicked, this, [this] {
    FFixtureList.clear();
    refreshFixtures();
    updateFixturesGroupsWizard();
  });
  connect(btUp, &QPushButton::clicked, this, [this] { moveFixture(-1); });
  connect(btDown, &QPushButton::clicked, this, [this] { moveFixture(1); });
  // The box position is the live index. It is stored directly, since the live kind has no comma
  // text to write, and the parameters are reloaded after it.
  connect(cbLive, &QComboBox::currentIndexChanged, this, [this](int index) {
    TWizard *wizard = editing();
    if (FFilling || !wizard || index < 0)
      return;
    Structural([&] {
      wizard->SetLiveIndex(index);
      wizard->ReloadParameters();
    });
  });
}

// The wizard all edits go to. It is null without a function, so callers test it before use.
TWizard *TfrmExtraFunctionEditorWizard::editing() const {
  return FExtraFunction ? FExtraFunction->FExtraFunctionWizard.GetEditingItem() : nullptr;
}

// Null for a position out of range, and for any position before the buttons are built.
QPushButton *TfrmExtraFunctionEditorWizard::ParameterButton(int j) const {
  return j >= 0 && j < static_cast<int>(FParamButtons.size()) ? FParamButtons[static_cast<size_t>(j)] : nullptr;
}

QPushButton *TfrmExtraFunctionEditorWizard::OffButton(int j) const {
  return j >= 0 && j < static_cast<int>(FOffButtons.size()) ? FOffButtons[static_cast<size_t>(j)] : nullptr;
}

// Rebuilds the tab bar from the function's wizards, numbered from 1, and returns to the first one
// whichever was shown before.
void TfrmExtraFunctionEditorWizard::RefreshFrame(TEFEditorOptions options) {
  FOptions = options;
  FFilling = true;
  while (tabWizard->count() > 0)
    tabWizard->removeTab(0);
  const int n = FExtraFunction ? FExtraFunction->FExtraFunctionWizard.Count() : 0;
  for (int i = 0; i < n; ++i)
    tabWizard->addTab(QString::number(i + 1));
  tabWizard->setCurrentIndex(n > 0 ? 0 : -1);
  FFilling = false;
  // The last wizard cannot be removed: the button is hidden here and removeWizard checks the count
  // again.
  btRemoveWizard->setVisible(n > 1);
  btAddWizard->setEnabled(n > 0);
  // The editing index is set by hand because FFilling kept the tab bar's signal from doing it.
  if (FExtraFunction && n > 0)
    FExtraFunction->FExtraFunctionWizard.SetEditingIndex(0);
  RefreshWizardGrid();
}

// Loads the edited wizard into both pages. Only the working copy that matches the wizard's kind is
// read from its comma text, as the same text holds fixture names, group names or group numbers
// depending on the kind.
void TfrmExtraFunctionEditorWizard::RefreshWizardGrid() {
  // The loop below only sets flags, so without this the groups of the wizard shown before would
  // stay checked.
  FWizardGroups.fill(false);
  TWizard *wizard = editing();
  tabs->setEnabled(wizard != nullptr);
  if (!wizard)
    return;
  const TDeviceSelection kind = wizard->GetExecuteFor();
  const QStringList selection = CommaTextToList(wizard->GetSelectedFixturesCommaList());
  switch (kind) {
  case dsDevice:
    FFixtureList = selection;
    refreshFixtures();
    break;
  case dsGroup:
    FGroupList = selection;
    refreshGroups();
    break;
  case dsWizardGroup:
    // Entries that are no group number 0..19 are ignored.
    for (const QString &entry : selection) {
      // toInt returns 0 for a text that is no number, so without this flag such an entry would
      // select group 0. From "3, 25, x" only group 3 is marked.
      bool number = false;
      const int id = entry.trimmed().toInt(&number);
      if (number && id >= 0 && id < WIZARD_GROUP_COUNT)
        FWizardGroups[static_cast<size_t>(id)] = true;
    }
    refreshWizardGroups();
    break;
  case dsLive:
    refreshLive();
    break;
  }
  FFilling = true;
  rdWizardGroups->setChecked(kind == dsWizardGroup);
  rdFixtures->setChecked(kind == dsDevice);
  rdGroups->setChecked(kind == dsGroup);
  rdLive->setChecked(kind == dsLive);
  FFilling = false;
  showSelectionKind(kind);
  // Built once, on the first wizard shown; later calls only update the Off buttons.
  if (FParamButtons.empty())
    buildParameterButtons(*wizard);
  // An Off button is visible only while its parameter is on.
  for (int j = 0; j < static_cast<int>(FOffButtons.size()); ++j)
    FOffButtons[static_cast<size_t>(j)]->setVisible(!wizard->Parameter(j).Off());
}

void TfrmExtraFunctionEditorWizard::buildParameterButtons(TWizard &wizard) {
  // Every wizard of the part has the same parameters: the buttons serve every tab.
  int left = WIZARD_FRAME_LEFT, top = WIZARD_FRAME_TOP;
  for (int j = 0; j < WIZARD_PARAMETER_COUNT; ++j) {
    // The caption comes from the parameter's family, found by looking the parameter up in this
    // wizard.
    const TFixtureResourceFilter family = wizardFrameFamilyOf(wizard, wizard.Parameter(j));
    auto *parameter = new QPushButton(TWizard::GetWizardUIParamName(family), pgWizard);
    parameter->setObjectName(QStringLiteral("btParameter%1").arg(j));
    parameter->setGeometry(left, top, WIZARD_FRAME_PARAM_WIDTH, parameter->sizeHint().height());
    auto *off = new QPushButton(lWizardParametersOff, pgWizard);
    off->setObjectName(QStringLiteral("btOff%1").arg(j));
    off->setGeometry(left + WIZARD_FRAME_PARAM_WIDTH + 5, top, WIZARD_FRAME_OFF_WIDTH, off->sizeHint().height());
    // A child made after its parent is already visible stays hidden until it is shown explicitly.
    parameter->show();
    off->show();
    // The handlers capture the position, not the parameter, so a click acts on whichever wizard is
    // being edited at that moment.
    connect(parameter, &QPushButton::clicked, this, [this, j] { paramClick(j); });
    connect(off, &QPushButton::clicked, this, [this, j] { turnOffClick(j); });
    FParamButtons.push_back(parameter);
    FOffButtons.push_back(off);
    top += WIZARD_FRAME_ROW;
    // After the eighth button top is 240, so the ninth goes to top 16 and left 216.
    if (top > WIZARD_FRAME_BOTTOM) {
      top = WIZARD_FRAME_TOP;
      left += WIZARD_FRAME_COLUMN;
    }
  }
}

// Opens the editor for one parameter of the edited wizard and hands it the preset list of the
// parameter's family. The list is null without a list controller or when the family's preset type
// is out of range.
void TfrmExtraFunctionEditorWizard::paramClick(int j) {
  TWizard *wizard = editing();
  if (!wizard)
    return;
  TWizardParameter &parameter = wizard->Parameter(j);
  const TWizardParameterItemType presets = TWizard::PresetsOf(wizardFrameFamilyOf(*wizard, parameter));
  TWizardParameterList *list = FMainWizardParameterListController && presets < WIZARD_PARAMETER_ITEM_TYPE_COUNT
                                   ? &FMainWizardParameterListController->List(presets)
                                   : nullptr;
  // The editor of the parameter's kind switches the parameter on.
  if (ExtraFunctionEditorWizardParameterEditor)
    ExtraFunctionEditorWizardParameterEditor(this, FOnUpdateWizardParameterItem, &parameter,
                                             FMainWizardParameterListController, list, FMainWizardController);
  else
    EditWizardParameter(this, FOnUpdateWizardParameterItem, &parameter, FMainWizardParameterListController, list,
                        FMainWizardController);
  // Reloaded after the editor returns, so that the Off button matches the parameter's new state.
  RefreshWizardGrid();
}

void TfrmExtraFunctionEditorWizard::turnOffClick(int j) {
  TWizard *wizard = editing();
  if (!wizard)
    return;
  Store([&] { wizard->Parameter(j).SetOff(true); });
  // Only this parameter changed, so hiding its button replaces a full reload.
  FOffButtons[static_cast<size_t>(j)]->hide();
}

// The editing index must be set before the reload, which finds its wizard through editing(). A tab
// of -1 means that no tab is current.
void TfrmExtraFunctionEditorWizard::tabChange(int tab) {
  if (!FExtraFunction || tab < 0)
    return;
  FExtraFunction->FExtraFunctionWizard.SetEditingIndex(tab);
  RefreshWizardGrid();
}

void TfrmExtraFunctionEditorWizard::addWizard() {
  if (!FExtraFunction)
    return;
  // RefreshFrame goes back to the first tab, so the last tab is selected after it.
  Structural([this] { FExtraFunction->FExtraFunctionWizard.InsertEditingItem(); });
  RefreshFrame(FOptions);
  const int last = tabWizard->count() - 1;
  FFilling = true;
  tabWizard->setCurrentIndex(last);
  // Changing the page would run updateUI, which writes the radio buttons' kind into the edited
  // wizard, still the first one here; FFilling prevents that.
  tabs->setCurrentWidget(pgWizard);
  FFilling = false;
  // Called by hand, since the tab bar's signal was muted; it makes the last wizard the edited one.
  tabChange(last);
}

void TfrmExtraFunctionEditorWizard::removeWizard() {
  if (!FExtraFunction || FExtraFunction->FExtraFunctionWizard.Count() < 2)
    return;
  Structural([this] {
    // Taken from the tab bar just before the removal, so the wizard removed is the one whose tab
    // is in front.
    FExtraFunction->FExtraFunctionWizard.SetEditingIndex(tabWizard->currentIndex());
    FExtraFunction->FExtraFunctionWizard.RemoveEditingItem();
  });
  RefreshFrame(FOptions);
}

// Applies the chosen radio button: stores the kind, shows its area, refills its list and writes
// the selection back. The kind must be stored first, because updateFixturesGroupsWizard asks the
// wizard for it when it builds the text.
void TfrmExtraFunctionEditorWizard::updateUI() {
  TWizard *wizard = editing();
  if (!wizard)
    return;
  const TDeviceSelection kind = rdWizardGroups->isChecked() ? dsWizardGroup
                                : rdFixtures->isChecked()     ? dsDevice
                                : rdGroups->isChecked()       ? dsGroup
                                                              : dsLive;
  Structural([&] { wizard->SetExecuteFor(kind); });
  showSelectionKind(kind);
  switch (kind) {
  case dsWizardGroup:
    refreshWizardGroups();
    break;
  case dsDevice:
    refreshFixtures();
    break;
  case dsGroup:
    refreshGroups();
    break;
  case dsLive:
    refreshLive();
    break;
  }
  updateFixturesGroupsWizard();
}

void TfrmExtraFunctionEditorWizard::showSelectionKind(int kind) {
  lstWizardGroups->setVisible(kind == dsWizardGroup);
  pnlFixtures->setVisible(kind == dsDevice);
  lstGroups->setVisible(kind == dsGroup);
  lbLive->setVisible(kind == dsLive);
  cbLive->setVisible(kind == dsLive);
}

void TfrmExtraFunctionEditorWizard::refreshWizardGroups() {
  const QString selected = wizardFrameSelectedText(lstWizardGroups);
  FFilling = true;
  lstWizardGroups->clear();
  for (int id = 0; id < WIZARD_GROUP_COUNT; ++id) {
    // A group without fixtures is not offered, and drops out of the selection.
    if (!FDevices || FDevices->GetFixturesCountFromWizardGroup(id, frfAll) == 0) {
      // Only the working flag is cleared; the wizard's own text follows with the next
      // updateFixturesGroupsWizard.
      FWizardGroups[static_cast<size_t>(id)] = false;
      continue;
    }
    auto *row = new QListWidgetItem(WizardGroupDisplayName(FMainWizardController, id), lstWizardGroups);
    // Skipped groups make row and group number differ: if only groups 0, 2 and 5 have fixtures,
    // they sit in rows 0, 1 and 2. wizardGroupsChecked reads the number back from here.
    row->setData(Qt::UserRole, id);
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(FWizardGroups[static_cast<size_t>(id)] ? Qt::Checked : Qt::Unchecked);
  }
  wizardFrameSelectText(lstWizardGroups, selected);
  FFilling = false;
}

// Splits the fixture names over two lists: the free ones in the order of the devices, the chosen
// ones in the user's order. With fixtures A, B, C and a stored choice of C, X, A, the name X drops
// out, the left list shows B and the right one C, A.
void TfrmExtraFunctionEditorWizard::refreshFixtures() {
  const QString selectedFree = wizardFrameSelectedText(lst);
  const QString selectedChosen = wizardFrameSelectedText(lstSelected);
  TDeviceRefList fixtures;
  if (FDevices)
    FDevices->GetFixturesFromWizardGroup(-1, frfAll, fixtures, true);
  QStringList names;
  for (const TDevice *d : fixtures)
    names << d->DeviceName;
  // Names of fixtures that are gone leave the chosen list.
  FFixtureList.removeIf([&names](const QString &name) { return !names.contains(name); });
  FFilling = true;
  lst->clear();
  for (const QString &name : names)
    if (!FFixtureList.contains(name))
      lst->addItem(name);
  // The right list mirrors FFixtureList row for row; removeFixture and moveFixture use a row
  // number as an index into it.
  lstSelected->clear();
  lstSelected->addItems(FFixtureList);
  wizardFrameSelectText(lst, selectedFree);
  wizardFrameSelectText(lstSelected, selectedChosen);
  FFilling = false;
}

// A name in FGroupList that is not offered gets no row here. groupsChecked rebuilds the list from
// the rows, so such a name is dropped with the next check or uncheck.
void TfrmExtraFunctionEditorWizard::refreshGroups() {
  const QString selected = wizardFrameSelectedText(lstGroups);
  QStringList groups;
  if (FDeviceGroup)
    FDeviceGroup->FillGroupListWithoutWizard(groups);
  FFilling = true;
  lstGroups->clear();
  for (const QString &name : groups) {
    auto *row = new QListWidgetItem(name, lstGroups);
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(FGroupList.contains(name) ? Qt::Checked : Qt::Unchecked);
  }
  wizardFrameSelectText(lstGroups, selected);
  FFilling = false;
}

// The entries are made once and numbered from 1, while the index counts from 0, so live index 0
// shows the entry ending in 1.
void TfrmExtraFunctionEditorWizard::refreshLive() {
  FFilling = true;
  if (cbLive->count() == 0)
    for (int n = 1; n <= LIVE_LIST_COUNT; ++n)
      cbLive->addItem(lLiveDeviceList + QLatin1Char(' ') + QString::number(n));
  const TWizard *wizard = editing();
  cbLive->setCurrentIndex(wizard ? wizard->LiveIndex() : -1);
  FFilling = false;
}

void TfrmExtraFunctionEditorWizard::updateFixturesGroupsWizard() {
  TWizard *wizard = editing();
  if (!wizard)
    return;
  // The wizard groups are passed as the list widget rather than the flags, so lstWizardGroups must
  // already be filled for that kind.
  const QString text = ExtraFunctionSelectionText(wizard->GetExecuteFor(), FFixtureList, FGroupList, *lstWizardGroups);
  Structural([&] {
    // The live kind leaves the stored text as it is. The reload comes last, so that it runs with
    // the new selection in place.
    if (wizard->GetExecuteFor() != dsLive)
      wizard->SetSelectedFixturesCommaList(text);
    wizard->ReloadParameters();
  });
}

// Moves a single row by hand instead of refilling both lists, which lets the selection go on to
// the next free fixture for repeated clicks.
void TfrmExtraFunctionEditorWizard::addFixture() {
  const int row = lst->currentRow();
  if (row < 0 || !lst->currentItem()->isSelected())
    return;
  FFixtureList << lst->item(row)->text();
  FFilling = true;
  // takeItem hands the row over to the caller, so it must be deleted here. Its name was copied
  // into FFixtureList before that.
  delete lst->takeItem(row);
  lstSelected->addItem(FFixtureList.last());
  // The same row number now holds the next name. After taking the last of five rows, row 4, min(4,
  // 3) selects row 3.
  if (lst->count() > 0)
    lst->setCurrentRow(std::min(row, lst->count() - 1));
  FFilling = false;
  updateFixturesGroupsWizard();
}

void TfrmExtraFunctionEditorWizard::addAllFixtures() {
  // The names are appended in list order behind those already chosen; the refill afterwards
  // empties the left list.
  for (int r = 0; r < lst->count(); ++r)
    FFixtureList << lst->item(r)->text();
  refreshFixtures();
  updateFixturesGroupsWizard();
}

void TfrmExtraFunctionEditorWizard::removeFixture() {
  const int row = lstSelected->currentRow();
  if (row < 0 || row >= FFixtureList.size() || !lstSelected->currentItem()->isSelected())
    return;
  // Removed by position, which the matching order of list and rows allows. The refill puts the
  // name back among the free ones.
  FFixtureList.removeAt(row);
  refreshFixtures();
  updateFixturesGroupsWizard();
}

// Swaps the selected fixture with its neighbour, -1 for up and 1 for down. A move past either end,
// such as row 0 up to -1, does nothing.
void TfrmExtraFunctionEditorWizard::moveFixture(int by) {
  const int row = lstSelected->currentRow();
  const int to = row + by;
  if (row < 0 || !lstSelected->currentItem()->isSelected() || to < 0 || to >= FFixtureList.size())
    return;
  FFixtureList.swapItemsAt(row, to);
  refreshFixtures();
  // Keeps the moved fixture selected, so that repeated clicks carry the same one further.
  lstSelected->setCurrentRow(to);
  updateFixturesGroupsWizard();
}

// The signal handler does not pass on which row changed, so all rows are read again. Groups
// without a row keep the flag that refreshWizardGroups cleared.
void TfrmExtraFunctionEditorWizard::wizardGroupsChecked() {
  for (int r = 0; r < lstWizardGroups->count(); ++r) {
    const int id = lstWizardGroups->item(r)->data(Qt::UserRole).toInt();
    if (id >= 0 && id < WIZARD_GROUP_COUNT)
      FWizardGroups[static_cast<size_t>(id)] = lstWizardGroups->item(r)->checkState() == Qt::Checked;
  }
  updateFixturesGroupsWizard();
}

// Rebuilt from the rows from top to bottom, so the names are stored in list order, not in the
// order they were checked.
void TfrmExtraFunctionEditorWizard::groupsChecked() {
  FGroupList.clear();
  for (int r = 0; r < lstGroups->count(); ++r)
    if (lstGroups->item(r)->checkState() == Qt::Checked)
      FGroupList << lstGroups->item(r)->text();
  updateFixturesGroupsWizard();
}
