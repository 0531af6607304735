#pragma once
// The "Enhance" tool window: how fixtures are marked while the operator edits wizard positions,
// by colour (one colour for the selected fixtures, one for the others) or by the dimmer. A click
// stores the choice in the program's settings at once; the show saves them.

#include <QWidget>
#include <functional>

class QLabel;
class QListWidget;
class QRadioButton;

class TfrmWizardConfigPanTiltPositionHighlightOptions : public QWidget {
  Q_OBJECT
public:
  explicit TfrmWizardConfigPanTiltPositionHighlightOptions(QWidget *parent = nullptr);

  // The five captions in the current language.
  void RefreshText();
  // Shows the three settings (after a show was opened or made, after the show set-up); an index
  // beyond the colour list selects the first colour for the selected fixtures and the sixth for
  // the others. Showing writes nothing back.
  void ReloadConfig();
  // Runs when the window closes (the caller releases its button).
  std::function<void()> OnClosed;

  QLabel *lbSelected;
  QLabel *lbUnSelected;
  QRadioButton *rdChangeColor;
  QRadioButton *rdDimmer;
  QListWidget *lstParam1;
  QListWidget *lstParam2;

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  void rdClick();
  bool FLoading = false;
};
