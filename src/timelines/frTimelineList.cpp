/*
 * Shows the play lists in an upper tree and the entries of the selected one in a lower tree, and
 * lets the operator edit, reorder and play them. The model stays in FTimelineLists; both trees are
 * throwaway views, rebuilt after an edit and when the window is shown or activated. An edit
 * changes the list, reports it through listsChanged, then refreshes: RefreshTimeLineLists rebuilds
 * the upper tree, reselects by name and goes on to RefreshTimeLineList for the lower one. Rows are
 * turned back into lists and entries by SelectedList and SelectedEntry, which check the stored
 * data before handing it out. TimelineListPlay, TimelineListStop and TimelineListUpdate bring the
 * status lines in step with the controller.
 */
#include "timelines/frTimelineList.h"

#include "timelines/frTimelineChoose.h"
#include "model/DMXPublic.h"
#include "model/DMXPublicGui.h"
#include "platform/MessageHooks.h"
#include "timelines/TimelineController.h"
#include "timelines/frTimeline.h"
#include "ui/CaptionTable.h"
#include "ui/TextOr.h"
#include "ui/language1.h"
#include "ui/DialogRoutines.h"
#include "ui/frInputDialog.h"
#include "ui/sButton.h"
#include "ui/sLabel.h"
#include "ui/sListView.h"
#include "ui/language.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Row data: the upper list's rows carry their play list, the lower list's rows the index of
// their entry in the list (rows and entries differ while a playing list keeps missing entries).
constexpr int TIMELINE_LIST_ROLE = Qt::UserRole;

// The lower list: takes the timelines window's drags while the window says so.
class TTimelineListDropTree final : public TsListView {
public:
  // DropOnly keeps the rows from being dragged out; entries are reordered with the Up and Down
  // buttons instead.
  explicit TTimelineListDropTree(TfrmTimelineList *owner) : TsListView(owner), FOwner(owner) {
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
  }

protected:
  void dragEnterEvent(QDragEnterEvent *event) override {
    if (FOwner->CanDropTimeline(event->mimeData()))
      event->acceptProposedAction();
    else
      event->ignore();
  }
  // Overridden as well as the enter event, because the item view's own handler would judge the
  // drag by the tree's model and not by the window.
  void dragMoveEvent(QDragMoveEvent *event) override {
    if (FOwner->CanDropTimeline(event->mimeData()))
      event->acceptProposedAction();
    else
      event->ignore();
  }
  // The base class is not called, so the view inserts no row of its own; the new row comes from
  // the refresh inside DropTimeline.
  void dropEvent(QDropEvent *event) override {
    if (FOwner->DropTimeline(event->mimeData()))
      event->acceptProposedAction();
    else
      event->ignore();
  }

private:
  // Kept as a pointer of its own because parent() is not the window: the constructor moves the
  // tree into the lower half of the splitter.
  TfrmTimelineList *FOwner;
};

// The captions of the window's buttons.
const TCaptionEntry TIMELINE_LIST_CAPTIONS[] = {
    {"btPlay", &lTimelineEditorPlay, "Play"},
    {"btStop", &lWizardConfigParamStop, "Stop"},
    {"btTimelineAdd", &lTimelineListCapAdd, "Timeline List+"},
    {"btTimelineAddTo", &lTimelineCapAdd, "Timeline+"},
    {"btTimelineUp", &lSceneListCapUp, "Up"},
    {"btTimelineDown", &lSceneListCapDown, "Down"},
};

// The name is both the key into the caption table and the object name, so a new button needs an
// entry there. Buttons start disabled; the constructor enables btTimelineAdd, which needs no
// selection, and the others follow the selection or the playback.
QPushButton *timelineListButton(QWidget *owner, QBoxLayout *layout, const char *name) {
  auto *b = new TsButton(owner);
  b->setText(CaptionOf(TIMELINE_LIST_CAPTIONS, name));
  b->setObjectName(QString::fromLatin1(name));
  b->setEnabled(false);
  layout->addWidget(b);
  return b;
}

