#pragma once
// The program's one modal message window: a message and one, two or three buttons whose captions
// and results the caller chooses. pErr, pMsg and fQuestion show it once InstallMessageDialogs
// has run; windows that need Yes/No or three choices fill its fields themselves.

#include "ui/DMXUtils.h"
#include "ui/sBitBtn.h"

#include <QDialog>
#include <functional>
#include <memory>

class QScrollArea;
class TsLabel;

class TfrmMessageDialog : public QDialog {
  Q_OBJECT
public:
  explicit TfrmMessageDialog(QWidget *parent = nullptr);

  QString PromptText;
  int ButtonCount = 1; // 1, 2 or 3; any other value shows three
  QString Button1Caption;
  int Button1ModalResult = mrOk;
  QString Button2Caption;
  int Button2ModalResult = mrCancel;
  QString Button3Caption;
  int Button3ModalResult = mrCancel;

  // The message, in the design's place (8, 24), 385 x 88, when it fits there. A longer one
  // grows the window (FormActivate) until the whole text shows, within the screen's work area;
  // beyond that, the message scrolls in sbPrompt.
  TsLabel *lbPromptText;
  QScrollArea *sbPrompt;
  TsBitBtn *btOk;
  TsBitBtn *b2;
  TsBitBtn *b3; // the cancel button: Esc presses it while it shows

  // Copies the fields into the controls, sizes the window to its message and lays the buttons
  // out (also done when shown).
  void FormActivate();
  void setVisible(bool visible) override;
  // Closing by the close box (or Esc without a cancel button shown) ends with Cancel.
  void reject() override;

protected:
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  void pressed(int modalResult);
  // The window's size for the message now in lbPromptText: the design's when it fits there.
  void fitToPrompt();
};

// Shows a request in the message window and returns the pressed button's result.
int ExecuteMessageDialog(const TMessageDialogRequest &request);

// Makes pErr, pMsg, fQuestion and ShowMessageDialog show the message window. mainTitle gives the
// title of notices and questions (the main window's current title); without it the title of the
// application's main window is looked up.
void InstallMessageDialogs(std::function<QString()> mainTitle = {});

// Reports every modal window that opens while the output is held (TOutputHeld): such a window
// makes the lights wait for a click, which no caller may do. The window still opens; the report
// (a log line and ModalsWhileOutputHeld) tells the caller's author. Lives as long as the result.
std::unique_ptr<QObject> InstallModalGuard();
