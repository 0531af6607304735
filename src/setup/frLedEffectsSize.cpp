/*
 * Lets the operator choose a width and a height and shows their product as a coloured pixel count.
 * Both editors feed RefreshTotal, which takes the colour from LedAreaSizeColor; the caller reads
 * the editors itself.
 */
#include "setup/frLedEffectsSize.h"

#include "setup/PatchDialogControls.h"
#include "ui/DialogRoutines.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sLabel.h"
#include "ui/sSpinEdit.h"

#include <QGridLayout>
#include <QVBoxLayout>

// An invalid colour means no warning. 19 x 20 = 380 stays plain, 20 x 20 = 400 is yellow and 50 x
// 50 = 2,500 is red.
QColor LedAreaSizeColor(int pixels) {
  if (pixels < 400)
    return {};
  return pixels < 2500 ? QColor(Qt::yellow) : QColor(Qt::red);
}

TfrmLedEffectsSize::TfrmLedEffectsSize(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmLedEffectsSize"));
  setModal(true);
  setWindowTitle(lNewShowSizeForm);
  auto *main = new QVBoxLayout(this);
  auto *grid = new QGridLayout;
  main->addLayout(grid);
  const auto label = [this](const char *name, const QString &text) {
    auto *l = new TsLabel(this);
    l->setObjectName(QLatin1String(name));
    l->setText(text);
    return l;
  };
  lbLedWidth = label("lbLedWidth", lNewShowSizeLedWidth);
  lbLedHeight = label("lbLedHeight", lNewShowSizeLedHeight);
  edledWidth = NewPatchSpin(this, "edledWidth", 1, LED_AREA_MAX_SIDE, 20);
  edLedHeight = NewPatchSpin(this, "edLedHeight", 1, LED_AREA_MAX_SIDE, 20);
  lbLEDTotalSizePixels = label("lbLEDTotalSizePixels", QString());
  lbLEDTotalSizePixels->setAutoFillBackground(true);
  grid->addWidget(lbLedWidth, 0, 0);
  grid->addWidget(edledWidth, 0, 1);
  grid->addWidget(lbLedHeight, 1, 0);
  grid->addWidget(edLedHeight, 1, 1);
  grid->addWidget(lbLEDTotalSizePixels, 2, 1);
  btOk = NewPatchButton(this, "btOk", lOk);
  AddPatchOkCancel(main, btOk, nullptr);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(edledWidth, &QSpinBox::valueChanged, this, &TfrmLedEffectsSize::RefreshTotal);
  connect(edLedHeight, &QSpinBox::valueChanged, this, &TfrmLedEffectsSize::RefreshTotal);
  // The editors got their starting 20 x 20 before they were connected, so the first total needs
  // this call.
  RefreshTotal();
}

void TfrmLedEffectsSize::RefreshTotal() {
  const int pixels = edledWidth->value() * edLedHeight->value();
  lbLEDTotalSizePixels->setText(QString::number(pixels));
  QPalette p = lbLEDTotalSizePixels->palette();
  const QColor c = LedAreaSizeColor(pixels);
  // The normal colour comes from the dialog's palette: the label's own may still hold the yellow
  // or red of the previous count.
  p.setColor(QPalette::WindowText, c.isValid() ? c : palette().color(QPalette::WindowText));
  lbLEDTotalSizePixels->setPalette(p);
}