// One half of the splitter: a row of buttons above what follows.
std::pair<QVBoxLayout *, QHBoxLayout *> timelineListHalf(QWidget *half) {
  auto *layout = new QVBoxLayout(half);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  return {layout, buttons};
}

// Setup shared by both trees: column 0 holds a name, column 1 a right-aligned time. The custom
// context menu policy is what makes the trees emit customContextMenuRequested, on which both popup
// menus depend.
QTreeWidget *timelineListReport(QTreeWidget *tree, const char *name) {
  tree->setObjectName(QString::fromLatin1(name));
  tree->setColumnCount(2);
  tree->setRootIsDecorated(false);
  tree->setUniformRowHeights(true);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  tree->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  return tree;
}

// The row has no parent yet, so the caller owns it until addTopLevelItems hands it to a tree.
QTreeWidgetItem *timelineListRow(const QString &caption, const QString &time) {
  auto *item = new QTreeWidgetItem({caption, time});
  item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  return item;
}
}  // namespace

// Builds the widgets first, then connects them, then sets the texts. The trees stay empty here;
// showEvent fills them.
TfrmTimelineList::TfrmTimelineList(QWidget *owner, TTimelines &timelines, TTimelineLists &lists,
                                   TTimelineController &controller)
    : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FTimelines(timelines), FTimelineLists(lists), FTimelineController(controller) {
  setObjectName(QStringLiteral("frmTimelineList"));
  resize(600, 520);
  auto *layout = new QVBoxLayout(this);
  splitter = new QSplitter(Qt::Vertical, this);
  splitter->setObjectName(QStringLiteral("splitter"));
  layout->addWidget(splitter, 1);

  auto *upper = new QWidget(splitter);
  auto [upperLayout, upperButtons] = timelineListHalf(upper);
  btPlay = timelineListButton(upper, upperButtons, "btPlay");
  btStop = timelineListButton(upper, upperButtons, "btStop");
  btTimelineAdd = timelineListButton(upper, upperButtons, "btTimelineAdd");
  btTimelineAdd->setEnabled(true);
  upperButtons->addStretch(1);
  lstTimeLineLists = timelineListReport(new TsListView(upper), "lstTimeLineLists");
  lstTimeLineLists->setColumnWidth(0, 400);
  lstTimeLineLists->setColumnWidth(1, 150);
  upperLayout->addWidget(lstTimeLineLists, 1);
  pnlPlayerStatus = new TsLabel(upper);
  pnlPlayerStatus->setObjectName(QStringLiteral("pnlPlayerStatus"));
  pnlPlayerStatus->setAlignment(Qt::AlignCenter);
  lbCurrent = new TsLabel(upper);
  lbCurrent->setObjectName(QStringLiteral("lbCurrent"));
  lbNext = new TsLabel(upper);
  lbNext->setObjectName(QStringLiteral("lbNext"));
  upperLayout->addWidget(pnlPlayerStatus);
  upperLayout->addWidget(lbCurrent);
  upperLayout->addWidget(lbNext);

  auto *lower = new QWidget(splitter);
  auto [lowerLayout, lowerButtons] = timelineListHalf(lower);
  btTimelineAddTo = timelineListButton(lower, lowerButtons, "btTimelineAddTo");
  btTimelineUp = timelineListButton(lower, lowerButtons, "btTimelineUp");
  btTimelineDown = timelineListButton(lower, lowerButtons, "btTimelineDown");
  lowerButtons->addStretch(1);
  lstTimelineList = timelineListReport(new TTimelineListDropTree(this), "lstTimelineList");
  // Created with the window as parent because the constructor takes the window as its drop
  // handler, then moved to the half where it is laid out.
  lstTimelineList->setParent(lower);
  lstTimelineList->setColumnWidth(0, 400);
  lowerLayout->addWidget(lstTimelineList, 1);

  mnuLists = new QMenu(this);
  mnuLists->setObjectName(QStringLiteral("mnuLists"));
  // The actions are created without text; RefreshText at the end of the constructor supplies it.
  mnuRename = mnuLists->addAction(QString());
  mnuRename->setObjectName(QStringLiteral("mnuRename"));
  mnuRemove = mnuLists->addAction(QString());
  mnuRemove->setObjectName(QStringLiteral("mnuRemove"));
  mnuList = new QMenu(this);
  mnuList->setObjectName(QStringLiteral("mnuList"));
  mnuRemoveItem = mnuList->addAction(QString());
  mnuRemoveItem->setObjectName(QStringLiteral("mnuRemoveItem"));
  mnuClearAll = mnuList->addAction(QString());
  mnuClearAll->setObjectName(QStringLiteral("mnuClearAll"));

  connect(btPlay, &QPushButton::clicked, this, &TfrmTimelineList::btPlayClick);
  connect(btStop, &QPushButton::clicked, this, &TfrmTimelineList::btStopClick);
  connect(btTimelineAdd, &QPushButton::clicked, this, &TfrmTimelineList::btTimelineAddClick);
  connect(btTimelineAddTo, &QPushButton::clicked, this, &TfrmTimelineList::btTimelineAddToClick);
  connect(btTimelineUp, &QPushButton::clicked, this, &TfrmTimelineList::btTimelineUpClick);
  connect(btTimelineDown, &QPushButton::clicked, this, &TfrmTimelineList::btTimelineDownClick);
  connect(mnuRename, &QAction::triggered, this, &TfrmTimelineList::mnuRenameClick);
  connect(mnuRemove, &QAction::triggered, this, &TfrmTimelineList::mnuRemoveClick);
  connect(mnuRemoveItem, &QAction::triggered, this, &TfrmTimelineList::mnuRemoveItemClick);
  connect(mnuClearAll, &QAction::triggered, this, &TfrmTimelineList::mnuClearAllClick);
  // RefreshTimeLineLists blocks this signal while it rebuilds the tree and repeats these steps
  // itself, so a change here belongs there too.
  connect(lstTimeLineLists, &QTreeWidget::itemSelectionChanged, this, [this] {
    const bool selected = SelectedList() != nullptr;
    btTimelineAddTo->setEnabled(selected);
    btPlay->setEnabled(selected);
    RefreshTimeLineList();
  });
  connect(lstTimelineList, &QTreeWidget::itemSelectionChanged, this, [this] { updateEntryButtons(); });
  // The position arrives in viewport coordinates, hence the mapping through viewport() and not
  // through the tree, whose header would shift the menu.
  connect(lstTimeLineLists, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
    UpdateListsMenu();
    mnuLists->popup(lstTimeLineLists->viewport()->mapToGlobal(p));
  });
  connect(lstTimelineList, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
    UpdateListMenu();
    mnuList->popup(lstTimelineList->viewport()->mapToGlobal(p));
  });
  // Updating on aboutToShow as well keeps the enabled states right however the menu is opened.
  connect(mnuLists, &QMenu::aboutToShow, this, &TfrmTimelineList::UpdateListsMenu);
  connect(mnuList, &QMenu::aboutToShow, this, &TfrmTimelineList::UpdateListMenu);

  if (wpConfigNode)
    SetFormPosition(this, wpConfigNode);
  TimelineListUpdate();
  RefreshText();
  RegisterDialogRoutines(this);
}

