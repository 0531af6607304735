/*
 * Draws line numbers in a child widget that lies in the left viewport margin. The margin follows
 * the block count, the child's place follows resizes, and the editor's update requests scroll or
 * repaint it. Its paint event is handed back to the memo, which can reach the editor's protected
 * block geometry.
 */
#include "ui/LineNumberMemo.h"

#include <QPainter>
#include <QTextBlock>

namespace {
class TGutter : public QWidget {
public:
  explicit TGutter(TLineNumberMemo *memo) : QWidget(memo), FMemo(memo) {}
  QSize sizeHint() const override { return {FMemo->GutterWidth(), 0}; }

protected:
  void paintEvent(QPaintEvent *event) override { FMemo->PaintGutter(event); }

private:
  TLineNumberMemo *FMemo;
};
}  // namespace

TLineNumberMemo::TLineNumberMemo(QWidget *parent) : TsMemo(parent), FGutter(new TGutter(this)) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { setViewportMargins(GutterWidth(), 0, 0, 0); });
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &rect, int dy) {
    // A scroll moves the pixels already drawn, so Qt repaints just the strip that comes into view.
    if (dy != 0)
      FGutter->scroll(0, dy);
    else
      FGutter->update(0, rect.y(), FGutter->width(), rect.height());
  });
  setViewportMargins(GutterWidth(), 0, 0, 0);
}

int TLineNumberMemo::GutterWidth() const {
  int digits = 1;
  // 1000 lines divide down to 1 in three steps and give 4 digits. Below that the minimum of three
  // holds, so the text does not shift as a short document grows.
  for (int n = qMax(1, blockCount()); n >= 10; n /= 10) ++digits;
  return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * qMax(3, digits);
}

// Qt also delivers the viewport's own resizes here, so a margin that grew by a digit widens the
// gutter too.
void TLineNumberMemo::resizeEvent(QResizeEvent *event) {
  TsMemo::resizeEvent(event);
  const QRect r = contentsRect();
  FGutter->setGeometry(r.left(), r.top(), GutterWidth(), r.height());
}

void TLineNumberMemo::PaintGutter(QPaintEvent *event) {
  QPainter painter(FGutter);
  painter.fillRect(event->rect(), palette().color(QPalette::Window));
  painter.setPen(palette().color(QPalette::WindowText));
  QTextBlock block = firstVisibleBlock();
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  while (block.isValid() && top <= event->rect().bottom()) {
    const int height = qRound(blockBoundingRect(block).height());
    if (block.isVisible())
      painter.drawText(0, top, FGutter->width() - 4, height, Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(block.blockNumber() + 1));
    block = block.next();
    // Tops add up from the first visible block; stepping by the rounded height keeps the numbers
    // beside their lines.
    top += height;
  }
}

void TLineNumberMemo::MarkLines(const QList<int> &lines) {
  // The list is kept as given, including numbers past the end that get no selection below.
  FMarked = lines;
  QList<QTextEdit::ExtraSelection> selections;
  for (int line : lines) {
    const QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid())
      continue;
    QTextEdit::ExtraSelection selection;
    selection.format.setBackground(Qt::red);
    selection.format.setForeground(Qt::white);
    selection.format.setProperty(QTextFormat::FullWidthSelection, true);
    selection.cursor = QTextCursor(block);
    // A full-width selection needs a cursor without selected text to colour the whole line.
    selection.cursor.clearSelection();
    selections.append(selection);
  }
  setExtraSelections(selections);
}
