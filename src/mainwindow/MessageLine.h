#pragma once
// The main window's message line: one line in the tool bar's status area where the desk tells the
// operator what needs no answer (effects left out for lack of memory, LED pictures behind, a
// script stopped, a GIF that cannot play), so no window stops the show. Light text on a dark
// ground, readable on a dark stage.
//
// It keeps every notice that still holds, newest first: each notice has a key, a newer notice of
// the same key takes its place, and the desk takes a notice back (Withdraw) once what it said no
// longer holds. The line shows the newest one, and how many more it keeps ("+2"); a click on the
// line opens the list of them all, every text whole. A text is never cut: where the line is too
// short it ends in "..." and the whole text is in the list and the tooltip.
//
// In the tool bar the line takes the room the buttons leave. It asks for no more than the start of
// its notice (minimumSizeHint): a long notice never takes a caption's place, and a short row still
// shows enough of the notice to say what it is about.

#include <QLabel>
#include <QString>
#include <QStringList>

#include <vector>

class QFrame;

class TMessageLine : public QLabel {
public:
  explicit TMessageLine(QWidget *parent);

  // A notice under its key (replacing the one of that key); it becomes the newest. An empty
  // text takes the key's notice back.
  void ShowNotice(const QString &key, const QString &text);
  void Withdraw(const QString &key);
  // The notice of the key says the same thing with new figures: its text changes where it stands
  // (it does not become the newest). Nothing while the key's notice is not kept.
  void Refresh(const QString &key, const QString &text);
  bool Holds(const QString &key) const;
  // The keys of the notices kept, newest first.
  QStringList Keys() const;
  // A notice without a key of its own: a text already kept stays once. Empty: every notice is
  // taken back (the line is blank).
  void ShowText(const QString &text);
  // The newest notice's whole text (empty when the line is blank), and every notice's, newest
  // first.
  QString FullText() const;
  QStringList Notices() const;
  // The list of every notice whole, as a click on the line opens it (null while it is closed).
  QFrame *NoticeList() const { return FList; }
  void OpenNoticeList();

  // The line's place on the screen (global coordinates).
  QRect ScreenRect() const;

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;
  // What of a notice the line shows at least, where the row is short: about this many characters.
  static constexpr int MIN_SHOWN_CHARS = 24;

protected:
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

private:
  struct TNotice {
    QString Key;
    QString Text;
  };
  void changed();
  void fit();
  // The open list shows the notices' texts as they are now.
  void refreshList();
  // How many more notices the line keeps than it shows, as it reads after the newest.
  QString moreText() const;
  std::vector<TNotice> FNotices;  // newest first
  QFrame *FList = nullptr;
};

// Where a window of the desk goes so that it leaves the message line in sight: a frame that covers
// part of the line (global coordinates) is moved below it and, where the work area ends first,
// made shorter, down to its own minimum frame height; if even that does not fit, the window stays
// whole on the work area. A frame that covers nothing of the line is returned as it is.
QRect FrameClearOfLine(const QRect &frame, const QRect &line, const QRect &workArea, int minimumFrameHeight);
