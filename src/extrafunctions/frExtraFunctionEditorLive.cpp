/*
 * Edits the live settings of a function: eight live colours, a live fixture list with its choice
 * of fixtures, groups or wizard groups, and a base position. RefreshFrame fills the controls while
 * FFilling mutes their handlers, loads the stored selection into a working copy (FFixtureList,
 * FGroupList or FWizardGroups) and ends in UpdateUI. A tick in a list passes through listChanged
 * into its working copy, and UpdateFixturesGroupsWizard stores the selection as comma text and
 * reloads the part. The kind of selection must be stored before that text, because the text is
 * built for the stored kind.
 */
#include "extrafunctions/frExtraFunctionEditorLive.h"

#include "ui/WizardGroupNames.h"
#include "extrafunctions/classExtraFunction.h"
#include "model/classDeviceGroups.h"
#include "model/classDevices.h"
#include "platform/CommaText.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sComboBox.h"
#include "wizards/classLiveDeviceList.h"
#include "engine/classWizardPosition.h"
#include "wizards/ui/frChooseWizardColor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include "ui/sCheckBox.h"
#include "ui/sCheckListBox.h"
#include "ui/sPageControl.h"
#include "ui/sRadioButton.h"

namespace {
// The largest colour code a chooser offers (its 32 buttons are codes 0..31); named and custom
// colours are 0..27.
constexpr int LIVE_FRAME_PLAIN_COLOR_LAST = 27;
// Sets just the minimum width of a list; the rows wrap by themselves, so a wider frame can show
// more columns.
constexpr int LIVE_FRAME_LIST_COLUMNS = 3;

// The tab images: a hollow ring while the page's part is off, a filled green dot while it is on.
QIcon liveFrameTabImage(bool active) {
  QPixmap pixmap(14, 14);
  // A new QPixmap holds undefined pixels, so it has to be cleared before drawing.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(active ? QColor(0, 110, 0) : QColor(128, 128, 128), 1.5));
  p.setBrush(active ? QColor(40, 200, 40) : Qt::transparent);
  p.drawEllipse(QRectF(2, 2, 10, 10));
  return QIcon(pixmap);
}

// A check list in three columns, as wide as its longest entry needs.
QListWidget *liveFrameCheckList(QWidget *parent, const char *name) {
  auto *list = new TsCheckListBox(parent);
  list->setObjectName(QLatin1String(name));
  // Rows run left to right, wrap at the edge and are laid out again on a resize. The cell size
  // comes from liveFrameFitColumns, once the rows are known.
  list->setFlow(QListView::LeftToRight);
  list->setWrapping(true);
  list->setResizeMode(QListView::Adjust);
  list->setUniformItemSizes(true);
  return list;
}

void liveFrameFitColumns(QListWidget *list) {
  const QFontMetrics fm(list->font());
  // Each cell is as wide as the widest text plus 32 pixels for the check box and margins, and at
  // least 120. A widest text of 100 pixels gives cells of 132 and a minimum list width of 3 x 132
  // + 24 = 420.
  int widest = 120;
  for (int r = 0; r < list->count(); ++r)
    widest = std::max(widest, fm.horizontalAdvance(list->item(r)->text()) + 32);
  list->setGridSize(QSize(widest, fm.height() + 6));
  list->setMinimumWidth(LIVE_FRAME_LIST_COLUMNS * widest + 24);
}

QListWidgetItem *liveFrameCheckRow(QListWidget *list, const QString &text, bool ticked) {
  // Giving the list as parent appends the row at once, so the changes below already emit
  // itemChanged. Callers must have FFilling set, or listChanged would read a half-filled list.
  auto *row = new QListWidgetItem(text, list);
  row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
  row->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  return row;
}
}  // namespace

