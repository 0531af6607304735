#pragma once
// A modal chooser of one string out of a list: one button per string, laid out in columns that
// fit 80 % of the window's height; a click hands the button's caption to the installed event.

#include <QDialog>
#include <QStringList>
#include <functional>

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

  QPushButton *btOk = nullptr;

private:
  QWidget *FArea = nullptr;
  QList<QPushButton *> FButtons;
  TStringListClickEvent FOnClick;
};
