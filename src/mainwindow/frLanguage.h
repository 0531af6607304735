#pragma once
// The language chooser: three buttons, one for each language of the interface. At the first start
// (no language stored yet) it closes by itself after a countdown and takes the automatic choice;
// while it counts down, the button of that choice shows the seconds left.

#include <QDialog>
#include <QLocale>
#include <QString>
#include <QTimer>
#include "ui/sBitBtn.h"

class QLabel;
class QPushButton;

class TfrmLanguage : public QDialog {
  Q_OBJECT
public:
  explicit TfrmLanguage(QWidget *parent = nullptr);

  // Shows the window modally. With autoClose it counts down from `countdown` once a second and,
  // when the count falls below zero, chooses `automatic`. The chosen code ("en", "br" or "sp"),
  // or the empty text when the window was closed without a choice.
  QString SetUp(bool autoClose, const QString &automatic, int countdown = 6);

  // The choice of a first start without a stored language: the system's language when the
  // interface has it (English also for the C locale), else Portuguese.
  static QString AutomaticChoice(const QLocale &system);

  TsBitBtn *btEnglish = nullptr;
  TsBitBtn *btPortugues = nullptr;
  TsBitBtn *btSpanish = nullptr;
  QLabel *lbCountdown = nullptr;
  QTimer tmrClose;

private:
  QPushButton *button(const QString &code) const;
  void showCountdown();

  QString FChosen;
  QString FAutomatic;
  int FCount = 0;
};
