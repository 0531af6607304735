#pragma once
// The text, font and colour of a panel label, in one of three text modes: a static text, the
// page's name, or one text per page (a line editor with line numbers, one line per page). The
// sample shows the text as the label will.

#include "platform/WinColor.h"
#include "ui/sBitBtn.h"

#include <QDialog>

class QLabel;
class QRadioButton;
class TLineNumberMemo;
class TsComboBox;
class TsEdit;
class TsLabel;
class TsSpinEdit;

class TfrmFreeFormLabelProperties : public QDialog {
  Q_OBJECT
public:
  explicit TfrmFreeFormLabelProperties(QWidget *parent = nullptr);

  QRadioButton *rbStatic;
  QRadioButton *rbPage;
  QRadioButton *rbList;
  TsLabel *lbPromptText;
  TsEdit *edValueText;
  TLineNumberMemo *edLines;  // the line editor with line numbers of the interface text window
  QLabel *lbSample;
  TsBitBtn *btColor;
  TsComboBox *cbFont;
  TsSpinEdit *edSize;
  TsBitBtn *btOk;
  TsBitBtn *btCancel;

  int32_t FFontSize = 10;
  QString FFontName;
  TColor FFontColor = 0;
  QString PromptText;
  QString ValueText;

  void SetFontName(const QString &name);
  void SetFontSize(int32_t size);
  void SetFontColor(TColor color);
  // Mode 0 static text, 1 page name, any other value one text per page.
  void SetMode(int32_t mode);
  // Mode 1 page name, else 0 static text, else 2.
  int32_t GetMode() const;
  void accept() override;

protected:
  void showEvent(QShowEvent *event) override;

private:
  void modeChanged();
  void showLineAtCaret();
  bool FFontsListed = false;
};
