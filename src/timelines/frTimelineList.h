#pragma once
// The timeline lists window: the show's play lists with their total time, Play and Stop, and
// the entries of the selected list with their lengths, "Timeline+", Up and Down; timelines are
// also dropped in from the timelines window. A status line names what plays and what comes
// next. The play state shown is the player's own.

#include <QWidget>
#include <functional>

class QLabel;
class QMenu;
class QAction;
class QMimeData;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TTimelines;
class TTimelineList;
class TTimelineLists;
class TTimelineController;

class TfrmTimelineList : public QWidget {
  Q_OBJECT
public:
  TfrmTimelineList(QWidget *owner, TTimelines &timelines, TTimelineLists &lists, TTimelineController &controller);
  ~TfrmTimelineList() override;

  // Asks for a line of text (caption, prompt, value in and out); false: cancelled. Unset: the
  // input dialog.
  std::function<bool(const QString &caption, const QString &prompt, QString &value)> AskText;
  // Called after the lists changed (the show has something new to save).
  std::function<void()> OnListsChanged;

  // Plays the list of that name (letter case ignored) from its first entry.
  void PlayList(const QString &name);
  // The player started a timeline / stopped.
  void TimelineListPlay();
  void TimelineListStop();
  void TimelineListUpdate();
  void RefreshText();
  void SetOnRefreshParent(std::function<void()> event) { FOnRefreshParent = std::move(event); }
  // Refills the upper list, selecting the list of that exact name when given, and the lower one.
  void RefreshTimeLineLists(const QString &defaultName = QString());
  void RefreshTimeLineList();

  TTimelineList *SelectedList() const;
  // The index among the selected list's entries of the selected row, or -1.
  int SelectedEntry() const;
  // Whether a drag may drop on the lower list, and the drop itself (true: an entry added).
  bool CanDropTimeline(const QMimeData *data) const;
  bool DropTimeline(const QMimeData *data);

  void btPlayClick();
  void btStopClick();
  void btTimelineAddClick();
  void btTimelineAddToClick();
  void btTimelineUpClick() { moveEntry(-1); }
  void btTimelineDownClick() { moveEntry(1); }
  void mnuRenameClick();
  void mnuRemoveClick();
  void mnuRemoveItemClick();
  void mnuClearAllClick();
  // The pop-up menus' items as they are when the menu opens.
  void UpdateListsMenu();
  void UpdateListMenu();

  QPushButton *btPlay, *btStop, *btTimelineAdd, *btTimelineAddTo, *btTimelineUp, *btTimelineDown;
  QTreeWidget *lstTimeLineLists, *lstTimelineList;
  QLabel *pnlPlayerStatus, *lbCurrent, *lbNext;
  QSplitter *splitter;
  QMenu *mnuLists, *mnuList;
  QAction *mnuRename, *mnuRemove, *mnuRemoveItem, *mnuClearAll;

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  bool askName(const QString &caption, const QString &prompt, QString &name);
  void listsChanged();
  bool listPlaying(const TTimelineList *list) const;
  void selectEntry(int index);
  void updateEntryButtons();
  void moveEntry(int delta);
  QString selectedListName() const;

  TTimelines &FTimelines;
  TTimelineLists &FTimelineLists;
  TTimelineController &FTimelineController;
  std::function<void()> FOnRefreshParent;
};
