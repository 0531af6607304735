#pragma once
// The timeline picker: one of the show's timelines by name, with a filter over names and tags.
// The timeline-list picker (frTimelineListChoose) is the same window over the play lists.

#include <QDialog>
#include <QStringList>

class QLabel;
class TTimelines;
class TsButton;
class TsEdit;
class TsListBox;

class TfrmTimelineChoose : public QDialog {
  Q_OBJECT
public:
  explicit TfrmTimelineChoose(QWidget *parent = nullptr);

  // Lists the timelines, selects `selected` when listed and runs modally: the chosen name, or
  // `selected` after Cancel or OK without a selection.
  QString ChooseByName(const TTimelines &pTimelines, const QString &selected);
  // Refills the list for the trimmed filter text, keeping the selected name selected while it
  // is listed; OK is enabled exactly when an entry is selected.
  void RefreshTimeLinesList() { refreshNames(); }
  // The selected name, empty when none.
  QString SelectedName() const;

  const TTimelines *FTimelines = nullptr;
  QLabel *lbFilter = nullptr;
  TsEdit *edFilter = nullptr;
  TsListBox *lstTimelines = nullptr;
  TsButton *btOk = nullptr, *btCancel = nullptr;

protected:
  // The names passing the filter, in the collection's order.
  virtual QStringList names(const QString &filter) const;
  void refreshNames();
  QString runModal(const QString &selected);

private:
  void select(const QString &name);
  void updateButtons();
};

// Creates the picker, chooses and frees it.
QString TimelineChooseByName(const TTimelines &pTimelines, const QString &selected, QWidget *owner = nullptr);
