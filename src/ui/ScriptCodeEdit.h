#pragma once
// The code editor of both script editors (the LED effects' and the extra functions'): plain text
// without wrapping, with the line numbers in a gutter at its left, so that a compile message's
// line can be found by eye as well as by double-click. While a completion list of the editor is
// open, Enter, Tab and Escape belong to the list.

#include <QPlainTextEdit>

class TScriptCodeEdit : public QPlainTextEdit {
public:
  explicit TScriptCodeEdit(QWidget *parent = nullptr);

  // The gutter's width for the current line count.
  int LineNumberWidth() const;
  // The gutter (tests read its width and what it paints).
  QWidget *LineNumbers() const { return FLineNumbers; }

protected:
  void resizeEvent(QResizeEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  friend class TScriptLineNumbers;
  void paintLineNumbers(QPaintEvent *event);
  void updateGutter(const QRect &rect, int dy);

  QWidget *FLineNumbers;
};
