#pragma once
// The page picker: one of the 100 scene pages, chosen with a tens button and a unit button, or
// with one quick button per page that holds scenes. Opened from the page label of the main
// window, of the playback window and of the scene picker.
#include <QDialog>

#include <cstdint>
#include <vector>

class QAbstractButton;
class QFrame;
class TStates;

class TfrmChoosePage : public QDialog {
  Q_OBJECT
public:
  explicit TfrmChoosePage(QWidget *parent = nullptr);

  int32_t Page() const { return FPage; }
  // The page and its tens button (left as they are when the page is outside 0..99).
  void SetPage(int32_t page);
  // One quick button per item of the comma list of 1-based page numbers (as the scene store
  // reports the pages that hold scenes), in columns of five; the window widens for them.
  void AddQuickButtons(const QString &pagesWithScenes);
  const std::vector<QAbstractButton *> &QuickButtons() const { return FQuick; }
  // Places the window with its left edge at the control's left and its bottom 10 px (scaled)
  // above it.
  void PlaceAbove(const QWidget *nearFrom);

protected:
  // A click outside (the window loses the focus) cancels.
  bool event(QEvent *e) override;

private:
  int32_t tensDown() const;
  void choose(int32_t page);

  int32_t FPage = 0;
  QFrame *bv = nullptr;
  std::vector<QAbstractButton *> FQuick;
};

// Shows the picker modally near the control; the chosen page, or currentPage when the operator
// cancels (or clicks outside it).
int32_t ChoosePage(const TStates &scenes, const QWidget *nearFrom, int32_t currentPage);