TfrmTimelineList::~TfrmTimelineList() = default;

// Sets the fixed texts and can be called again when the language strings change. The player status
// labels are not covered; they get their text from TimelineListUpdate.
void TfrmTimelineList::RefreshText() {
  setWindowTitle(lTimelineList);
  mnuRename->setText(lTimelineListRenameList);
  mnuRemove->setText(lTimelineListRemoveList);
  mnuRemoveItem->setText(lTimelineListRemoveItem);
  mnuClearAll->setText(lTimelineClear);
  lstTimeLineLists->setHeaderLabels({lTimelineListListName, lTimelineListTotalTime});
  lstTimelineList->setHeaderLabels({lTimelineListItem, lTimelineListTotalTime});
  lstTimeLineLists->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  lstTimelineList->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  ApplyCaptions(*this, TIMELINE_LIST_CAPTIONS);
}

// Refreshes before the window appears, keeping the selected list by name because the rows
// themselves are replaced.
void TfrmTimelineList::showEvent(QShowEvent *event) {
  RefreshTimeLineLists(selectedListName());
  QWidget::showEvent(event);
}

// A spontaneous hide comes from the window system, for example on minimizing; the position is
// stored only when the program itself hides the window.
void TfrmTimelineList::hideEvent(QHideEvent *event) {
  if (wpConfigNode && !event->spontaneous())
    GetFormPosition(this, wpConfigNode);
  QWidget::hideEvent(event);
}

