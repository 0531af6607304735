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

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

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
  // How many more notices the line keeps than it shows, as it reads after the newest.
  QString moreText() const;
  std::vector<TNotice> FNotices;  // newest first
  QFrame *FList = nullptr;
};