TfrmExtraFunctionEditorLive::TfrmExtraFunctionEditorLive(QWidget *parent, TWizardFixturePositionsList *positions,
                                                         IWizardGroupNames *wizards, TDevices *devices,
                                                         TDeviceGroups *groups)
    : TfrmExtraFunctionEditorFrame(parent), FPositions(positions), FMainWizardController(wizards), FDevices(devices),
      FDeviceGroup(groups) {
  setObjectName(QStringLiteral("frmExtraFunctionEditorLive"));
  auto *root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  // Check boxes are as wide as their captions: a click beside the text does nothing.
  const auto check = [this](const char *name, const QString &text) {
    auto *box = new TsCheckBox(text, this);
    box->setObjectName(QLatin1String(name));
    return box;
  };
  ckActiveWhilePressed = check("ckActiveWhilePressed", lBehaviorPress);
  root->addWidget(ckActiveWhilePressed, 0, Qt::AlignLeft);
  tabs = new TsPageControl(this);
  tabs->setObjectName(QStringLiteral("tabs"));
  root->addWidget(tabs, 1);

  // Live colours: a switch, then eight rows of a tick and a chooser.
  pgLiveColors = new QWidget;
  pgLiveColors->setObjectName(QStringLiteral("pgLiveColors"));
  sbLiveColors = new QScrollArea(pgLiveColors);
  sbLiveColors->setObjectName(QStringLiteral("sbLiveColors"));
  sbLiveColors->setWidgetResizable(true);
  (new QVBoxLayout(pgLiveColors))->addWidget(sbLiveColors);
  auto *colours = new QWidget;
  auto *colourRows = new QGridLayout(colours);
  ckLiveColors = check("ckLiveColors", lLiveColors);
  colourRows->addWidget(ckLiveColors, 0, 0, 1, 2, Qt::AlignLeft);
  const QString liveNames[8] = {lLiveColor1, lLiveColor2, lLiveColor3, lLiveColor4,
                                lLiveColor5, lLiveColor6, lLiveColor7, lLiveColor8};
  for (int i = 0; i < 8; ++i) {
    // The temporary byte array lives until check returns, and by then the object name is stored as
    // a string of its own.
    ckLiveColor[static_cast<size_t>(i)] = check(QByteArray("ckLiveColor" + QByteArray::number(i + 1)).constData(), liveNames[i]);
    auto *chooser = new TfrmChooseWizardColor(colours);
    chooser->setObjectName(QStringLiteral("frameColor%1").arg(i + 1));
    frameColor[static_cast<size_t>(i)] = chooser;
    colourRows->addWidget(ckLiveColor[static_cast<size_t>(i)], i + 1, 0, Qt::AlignLeft | Qt::AlignVCenter);
    colourRows->addWidget(chooser, i + 1, 1, Qt::AlignLeft);
    // Colours are numbered 1 to 8 in the function and the handlers, while the control arrays start
    // at 0; hence the n - 1 in the methods below.
    const int n = i + 1;
    connect(ckLiveColor[static_cast<size_t>(i)], &QCheckBox::toggled, this, [this, n](bool on) {
      if (!FFilling)
        liveColorTicked(n, on);
    });
    chooser->SetOnChangeColor([this, n](TfrmChooseWizardColor *) { liveColorChosen(n); });
  }
  colourRows->setColumnStretch(2, 1);
  colourRows->setRowStretch(9, 1);
  sbLiveColors->setWidget(colours);
  tabs->addTab(pgLiveColors, lLiveColors);

  // The list and position pages: each opens with its switch and a labelled drop-down list.
  const auto switchedPage = [this, &check](QWidget *&page, const char *pageName, QCheckBox *&box, const char *boxName,
                                           const QString &boxText, QLabel *&label, const char *labelName,
                                           const QString &labelText, QComboBox *&list, const char *listName) {
    // The controls are handed back through references to the frame's fields, and the returned
    // layout lets the caller append more below the drop-down list. The box, label and list start
    // as children of the frame and move to the page when its layout takes them.
    page = new QWidget;
    page->setObjectName(QLatin1String(pageName));
    auto *layout = new QVBoxLayout(page);
    box = check(boxName, boxText);
    layout->addWidget(box, 0, Qt::AlignLeft);
    auto *row = new QHBoxLayout;
    label = NewLabel(labelName, labelText);
    list = new TsComboBox(this);
    list->setObjectName(QLatin1String(listName));
    list->setMinimumWidth(200);
    row->addWidget(label);
    row->addWidget(list);
    row->addStretch();
    layout->addLayout(row);
    return layout;
  };

  // Live fixture list: the list index and the fixture choice.
  QVBoxLayout *listPage = switchedPage(pgLiveDeviceList, "pgLiveDeviceList", ckLiveDeviceList, "ckLiveDeviceList",
                                       lLiveDeviceListActive, lbLiveDeviceList, "lbLiveDeviceList",
                                       lLiveDeviceListIndex, cbLiveDeviceList, "cbLiveDeviceList");
  // The caption counts from 1 and the stored index from 0: the entry ending in 1 is row 0 and is
  // stored as 0.
  for (int n = 1; n <= LIVE_DEVICE_LIST_COUNT; ++n)
    cbLiveDeviceList->addItem(lLiveDeviceList + QLatin1Char(' ') + QString::number(n));
  auto *kinds = new QHBoxLayout;
  rdWizardGroups = new TsRadioButton(lExtraFunctionsWizardGroups, this);
  rdWizardGroups->setObjectName(QStringLiteral("rdWizardGroups"));
  rdFixtures = new TsRadioButton(lExtraFunctionsFixtures, this);
  rdFixtures->setObjectName(QStringLiteral("rdFixtures"));
  rdGroups = new TsRadioButton(lExtraFunctionsGroups, this);
  rdGroups->setObjectName(QStringLiteral("rdGroups"));
  for (QRadioButton *r : {rdWizardGroups, rdFixtures, rdGroups}) {
    kinds->addWidget(r);
    // clicked comes from the operator and not from setChecked, so RefreshFrame can set the buttons
    // without starting UpdateUI early.
    connect(r, &QRadioButton::clicked, this, [this] { UpdateUI(); });
  }
  kinds->addStretch();
  listPage->addLayout(kinds);
  lstWizardGroups = liveFrameCheckList(this, "lstWizardGroups");
  lstFixtures = liveFrameCheckList(this, "lstFixtures");
  lstGroups = liveFrameCheckList(this, "lstGroups");
  for (QListWidget *list : {lstWizardGroups, lstFixtures, lstGroups}) {
    listPage->addWidget(list, 1);
    connect(list, &QListWidget::itemChanged, this, [this, list] {
      if (!FFilling)
        listChanged(list);
    });
  }
  tabs->addTab(pgLiveDeviceList, lLiveDeviceList);

  // Base position: the master wizard's saved positions.
  QVBoxLayout *positionPage = switchedPage(pgBasePosition, "pgBasePosition", ckBasePosition, "ckBasePosition",
                                           lLiveBasePosition, lbBasePosition, "lbBasePosition",
                                           lWizardConfigParamSpinArroundWhat, cbBasePosition, "cbBasePosition");
  // The names are added before the box is connected below, so the automatic selection of the first
  // one stores nothing.
  if (FPositions)
    for (int i = 0; i < FPositions->Count(); ++i)
      cbBasePosition->addItem(FPositions->Get(i)->Name);
  positionPage->addStretch();
  tabs->addTab(pgBasePosition, lLiveBasePosition);

  // Switches and lists: each operator change is stored at once.
  using TSwitch = void (*)(TExtraFunctionLive &, bool);
  // One handler serves the four switches. The setters are lambdas without captures, which convert
  // to the plain function pointer TSwitch.
  const auto onSwitch = [this](QCheckBox *box, TSwitch setter) {
    connect(box, &QCheckBox::toggled, this, [this, setter](bool on) {
      if (FFilling || !part())
        return;
      Store([this, setter, on] { setter(*part(), on); });
      setTabImages();
    });
  };
  onSwitch(ckActiveWhilePressed, [](TExtraFunctionLive &p, bool on) { p.SetActiveWhilePressed(on); });
  onSwitch(ckLiveColors, [](TExtraFunctionLive &p, bool on) { p.SetLiveColorActive(on); });
  onSwitch(ckLiveDeviceList, [](TExtraFunctionLive &p, bool on) { p.SetLiveDeviceListActive(on); });
  onSwitch(ckBasePosition, [](TExtraFunctionLive &p, bool on) { p.SetLivePositionActive(on); });
  connect(cbLiveDeviceList, &QComboBox::currentIndexChanged, this, [this](int row) {
    if (!FFilling && part() && row >= 0)
      Store([this, row] { part()->SetLiveIndex(row); });
  });
  connect(cbBasePosition, &QComboBox::currentIndexChanged, this, [this](int row) {
    if (!FFilling && part() && row >= 0) {
      // The position is stored by its name and not by its row, and RefreshFrame finds it again by
      // that text.
      const QString name = cbBasePosition->itemText(row);
      Store([this, &name] { part()->SetPositionName(name); });
    }
  });
  setTabImages();
}

