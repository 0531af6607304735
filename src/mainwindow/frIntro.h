#pragma once
// TfrmIntro: the borderless start-up window, shown while the main window and the show objects
// are created and again as the About window: the program's name and maker, its version, date
// and build, and the channel counts it drives.

#include <QDialog>

class QFrame;
class TsLabel;

class TfrmIntro : public QDialog {
  Q_OBJECT
public:
  explicit TfrmIntro(QWidget *parent = nullptr);
  // Shows the window and paints it at once, before the message loop runs.
  void ShowNow();
  // The About window: shown modally, with a frame, until a click.
  void About();

  // The build this program was made from (fixed when it is built).
  static QString BuildText();

  TsLabel *lbProduct;
  TsLabel *lbMaker;
  TsLabel *lbProgram;
  TsLabel *lbDate;
  TsLabel *lbChannel;
  TsLabel *lbChannelLED;
  TsLabel *lbChannelInput;
  QFrame *shpFrame;

protected:
  void showEvent(QShowEvent *event) override;
  // Shown as the About window it has no button of its own: a click closes it.
  void mousePressEvent(QMouseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
};
