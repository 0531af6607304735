#pragma once
// TfrmSkin: the skin chooser. Four large buttons, no skin, light, dark and super dark; a click
// sets wpSkinName at once, so the last one clicked holds however the window is closed.

#include <QDialog>
#include <QString>
#include "ui/sBitBtn.h"

class QLabel;

class TfrmSkin : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSkin(QWidget *parent = nullptr);

  // Shows the chooser modally with the button of the current skin selected.
  void ChangeSkin();

  // A stored skin name as the chooser knows it: "light", "dark", "xdark", or empty (no skin) for
  // anything else.
  static QString KnownSkin(const QString &name);

  TsBitBtn *btOff = nullptr;
  TsBitBtn *btWindowsLight = nullptr;
  TsBitBtn *btWindowsDark = nullptr;
  TsBitBtn *btWindowsSuperDark = nullptr;
  QLabel *lWarning = nullptr;
  TsBitBtn *btOk = nullptr;

private:
  void select(const QString &skin);
};
