#pragma once
// TfrmInterfacesCompare: asked when a loaded show carries an interface list that differs from
// the desk's current one. Both lists are shown as text side by side; the operator picks one.

#include <QDialog>
#include "ui/sBitBtn.h"

class TInterfacesInfo;
class TsLabel;
class TsMemo;

class TfrmInterfacesCompare : public QDialog {
  Q_OBJECT
public:
  explicit TfrmInterfacesCompare(QWidget *parent = nullptr);

  // Shows the dialog modally; true only when the operator chose the show file's settings.
  bool UseShowConfig();
  // Fills both boxes: the mode, then every interface as its line of the text editor (C, K or N).
  void SetInterfaces(const TInterfacesInfo &current, const TInterfacesInfo &fromShow);
  static QString InterfacesText(const TInterfacesInfo &list);

  TsMemo *mine;
  TsMemo *show;
  TsBitBtn *btMine;
  TsBitBtn *btShow;
  TsLabel *lbInfo;
  TsLabel *lbMine;
  TsLabel *lbShow;
};