// Null while no function is set, so callers test the result before they use it. The pointer leads
// into the function and is asked for anew each time instead of being kept.
TExtraFunctionLive *TfrmExtraFunctionEditorLive::part() const {
  return FExtraFunction ? &FExtraFunction->FExtraFunctionLive : nullptr;
}

bool TfrmExtraFunctionEditorLive::TabShowsActive(QWidget *page) const {
  // Answers from the flag setTabImages keeps beside the icon, since an icon cannot tell which of
  // the two images it holds.
  return tabs->tabBar()->tabData(tabs->indexOf(page)).toBool();
}

void TfrmExtraFunctionEditorLive::setTabImages() {
  const std::pair<QWidget *, QCheckBox *> pages[] = {
      {pgLiveColors, ckLiveColors}, {pgLiveDeviceList, ckLiveDeviceList}, {pgBasePosition, ckBasePosition}};
  for (const auto &[page, box] : pages) {
    const int at = tabs->indexOf(page);
    const bool active = box->isChecked();
    // A tab without data also reads as false. Without the isValid test, a page that is off would
    // be taken for up to date on the first call and never get its ring.
    if (tabs->tabBar()->tabData(at).isValid() && tabs->tabBar()->tabData(at).toBool() == active)
      continue;
    tabs->setTabIcon(at, liveFrameTabImage(active));
    tabs->tabBar()->setTabData(at, active);
  }
}