void TfrmTimelineList::changeEvent(QEvent *event) {
  // Coming to the front shows the lists as they are now (timelines may have been removed).
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    RefreshTimeLineLists(selectedListName());
  QWidget::changeEvent(event);
}

// The row holds a bare pointer that may outlive its list, so it is only compared through Contains
// and not dereferenced here. Callers get null both when nothing is selected and when the list is
// gone.
TTimelineList *TfrmTimelineList::SelectedList() const {
  const QList<QTreeWidgetItem *> items = lstTimeLineLists->selectedItems();
  if (items.isEmpty())
    return nullptr;
  auto *list = static_cast<TTimelineList *>(items.first()->data(0, TIMELINE_LIST_ROLE).value<void *>());
  return FTimelineLists.Contains(list) ? list : nullptr;
}

// An empty result means no selection, which RefreshTimeLineLists takes as nothing to reselect.
QString TfrmTimelineList::selectedListName() const {
  const TTimelineList *list = SelectedList();
  return list ? list->TimelineListName() : QString();
}

// Returns an index into the list's Items, not a row number, or -1. The range check covers rows
// that are older than the list's present length.
int TfrmTimelineList::SelectedEntry() const {
  const TTimelineList *list = SelectedList();
  const QList<QTreeWidgetItem *> items = lstTimelineList->selectedItems();
  if (!list || items.isEmpty())
    return -1;
  const int index = items.first()->data(0, TIMELINE_LIST_ROLE).toInt();
  return index >= 0 && index < list->Count() ? index : -1;
}

// True only for the very list being played; another list can be repaired meanwhile.
bool TfrmTimelineList::listPlaying(const TTimelineList *list) const {
  return FTimelineController.IsPlayingList() && FTimelineController.CurrentList() == list;
}

// Rebuilds the upper tree and selects the list called defaultName, if there is one. The lower tree
// is rebuilt too and loses its selection, so a caller that wants an entry selected must call
// selectEntry afterwards.
void TfrmTimelineList::RefreshTimeLineLists(const QString &defaultName) {
  lstTimeLineLists->setUpdatesEnabled(false);
  {
    // Without the block, reselecting the row would run the selection handler and rebuild the lower
    // tree in the middle of this work, and then again below.
    const QSignalBlocker block(lstTimeLineLists);
    lstTimeLineLists->clear();
    btTimelineAddTo->setEnabled(false);
    QList<QTreeWidgetItem *> rows;
    rows.reserve(FTimelineLists.Count());
    QTreeWidgetItem *chosen = nullptr;
    for (int i = 0; i < FTimelineLists.Count(); ++i) {
      TTimelineList *list = FTimelineLists.Item(i);
      int64_t total = 0;
      // Each entry counts as often as it is listed, and a missing timeline counts nothing: A with
      // 1500 frames listed twice plus one missing name gives 3000.
      for (const QString &entry : list->Items)
        if (const TTimeline *t = FTimelines.FindByName(entry))
          total += t->GetFrameCount();
      QTreeWidgetItem *row = timelineListRow(list->TimelineListName(), TimelineTimeText(total));
      row->setData(0, TIMELINE_LIST_ROLE, QVariant::fromValue(static_cast<void *>(list)));
      rows << row;
      if (!chosen && !defaultName.isEmpty() && list->TimelineListName() == defaultName)
        chosen = row;
    }
    lstTimeLineLists->addTopLevelItems(rows);
    if (chosen) {
      lstTimeLineLists->setCurrentItem(chosen);
      chosen->setSelected(true);
    }
  }
  lstTimeLineLists->setUpdatesEnabled(true);
  // Does what the blocked selection handler would have done.
  const bool selected = SelectedList() != nullptr;
  btTimelineAddTo->setEnabled(selected);
  btPlay->setEnabled(selected);
  RefreshTimeLineList();
}

