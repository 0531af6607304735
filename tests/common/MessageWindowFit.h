#pragma once
// What an operator reads of a message window: its whole text, every line of it inside the window,
// with the buttons under it. Window tests and desk cases check the real window with it.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>

#include "ui/frMessageDialog.h"
#include "ui/sLabel.h"

inline QString MessageRectText(const QRect &r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The rectangle the message's lines take inside its label (word-wrapped and centred as the label
// draws them), in the window's coordinates.
inline QRect MessageTextRect(const TfrmMessageDialog &d) {
  const QLabel &label = *d.lbPromptText;
  const QRect inside = label.contentsRect();
  const QRect lines = QFontMetrics(label.font())
                          .boundingRect(inside, int(label.alignment()) | Qt::TextWordWrap, label.text());
  return QRect(label.mapTo(&d, lines.topLeft()), lines.size());
}

// Every line of the message shows inside the window, between its top and the buttons: the lines'
// rectangle lies in the part of the message area the window shows (scrolled to its top, and to its
// end when it scrolls), and that part lies inside the window above the buttons.
inline ::testing::AssertionResult MessageShowsWholeText(TfrmMessageDialog &d) {
  QScrollArea &area = *d.sbPrompt;
  const QRect window = d.rect();
  const QRect shown(area.viewport()->mapTo(&d, QPoint(0, 0)), area.viewport()->size());
  const QRect buttons = d.btOk->geometry();
  if (!window.contains(shown))
    return ::testing::AssertionFailure() << "the message area " << MessageRectText(shown).toStdString()
                                         << " reaches past the window " << MessageRectText(window).toStdString();
  if (buttons.top() < shown.bottom() || !window.contains(buttons))
    return ::testing::AssertionFailure() << "the buttons at " << MessageRectText(buttons).toStdString()
                                         << " are not under the message " << MessageRectText(shown).toStdString();
  QScrollBar &down = *area.verticalScrollBar();
  for (const int at : {down.minimum(), down.maximum()}) {
    down.setValue(at);
    const QRect lines = MessageTextRect(d);
    const bool first = at == down.minimum();
    // Where the message scrolls, the top shows its first line and the end its last.
    const bool inside = first ? lines.top() >= shown.top() : lines.bottom() <= shown.bottom();
    if (!inside || lines.left() < shown.left() || lines.right() > shown.right() ||
        (down.maximum() == down.minimum() && !shown.contains(lines)))
      return ::testing::AssertionFailure() << "the " << (first ? "first" : "last") << " line is cut: the lines take "
                                           << MessageRectText(lines).toStdString() << ", the window shows "
                                           << MessageRectText(shown).toStdString() << " of them";
  }
  down.setValue(down.minimum());
  return ::testing::AssertionSuccess();
}
