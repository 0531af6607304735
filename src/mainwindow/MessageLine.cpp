#include "mainwindow/MessageLine.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A bound on what the line keeps, should something tell a new notice again and again.
constexpr size_t MAX_NOTICES = 32;
// The list of notices is at least this wide (device-independent pixels), so that a long notice
// wraps into a few lines rather than many.
constexpr int LIST_MIN_WIDTH = 480;

// One line: the sentences of a text written over several lines follow one another.
QString oneLine(const QString &text) {
  QString line = text;
  line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
  return line.simplified();
}

void darkGround(QWidget *w) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
  p.setColor(QPalette::WindowText, QColor(0xFF, 0xE0, 0x70));
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

}  // namespace

TMessageLine::TMessageLine(QWidget *parent) : QLabel(parent) {
  setObjectName(QStringLiteral("pnlMessageLine"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setMargin(2);
  darkGround(this);
}

void TMessageLine::ShowNotice(const QString &key, const QString &text) {
  const QString line = oneLine(text);
  if (line.isEmpty()) {
    Withdraw(key);
    return;
  }
  if (!FNotices.empty() && FNotices.front().Key == key && FNotices.front().Text == line)
    return;
  std::erase_if(FNotices, [&key](const TNotice &n) { return n.Key == key; });
  FNotices.insert(FNotices.begin(), {key, line});
  if (FNotices.size() > MAX_NOTICES)
    FNotices.resize(MAX_NOTICES);
  changed();
}

void TMessageLine::Refresh(const QString &key, const QString &text) {
  const QString line = oneLine(text);
  if (line.isEmpty())
    return;
  const auto kept = std::find_if(FNotices.begin(), FNotices.end(), [&key](const TNotice &n) { return n.Key == key; });
  if (kept == FNotices.end() || kept->Text == line)
    return;
  kept->Text = line;
  changed();
}

void TMessageLine::Withdraw(const QString &key) {
  if (std::erase_if(FNotices, [&key](const TNotice &n) { return n.Key == key; }) > 0)
    changed();
}

bool TMessageLine::Holds(const QString &key) const {
  return std::any_of(FNotices.begin(), FNotices.end(), [&key](const TNotice &n) { return n.Key == key; });
}

QStringList TMessageLine::Keys() const {
  QStringList keys;
  for (const TNotice &n : FNotices)
    keys << n.Key;
  return keys;
}

void TMessageLine::ShowText(const QString &text) {
  const QString line = oneLine(text);
  if (line.isEmpty()) {
    if (!FNotices.empty()) {
      FNotices.clear();
      changed();
    }
    return;
  }
  // A text without a key is its own key: told again, it moves to the front.
  ShowNotice(QStringLiteral("text:") + line, line);
}

QString TMessageLine::FullText() const { return FNotices.empty() ? QString() : FNotices.front().Text; }

QStringList TMessageLine::Notices() const {
  QStringList texts;
  for (const TNotice &n : FNotices)
    texts << n.Text;
  return texts;
}

QString TMessageLine::moreText() const {
  return FNotices.size() > 1 ? QStringLiteral("  (+%1)").arg(FNotices.size() - 1) : QString();
}

void TMessageLine::changed() {
  setToolTip(Notices().join(QStringLiteral("\n\n")));
  setCursor(FNotices.empty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
  fit();
  updateGeometry();
  // An open list shows what the line keeps now.
  if (FList)
    refreshList();
}

void TMessageLine::refreshList() {
  QFrame *open = FList;
  const QList<QLabel *> labels = open->findChildren<QLabel *>(QStringLiteral("lbNotice"), Qt::FindDirectChildrenOnly);
  if (labels.size() != qsizetype(FNotices.size())) {
    // Notices came or went: the list is made again.
    FList = nullptr;
    open->close();
    OpenNoticeList();
    return;
  }
  // New figures in the same notices: the list stays where the operator reads it.
  for (qsizetype i = 0; i < labels.size(); ++i)
    if (labels[i]->text() != FNotices[size_t(i)].Text)
      labels[i]->setText(FNotices[size_t(i)].Text);
  open->adjustSize();
}

QRect TMessageLine::ScreenRect() const { return {mapToGlobal(QPoint(0, 0)), size()}; }

QSize TMessageLine::minimumSizeHint() const {
  const int height = QLabel::minimumSizeHint().height();
  if (FNotices.empty())
    return {0, height};
  // The start of the notice and how many more there are; a short notice whole.
  const QFontMetrics fm(font());
  const int start = fm.averageCharWidth() * MIN_SHOWN_CHARS + fm.horizontalAdvance(moreText());
  return {std::min(fm.horizontalAdvance(FullText() + moreText()), start) + 2 * margin() + 4, height};
}

QSize TMessageLine::sizeHint() const {
  const QFontMetrics fm(font());
  return {fm.horizontalAdvance(FullText() + moreText()) + 2 * margin() + 4, QLabel::sizeHint().height()};
}

void TMessageLine::resizeEvent(QResizeEvent *event) {
  QLabel::resizeEvent(event);
  fit();
}

void TMessageLine::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && !FNotices.empty()) {
    OpenNoticeList();
    event->accept();
    return;
  }
  QLabel::mousePressEvent(event);
}

void TMessageLine::OpenNoticeList() {
  if (FList || FNotices.empty())
    return;
  auto *list = new QFrame(this, Qt::Popup);
  list->setObjectName(QStringLiteral("pnlMessageLineList"));
  list->setAttribute(Qt::WA_DeleteOnClose);
  list->setFrameShape(QFrame::Box);
  darkGround(list);
  const int width = std::max(this->width(), LIST_MIN_WIDTH);
  auto *layout = new QVBoxLayout(list);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(8);
  for (const TNotice &n : FNotices) {
    auto *label = new QLabel(n.Text, list);
    label->setObjectName(QStringLiteral("lbNotice"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFixedWidth(width - 12);
    layout->addWidget(label);
  }
  list->setFixedWidth(width);
  list->adjustSize();
  // Below the line, kept on its screen.
  QPoint at = mapToGlobal(QPoint(0, height()));
  if (const QScreen *screen = this->screen()) {
    const QRect room = screen->availableGeometry();
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - list->width())));
    if (at.y() + list->height() > room.bottom())
      at.setY(std::max(room.top(), mapToGlobal(QPoint(0, 0)).y() - list->height()));
  }
  list->move(at);
  FList = list;
  QPointer<TMessageLine> self(this);
  connect(list, &QObject::destroyed, this, [self, list] {
    if (self && self->FList == list)
      self->FList = nullptr;
  });
  list->show();
}

void TMessageLine::fit() {
  const QFontMetrics fm(font());
  const QString more = moreText();
  const QString whole = FullText();
  const int room = std::max(0, contentsRect().width() - 2 * margin() - fm.horizontalAdvance(more));
  const QString shown =
      (fm.horizontalAdvance(whole) <= room ? whole : fm.elidedText(whole, Qt::ElideRight, room)) + more;
  if (shown != text())
    setText(shown);
}

QRect FrameClearOfLine(const QRect &frame, const QRect &line, const QRect &workArea, int minimumFrameHeight) {
  if (line.isEmpty() || !frame.intersects(line))
    return frame;
  QRect placed = frame;
  placed.moveTop(line.bottom() + 1);
  if (workArea.isEmpty() || placed.bottom() <= workArea.bottom())
    return placed;
  const int room = workArea.bottom() - placed.top() + 1;
  if (room >= minimumFrameHeight) {
    placed.setHeight(room);
    return placed;
  }
  // Too little room below the line even for the window's minimum: the window whole on the work
  // area comes first (its buttons stay in reach).
  placed.setHeight(std::min(minimumFrameHeight, workArea.height()));
  placed.moveBottom(workArea.bottom());
  return placed;
}
