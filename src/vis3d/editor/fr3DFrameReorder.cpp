/*
 * Lets the user pick one of three panel orientations and a pixel size in whole centimetres, then
 * packs the choice into a T3dPanelLayoutOptions. The constructor creates the widgets with their
 * starting values and wires OK and Cancel to accept and reject. Options reads the widgets as they
 * stand, however the dialog was closed, so a caller has to check the dialog's result first.
 */
#include "vis3d/editor/fr3DFrameReorder.h"

#include "ui/DialogRoutines.h"
#include "ui/ScreenDPI.h"
#include "ui/language.h"
#include "ui/sBitBtn.h"
#include "ui/sRadioButton.h"
#include "ui/sSpinEdit.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

Tfrm3DFrameReorder::Tfrm3DFrameReorder(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm3DFrameReorder"));
  setWindowTitle(lFramePosition3D);
  auto *layout = new QVBoxLayout(this);
  rbVertical = new TsRadioButton(lrbVertical, this);
  rbVertical->setObjectName(QStringLiteral("rbVertical"));
  rbHorizontal = new TsRadioButton(lrbHorizontal, this);
  rbHorizontal->setObjectName(QStringLiteral("rbHorizontal"));
  rbRoof = new TsRadioButton(lrbRoof, this);
  rbRoof->setObjectName(QStringLiteral("rbRoof"));
  // The three buttons share one parent, so Qt keeps them exclusive; checking one here means there
  // is a choice from the start.
  rbVertical->setChecked(true);
  layout->addWidget(rbVertical);
  layout->addWidget(rbHorizontal);
  layout->addWidget(rbRoof);
  auto *grid = new QGridLayout();
  // The label goes back through the reference parameter and the editor through the return value.
  // The range starts at 1, so a pixel size of zero cannot be entered.
  const auto spin = [&](const char *name, QLabel *&label, const QString &caption, int row) {
    label = new QLabel(caption, this);
    auto *e = new TsSpinEdit(this);
    e->setObjectName(QLatin1String(name));
    e->setRange(1, 5000);
    e->setSingleStep(10);
    e->setValue(10);
    grid->addWidget(label, row, 0);
    grid->addWidget(e, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("cm"), this), row, 2);
    return e;
  };
  edX = spin("edX", lbX, llbX, 0);
  edY = spin("edY", lbY, llbY, 1);
  layout->addLayout(grid);
  auto *buttons = new QHBoxLayout();
  btOk = new TsBitBtn(this);
  btOk->setText(lOk);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setDefault(true);
  btCancel = new TsBitBtn(this);
  btCancel->setText(lCancel);
  btCancel->setObjectName(QStringLiteral("btCancel"));
  buttons->addStretch(1);
  buttons->addWidget(btOk);
  buttons->addWidget(btCancel);
  layout->addLayout(buttons);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  HDPIResizeButtons(this);
  // Centring uses the dialog's own rectangle, so the size has to be settled before the move below.
  adjustSize();
  if (const QScreen *s = QGuiApplication::primaryScreen())
    move(s->availableGeometry().center() - rect().center());
  RegisterDialogRoutines(this);
}

T3dPanelLayoutOptions Tfrm3DFrameReorder::Options() const {
  T3dPanelLayoutOptions o;
  // Vertical is the fallback when neither of the other two is checked.
  o.Layout = rbHorizontal->isChecked() ? plFloor : rbRoof->isChecked() ? plCeiling : plVertical;
  o.PixelWidthCm = edX->value();
  o.PixelHeightCm = edY->value();
  return o;
}