void TfrmExtraFunctionEditorLive::RefreshFrame(TEFEditorOptions) {
  TExtraFunctionLive *p = part();
  if (!p)
    return;
  FFilling = true;
  // Opens the page of the active part: the position comes before the fixture list, and the colours
  // are also the page shown when nothing is active. With the list and the colours both on, the
  // list page opens.
  tabs->setCurrentWidget(p->LivePositionActive()     ? pgBasePosition
                         : p->LiveDeviceListActive() ? pgLiveDeviceList
                                                     : pgLiveColors);
  ckActiveWhilePressed->setChecked(p->FActiveWhilePressed);
  ckBasePosition->setChecked(p->LivePositionActive());
  ckLiveColors->setChecked(p->LiveColorActive());
  ckLiveDeviceList->setChecked(p->LiveDeviceListActive());
  setTabImages();

  // A name that is not among the saved positions becomes the first position.
  const int row = cbBasePosition->findText(p->PositionName(), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (row >= 0) {
    cbBasePosition->setCurrentIndex(row);
  } else if (cbBasePosition->count() > 0) {
    // FFilling keeps the box's handler from storing, so the name is stored explicitly. With no
    // saved positions the box is empty and the stored name stays.
    cbBasePosition->setCurrentIndex(0);
    const QString first = cbBasePosition->itemText(0);
    Store([p, &first] { p->SetPositionName(first); });
  }

  // Live colours: a plain colour shows as itself; a live colour or a code outside the table shows
  // colour 0, and the stored code stays until the operator changes the row. Negative codes leave
  // the live colour alone when the function runs: they show as no colour.
  for (int n = 1; n <= 8; ++n) {
    const int32_t code = p->LiveColor(n);
    const bool set = code >= 0;
    // A code of 27 shows as 27, 30 shows as 0, and -2 shows as -1 with the tick removed.
    frameColor[static_cast<size_t>(n - 1)]->SetSelectedColor(!set ? -1 : code <= LIVE_FRAME_PLAIN_COLOR_LAST ? code : 0);
    ckLiveColor[static_cast<size_t>(n - 1)]->setChecked(set);
  }

  // The kind's radio button; an unknown kind shows none.
  const int32_t kind = p->ExecuteFor();
  for (QRadioButton *r : {rdWizardGroups, rdFixtures, rdGroups}) {
    // A checked button of an exclusive set refuses to be unchecked, so exclusivity is lifted while
    // the state is set. Otherwise a button left from an earlier kind would stay checked.
    r->setAutoExclusive(false);
    r->setChecked((r == rdWizardGroups && kind == dsWizardGroup) || (r == rdFixtures && kind == dsDevice) ||
                  (r == rdGroups && kind == dsGroup));
    r->setAutoExclusive(true);
  }
  FFilling = false;

  // FFilling is already off here because the refresh methods set and clear it themselves; a flag
  // set around this block would be lost on their return.
  switch (kind) {
  case dsDevice:
    FFixtureList = p->SelectedDevices();
    refreshFixtures();
    break;
  case dsGroup:
    FGroupList = p->SelectedDevices();
    refreshGroups();
    break;
  case dsWizardGroup:
    // The array is cleared first because the text names just the ticked groups. Entries that are
    // no number, or lie outside the array, are skipped.
    FWizardGroups.fill(false);
    for (const QString &entry : p->SelectedDevices()) {
      bool ok = false;
      const int id = entry.trimmed().toInt(&ok);
      if (ok && id >= 0 && id < WIZARD_GROUP_COUNT)
        FWizardGroups[static_cast<size_t>(id)] = true;
    }
    refreshWizardGroups();
    break;
  default:
    break;
  }

  // Set again for the index box, so that setCurrentIndex does not store. An index out of range is
  // corrected in the function as well: -1 becomes 0.
  FFilling = true;
  const int32_t index = std::clamp(p->LiveIndex(), 0, cbLiveDeviceList->count() - 1);
  if (index != p->LiveIndex())
    Store([p, index] { p->SetLiveIndex(index); });
  cbLiveDeviceList->setCurrentIndex(index);
  FFilling = false;
  // Comes last because it reads the radio buttons and the working copies filled above.
  UpdateUI();
}

void TfrmExtraFunctionEditorLive::UpdateUI() {
  TExtraFunctionLive *p = part();
  if (!p)
    return;
  // The kind is taken from the radio buttons, with groups as the choice when neither of the other
  // two is checked. It is stored at once, since UpdateFixturesGroupsWizard reads it back from the
  // part.
  const int32_t kind = rdWizardGroups->isChecked() ? dsWizardGroup : rdFixtures->isChecked() ? dsDevice : dsGroup;
  Store([p, kind] { p->SetExecuteFor(kind); });
  lstWizardGroups->setVisible(kind == dsWizardGroup);
  lstFixtures->setVisible(kind == dsDevice);
  lstGroups->setVisible(kind == dsGroup);
  // The visible list is brought up to date before the text is built: the refresh may drop entries,
  // and for wizard groups the text is read from the rows themselves.
  if (kind == dsWizardGroup)
    refreshWizardGroups();
  else if (kind == dsDevice)
    refreshFixtures();
  else
    refreshGroups();
  UpdateFixturesGroupsWizard();
}

void TfrmExtraFunctionEditorLive::refreshWizardGroups() {
  // The current row is remembered by its group id, because groups without fixtures get no row and
  // the row numbers shift.
  const int selected = lstWizardGroups->currentRow() >= 0
                           ? lstWizardGroups->currentItem()->data(Qt::UserRole).toInt()
                           : -1;
  FFilling = true;
  lstWizardGroups->clear();
  for (int id = 0; id < WIZARD_GROUP_COUNT; ++id) {
    if (!FDevices || FDevices->GetFixturesCountFromWizardGroup(id, frfAll) == 0) {
      // A group without fixtures loses its tick in the working copy too, so it does not return
      // ticked when fixtures join it later. Without a device list this applies to all groups.
      FWizardGroups[static_cast<size_t>(id)] = false;
      continue;
    }
    QListWidgetItem *row = liveFrameCheckRow(lstWizardGroups, WizardGroupDisplayName(FMainWizardController, id),
                                             FWizardGroups[static_cast<size_t>(id)]);
    row->setData(Qt::UserRole, id);
    if (id == selected)
      lstWizardGroups->setCurrentItem(row);
  }
  liveFrameFitColumns(lstWizardGroups);
  FFilling = false;
}

void TfrmExtraFunctionEditorLive::refreshFixtures() {
  FFilling = true;
  // Filled once: the show's fixtures that are not 3D-only, in show order.
  if (lstFixtures->count() == 0 && FDevices) {
    TDeviceRefList all;
    FDevices->GetFixturesFromWizardGroup(-1, frfAll, all, true);
    for (const TDevice *d : all)
      liveFrameCheckRow(lstFixtures, d->DeviceName, false);
    liveFrameFitColumns(lstFixtures);
  }
  // Collected in row order, so rows[r] is the name of row r in the loop below.
  QStringList rows;
  for (int r = 0; r < lstFixtures->count(); ++r)
    rows << lstFixtures->item(r)->text();
  // Names that are no fixture of the show leave the chosen list.
  FFixtureList.removeIf([&rows](const QString &name) { return !rows.contains(name); });
  // Rows that are not chosen are unticked as well, since the rows are kept from one refresh to the
  // next. Matching is by name, so fixtures that share a name share the tick.
  for (int r = 0; r < lstFixtures->count(); ++r)
    lstFixtures->item(r)->setCheckState(FFixtureList.contains(rows[r]) ? Qt::Checked : Qt::Unchecked);
  FFilling = false;
}

void TfrmExtraFunctionEditorLive::refreshGroups() {
  // The rows are made anew on each call, so the current one is remembered by name. A name in
  // FGroupList that has no row stays there until the operator's next tick rebuilds that list.
  const QString selected = lstGroups->currentItem() ? lstGroups->currentItem()->text() : QString();
  QStringList names;
  if (FDeviceGroup)
    FDeviceGroup->FillGroupListWithoutWizard(names);
  FFilling = true;
  lstGroups->clear();
  for (const QString &name : names) {
    QListWidgetItem *row = liveFrameCheckRow(lstGroups, name, FGroupList.contains(name));
    if (name == selected)
      lstGroups->setCurrentItem(row);
  }
  liveFrameFitColumns(lstGroups);
  FFilling = false;
}

void TfrmExtraFunctionEditorLive::listChanged(QListWidget *list) {
  // The whole working copy is read again from the rows instead of following the one that changed,
  // so the chosen names keep the order of the list.
  if (list == lstWizardGroups) {
    for (int r = 0; r < list->count(); ++r) {
      const int id = list->item(r)->data(Qt::UserRole).toInt();
      if (id >= 0 && id < WIZARD_GROUP_COUNT)
        FWizardGroups[static_cast<size_t>(id)] = list->item(r)->checkState() == Qt::Checked;
    }
  } else {
    QStringList &chosen = list == lstFixtures ? FFixtureList : FGroupList;
    chosen.clear();
    for (int r = 0; r < list->count(); ++r)
      if (list->item(r)->checkState() == Qt::Checked)
        chosen << list->item(r)->text();
  }
  UpdateFixturesGroupsWizard();
}

void TfrmExtraFunctionEditorLive::UpdateFixturesGroupsWizard() {
  TExtraFunctionLive *p = part();
  if (!p)
    return;
  // The text of a live selection would be empty; returning here leaves the stored selection as it
  // is.
  if (p->ExecuteFor() == dsLive)
    return;
  const QString text = ExtraFunctionSelectionText(p->ExecuteFor(), FFixtureList, FGroupList, *lstWizardGroups);
  // The part resolves the selection into fixtures and publishes the list the tick reads.
  Store([p, &text] {
    // Text and reload share one Store, so the tick cannot run between them with the new text and
    // the old fixtures.
    p->SetSelectedFixturesCommaList(text);
    p->Reload();
  });
}

// Switches the live colours on as a whole once one of them is set. FFilling must be clear at this
// point, or the box's handler would return without storing the switch.
void TfrmExtraFunctionEditorLive::tickLiveColors() {
  if (!ckLiveColors->isChecked())
    ckLiveColors->setChecked(true);  // its own handler switches the colours on
}

void TfrmExtraFunctionEditorLive::liveColorTicked(int n, bool on) {
  TExtraFunctionLive *p = part();
  if (!p)
    return;
  TfrmChooseWizardColor *chooser = frameColor[static_cast<size_t>(n - 1)];
  if (on) {
    // A tick takes over the colour the chooser already shows.
    const int code = chooser->GetSelectedColor();
    Store([p, n, code] { p->SetLiveColor(n, code); });
    tickLiveColors();
  } else {
    // -1 is a negative code, which RefreshFrame shows as an unticked row; the chooser is cleared
    // to match. The switch for all live colours stays as it was.
    Store([p, n] { p->SetLiveColor(n, -1); });
    chooser->SetSelectedColor(-1);
  }
}

void TfrmExtraFunctionEditorLive::liveColorChosen(int n) {
  TExtraFunctionLive *p = part();
  if (!p)
    return;
  const int code = frameColor[static_cast<size_t>(n - 1)]->GetSelectedColor();
  // Choosing a colour ticks its row. The flag keeps that tick from running liveColorTicked, which
  // would store the colour a second time.
  FFilling = true;
  ckLiveColor[static_cast<size_t>(n - 1)]->setChecked(true);
  // Cleared before tickLiveColors, whose change of the switch has to reach its handler.
  FFilling = false;
  Store([p, n, code] { p->SetLiveColor(n, code); });
  tickLiveColors();
}