// Rebuilds the lower tree from the selected list, and may shorten that list on the way. With no
// list selected the tree is left empty.
void TfrmTimelineList::RefreshTimeLineList() {
  lstTimelineList->setUpdatesEnabled(false);
  {
    const QSignalBlocker block(lstTimelineList);
    lstTimelineList->clear();
    if (TTimelineList *list = SelectedList()) {
      // Entries whose timeline is gone are dropped from the list for good, except while the
      // player walks this list by index: then they wait until it has stopped.
      const bool repair = !listPlaying(list);
      const int before = list->Count();
      QList<QTreeWidgetItem *> rows;
      rows.reserve(list->Count());
      // The index advances only when the entry stays. With A, X, B and X missing, repair deletes X
      // at 1, B moves down to 1 and is looked at next, so its row stores 1. While the list plays,
      // X is kept without a row, and B stands in the second row but stores 2.
      for (int i = 0; i < list->Count();) {
        const TTimeline *t = FTimelines.FindByName(list->Items[i]);
        if (!t && repair) {
          list->Delete(i);
          continue;
        }
        if (t) {
          QTreeWidgetItem *row = timelineListRow(list->Items[i], TimelineTimeText(t->GetFrameCount()));
          row->setData(0, TIMELINE_LIST_ROLE, i);
          rows << row;
        }
        ++i;
      }
      lstTimelineList->addTopLevelItems(rows);
      // Reported only when the repair removed something, so that a plain refresh does not count as
      // an edit.
      if (list->Count() != before)
        listsChanged();
    }
  }
  lstTimelineList->setUpdatesEnabled(true);
  updateEntryButtons();
}

// Searches by the stored entry index because row numbers can differ from it. If no row carries the
// index, the selection stays as it is.
void TfrmTimelineList::selectEntry(int index) {
  for (int r = 0; r < lstTimelineList->topLevelItemCount(); ++r)
    if (QTreeWidgetItem *row = lstTimelineList->topLevelItem(r); row->data(0, TIMELINE_LIST_ROLE).toInt() == index) {
      lstTimelineList->setCurrentItem(row);
      row->setSelected(true);
      break;
    }
  updateEntryButtons();
}

// In a list of three, entry 0 can only go down, entry 2 only up and entry 1 both ways; with no
// entry (-1) both buttons are off.
void TfrmTimelineList::updateEntryButtons() {
  const TTimelineList *list = SelectedList();
  const int entry = SelectedEntry();
  btTimelineUp->setEnabled(entry > 0);
  btTimelineDown->setEnabled(list && entry >= 0 && entry < list->Count() - 1);
}

