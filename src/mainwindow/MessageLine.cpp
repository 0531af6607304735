#include "mainwindow/MessageLine.h"

#include <QFontMetrics>
#include <QResizeEvent>

TMessageLine::TMessageLine(QWidget *parent) : QLabel(parent) {
  setObjectName(QStringLiteral("pnlMessageLine"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setMargin(2);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
  p.setColor(QPalette::WindowText, QColor(0xFF, 0xE0, 0x70));
  setPalette(p);
  setAutoFillBackground(true);
}

void TMessageLine::ShowText(const QString &text) {
  // One line: the sentences of a text written over several lines follow one another.
  QString line = text;
  line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
  FText = line.simplified();
  setToolTip(FText);
  fit();
  updateGeometry();
}

QSize TMessageLine::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

QSize TMessageLine::sizeHint() const {
  const QFontMetrics fm(font());
  return {fm.horizontalAdvance(FText) + 2 * margin() + 4, QLabel::sizeHint().height()};
}

void TMessageLine::resizeEvent(QResizeEvent *event) {
  QLabel::resizeEvent(event);
  fit();
}

void TMessageLine::fit() {
  const QFontMetrics fm(font());
  const int room = std::max(0, contentsRect().width() - 2 * margin());
  const QString shown = fm.horizontalAdvance(FText) <= room ? FText : fm.elidedText(FText, Qt::ElideRight, room);
  if (shown != text())
    setText(shown);
}
