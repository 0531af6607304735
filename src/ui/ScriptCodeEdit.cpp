/*
 * Draws a plain-text editor with a strip of line numbers in the margin left of its viewport. The
 * strip widget passes its size hint and paint events back to the editor, so the numbers come from
 * the same block geometry as the text. The base class's signals drive the strip: a changed line
 * count sets the margin, and a scroll or repaint moves or redraws the strip. Key presses go to the
 * text unless a completion popup is open.
 */
#include "ui/ScriptCodeEdit.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <algorithm>

class TScriptLineNumbers : public QWidget {
public:
  explicit TScriptLineNumbers(TScriptCodeEdit *editor) : QWidget(editor), FEditor(editor) {}
  QSize sizeHint() const override { return {FEditor->LineNumberWidth(), 0}; }

protected:
  void paintEvent(QPaintEvent *event) override { FEditor->paintLineNumbers(event); }

private:
  TScriptCodeEdit *FEditor;
};

TScriptCodeEdit::TScriptCodeEdit(QWidget *parent) : QPlainTextEdit(parent), FLineNumbers(new TScriptLineNumbers(this)) {
  FLineNumbers->setObjectName(QStringLiteral("lineNumbers"));
  setLineWrapMode(QPlainTextEdit::NoWrap);
  connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { setViewportMargins(LineNumberWidth(), 0, 0, 0); });
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &rect, int dy) { updateGutter(rect, dy); });
  setViewportMargins(LineNumberWidth(), 0, 0, 0);
}

int TScriptCodeEdit::LineNumberWidth() const {
  int digits = 1;
  for (int n = std::max(1, blockCount()); n >= 10; n /= 10)
    ++digits;
  return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(digits, 3);
}

void TScriptCodeEdit::updateGutter(const QRect &rect, int dy) {
  if (dy)
    FLineNumbers->scroll(0, dy);
  else
    FLineNumbers->update(0, rect.y(), FLineNumbers->width(), rect.height());
}

void TScriptCodeEdit::resizeEvent(QResizeEvent *event) {
  // QAbstractScrollArea passes its viewport's resizes here, so a margin widened by a new digit
  // also re-places the strip.
  QPlainTextEdit::resizeEvent(event);
  const QRect area = contentsRect();
  FLineNumbers->setGeometry(QRect(area.left(), area.top(), LineNumberWidth(), area.height()));
}

void TScriptCodeEdit::paintLineNumbers(QPaintEvent *event) {
  QPainter painter(FLineNumbers);
  painter.fillRect(event->rect(), palette().color(QPalette::Window));
  painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
  QTextBlock block = firstVisibleBlock();
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  const int width = FLineNumbers->width() - 4;
  while (block.isValid() && top <= event->rect().bottom()) {
    const int height = qRound(blockBoundingRect(block).height());
    if (block.isVisible() && top + height >= event->rect().top())
      painter.drawText(0, top, width, fontMetrics().height(), Qt::AlignRight, QString::number(block.blockNumber() + 1));
    block = block.next();
    top += height;
  }
}

void TScriptCodeEdit::keyPressEvent(QKeyEvent *event) {
  const QCompleter *completer = findChild<QCompleter *>(QString(), Qt::FindDirectChildrenOnly);
  if (completer && completer->popup() && completer->popup()->isVisible())
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
      // QCompleter's popup offers each key to the editor first; leaving it unaccepted lets the
      // popup act on it.
      event->ignore();
      return;
    default:
      break;
    }
  QPlainTextEdit::keyPressEvent(event);
}