// Shows the current and next timeline while a list plays, and the stopped text otherwise, which
// includes a single timeline playing outside a list.
void TfrmTimelineList::TimelineListUpdate() {
  const TTimelineController &c = FTimelineController;
  const TTimelineList *list = c.CurrentList();
  if (c.IsPlayingList() && list && c.CurrentTimeline()) {
    pnlPlayerStatus->clear();
    lbCurrent->setText(lTimelineListCurrent + c.CurrentTimeline()->Name() + QStringLiteral(" [") +
                       list->TimelineListName() + u']');
    // On the last entry, say index 2 of 3, next is 3 and fails the range test, so the text for no
    // next timeline is shown.
    const int next = c.CurrentListIndex() + 1;
    lbNext->setText(next >= 0 && next < list->Count() ? lTimelineListNext + list->Items[next] : lTImelineListNoNext);
    lbCurrent->show();
    lbNext->show();
  } else {
    lbCurrent->clear();
    lbNext->clear();
    lbCurrent->hide();
    lbNext->hide();
    pnlPlayerStatus->setText(TextOr(lPlayerStopped, "STOPPED"));
  }
}

// Stop is offered only for a list; starting a single timeline leaves the button disabled.
void TfrmTimelineList::TimelineListPlay() {
  btStop->setEnabled(FTimelineController.IsPlayingList());
  TimelineListUpdate();
}

void TfrmTimelineList::TimelineListStop() {
  btStop->setEnabled(false);
  TimelineListUpdate();
  // A list that kept its missing entries while it played is repaired now.
  if (!FTimelineController.IsPlayingList() && lstTimelineList->topLevelItemCount() > 0 && SelectedList()) {
    const int entry = SelectedEntry();
    RefreshTimeLineList();
    if (entry >= 0)
      selectEntry(entry);
  }
}

// The edits call this after changing the model and before refreshing the trees; the handler is
// optional.
void TfrmTimelineList::listsChanged() {
  if (OnListsChanged)
    OnListsChanged();
}

// Starts at the first entry; an unknown name does nothing.
void TfrmTimelineList::PlayList(const QString &name) {
  if (TTimelineList *list = FTimelineLists.GetByName(name))
    FTimelineController.StartPlayingList(list, 0);
}

// Asks for a list name through AskText if it is set, otherwise through the input dialog. Returns
// true only for a name that no list has yet; on false the content of name must not be used.
bool TfrmTimelineList::askName(const QString &caption, const QString &prompt, QString &name) {
  name.clear();
  if (AskText ? !AskText(caption, prompt, name) : !InputDialogQuery(this, caption, prompt, name))
    return false;
  if (name.isEmpty()) {
    pErr(lErrTimelineListNameEmpty);
    return false;
  }
  // Done before the lookup so that the duplicate test sees the name in the form in which it will
  // be stored.
  name = clear(name);
  if (FTimelineLists.GetByName(name)) {
    pErr(lErrTimelineListAlreadyExists);
    return false;
  }
  return true;
}

// The refresh selects the new list by its name, which is what lets btTimelineAddToClick go
// straight on to ask for the first entry. Cancelling that choice leaves the new list in place,
// empty.
void TfrmTimelineList::btTimelineAddClick() {
  QString name;
  if (!askName(lTimeLineAdd, lTimelinesListName, name))
    return;
  FTimelineLists.Add(name);
  listsChanged();
  RefreshTimeLineLists(name);
  btTimelineAddToClick();
}

void TfrmTimelineList::btTimelineAddToClick() {
  TTimelineList *list = SelectedList();
  if (!list)
    return;
  const QString name = TimelineChooseByName(FTimelines, QString(), this);
  // The list was fetched before the chooser opened, so it is checked again before use in case it
  // was removed meanwhile.
  if (name.isEmpty() || !FTimelineLists.Contains(list))
    return;
  list->AddTimeline(name);
  listsChanged();
  RefreshTimeLineLists(list->TimelineListName());
}

// Asked repeatedly during a drag, so it only tests that a list is selected and that the data
// carries a timeline name; whether that timeline exists is tested in DropTimeline.
bool TfrmTimelineList::CanDropTimeline(const QMimeData *data) const {
  return SelectedList() && TimelineDragFromMime(data).has_value();
}

