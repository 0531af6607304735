#pragma once
// TfrmProgress: the progress window of long multi-step tasks (opening and saving a show, ...).
// The caller sets the title and the bar's maximum, shows it, calls MoveNext once per step and
// frees it.

#include <QDialog>

class TsLabel;
class QProgressBar;

class TfrmProgress : public QDialog {
  Q_OBJECT
public:
  explicit TfrmProgress(QWidget *parent = nullptr);
  // Shows the step, advances the bar by one, repaints and lets pending events run once.
  void MoveNext(const QString &description);

  TsLabel *lbDesc;
  QProgressBar *progress;
};
