#pragma once
// Asks how LED panel models are laid out: a wall, a floor or a ceiling, and the size of one
// pixel in centimetres across and down.

#include "vis3d/3dFixtureModels.h"

#include <QDialog>

class QRadioButton;
class QLabel;
class TsSpinEdit;
class QPushButton;

class Tfrm3DFrameReorder : public QDialog {
  Q_OBJECT
public:
  explicit Tfrm3DFrameReorder(QWidget *parent = nullptr);
  T3dPanelLayoutOptions Options() const;

  QRadioButton *rbVertical, *rbHorizontal, *rbRoof;
  QLabel *lbX, *lbY;
  TsSpinEdit *edX, *edY;
  QPushButton *btOk, *btCancel;
};