// Appends the dropped timeline at the end of the selected list, wherever in the tree it was
// released. Returns false without changing anything if the timeline is not found.
bool TfrmTimelineList::DropTimeline(const QMimeData *data) {
  TTimelineList *list = SelectedList();
  const std::optional<QString> name = TimelineDragFromMime(data);
  if (!list || !name || !FTimelines.FindByName(*name))
    return false;
  list->AddTimeline(*name);
  listsChanged();
  RefreshTimeLineLists(list->TimelineListName());
  return true;
}

// Moves the selected entry by delta places and does nothing if that would leave the list: entry 0
// with -1, or entry 2 of 3 with +1. Reordering does not alter the total time, so the lower tree
// alone is rebuilt, and the moved entry is selected again so that the button can be pressed
// repeatedly.
void TfrmTimelineList::moveEntry(int delta) {
  TTimelineList *list = SelectedList();
  const int entry = SelectedEntry();
  if (!list || entry < 0 || entry + delta < 0 || entry + delta >= list->Count())
    return;
  list->Move(entry, entry + delta);
  listsChanged();
  RefreshTimeLineList();
  selectEntry(entry + delta);
  // The move may have changed which entry follows the one being played.
  TimelineListUpdate();
}

void TfrmTimelineList::btPlayClick() {
  TTimelineList *list = SelectedList();
  if (!list)
    return;
  const int entry = SelectedEntry();
  // Playback starts at the selected entry, or at the first one when none is selected.
  FTimelineController.StartPlayingList(list, entry < 0 ? 0 : entry);
}

// With an OnAutoStop handler set, what follows the stop is left to that handler; without one the
// window updates itself.
void TfrmTimelineList::btStopClick() {
  FTimelineController.StopTimeline();
  if (FTimelineController.OnAutoStop)
    FTimelineController.OnAutoStop();
  else
    TimelineListStop();
}

// Renaming and removing are off while any list plays, not just the selected one. Both handlers
// repeat the test, since playback can start while the menu is open.
void TfrmTimelineList::UpdateListsMenu() {
  const bool enabled = SelectedList() && !FTimelineController.IsPlayingList();
  mnuRename->setEnabled(enabled);
  mnuRemove->setEnabled(enabled);
}

void TfrmTimelineList::UpdateListMenu() {
  const TTimelineList *list = SelectedList();
  mnuRemoveItem->setEnabled(list && SelectedEntry() >= 0);
  mnuClearAll->setEnabled(list && list->Count() > 0);
}

void TfrmTimelineList::mnuRenameClick() {
  TTimelineList *list = SelectedList();
  if (!list || FTimelineController.IsPlayingList())
    return;
  // No list is playing at this point, so this can only end a timeline played on its own.
  btStopClick();
  QString name;
  if (!askName(lTimelineList, lTimelineListNewName, name))
    return;
  list->SetTimelineListName(name);
  listsChanged();
  RefreshTimeLineLists(name);
}

void TfrmTimelineList::mnuRemoveClick() {
  TTimelineList *list = SelectedList();
  if (!list || FTimelineController.IsPlayingList())
    return;
  btStopClick();
  FTimelineLists.Remove(list);
  listsChanged();
  // Called without a name because the list that was selected no longer exists; its pointer must
  // not be used after Remove.
  RefreshTimeLineLists();
}

void TfrmTimelineList::mnuRemoveItemClick() {
  TTimelineList *list = SelectedList();
  const int entry = SelectedEntry();
  if (!list || entry < 0)
    return;
  list->Delete(entry);
  listsChanged();
  // Refreshes the upper tree as well, since the list's total time has changed.
  RefreshTimeLineLists(list->TimelineListName());
  TimelineListUpdate();
}

void TfrmTimelineList::mnuClearAllClick() {
  TTimelineList *list = SelectedList();
  if (!list || SelectedEntry() < 0)
    return;
  // Only the entries go; the list itself stays under its name.
  list->Items.clear();
  listsChanged();
  RefreshTimeLineLists(list->TimelineListName());
  TimelineListUpdate();
}
