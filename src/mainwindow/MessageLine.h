#pragma once
// The main window's message line: one line in the tool bar's status area where the desk tells the
// operator what needs no answer (effects left out for lack of memory, LED pictures behind), so no
// window stops the show. Light text on a dark ground, readable on a dark stage. The text is never
// cut: where the line is too short it ends in "..." and the whole text is its tooltip.

#include <QLabel>
#include <QString>

class TMessageLine : public QLabel {
public:
  explicit TMessageLine(QWidget *parent);

  // Shows the text (empty: the line is blank).
  void ShowText(const QString &text);
  const QString &FullText() const { return FText; }

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  void fit();
  QString FText;
};
