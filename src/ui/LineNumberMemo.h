#pragma once
// A memo with a gutter of line numbers on its left, which can mark lines white on red.

#include <QList>

#include "ui/sMemo.h"

// The editor: a memo with a gutter of line numbers on its left.
class TLineNumberMemo : public TsMemo {
  Q_OBJECT
public:
  explicit TLineNumberMemo(QWidget *parent = nullptr);
  int GutterWidth() const;
  void PaintGutter(QPaintEvent *event);
  // Draws the given lines (from 0) white on red; an empty list removes the marks.
  void MarkLines(const QList<int> &lines);
  QList<int> MarkedLines() const { return FMarked; }

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  QWidget *FGutter;
  QList<int> FMarked;
};
