#pragma once
// TfrmIntro: the program's About window, shown as the intro while the main window and the show
// objects are created.

#include <QDialog>

class TsLabel;

class TfrmIntro : public QDialog {
  Q_OBJECT
public:
  explicit TfrmIntro(QWidget *parent = nullptr);
  // Shows the window and paints it at once, before the message loop runs.
  void ShowNow();

  TsLabel *lbProgram;
  TsLabel *lbVersion;
  TsLabel *lbVersionDate;

protected:
  // Shown as the About window it has no button of its own: a click closes it.
  void mousePressEvent(QMouseEvent *event) override;
};
