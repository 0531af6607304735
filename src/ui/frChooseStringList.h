#pragma once
// A modal chooser of one string out of a list: one button per string, in the fewest columns
// whose buttons fit 80 % of the height of the button area, as wide as the area shares among
// them; strings that find no column inside the area get no button. A click hands the button's
// caption to the installed event.

#include <QDialog>
#include <QStringList>
#include <functional>
#include "ui/sBitBtn.h"

class QPushButton;
class QWidget;

class TfrmChooseStringList : public QDialog {
  Q_OBJECT
public:
  using TStringListClickEvent = std::function<void(const QString &text)>;

  explicit TfrmChooseStringList(QWidget *parent = nullptr);

  void SetOnStringListClickEvent(TStringListClickEvent event) { FOnClick = std::move(event); }
  // Sets the caption, lays out one button per string and shows the window modally.
  void ChooseStringList(const QString &caption, const QStringList &strings);
  // Lays the buttons out without showing the window.
  void BuildButtons(const QStringList &strings);
  QList<QPushButton *> Buttons() const { return FButtons; }

  TsBitBtn *btOk = nullptr;

  // The area of the buttons at 96 dots per inch (467 x 349 unless a caller wants more); the
  // window adds a strip for OK below it.
  void SetButtonArea(int width, int height);
  QWidget *ButtonArea() const { return FArea; }

private:
  QWidget *FArea = nullptr;
  QList<QPushButton *> FButtons;
  TStringListClickEvent FOnClick;
};
