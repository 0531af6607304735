#pragma once
// The language chooser: its question and three buttons, one for each language of the interface.
// At the first start (no language stored yet) it closes by itself after a countdown and takes
// Portuguese; while it counts down, the button of that choice shows the seconds left.

#include <QDialog>
#include <QString>
#include <QTimer>
#include "ui/sBitBtn.h"

class QLabel;
class QPushButton;

class TfrmLanguage : public QDialog {
  Q_OBJECT
public:
  explicit TfrmLanguage(QWidget *parent = nullptr);

  // Shows the window modally. With autoClose it counts down from `countdown` once a second (each
  // timeout of tmrClose) and, when the count falls below zero, chooses AUTOMATIC_CHOICE. The
  // chosen code ("en", "br" or "sp"), or the empty text when the window was closed without one.
  QString SetUp(bool autoClose, int countdown = 6);

  // The language a first start takes when nobody answers.
  static inline const QString AUTOMATIC_CHOICE = QStringLiteral("br");

  QLabel *lbQuestion = nullptr;
  TsBitBtn *btEnglish = nullptr;
  TsBitBtn *btPortugues = nullptr;
  TsBitBtn *btSpanish = nullptr;
  QLabel *lbCountdown = nullptr;
  QTimer tmrClose;

private:
  QPushButton *button(const QString &code) const;
  void showCountdown();

  QString FChosen;
  int FCount = 0;
};
