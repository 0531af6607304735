/*
 * Builds a modal dialog with one row per channel category and edits the global category colours in
 * place. The swatches hold no colour of their own: each change goes into GlobalChannelCatColors
 * first, and RefreshSwatches then repaints every row from there. A released swatch leads to
 * ChooseCategoryColor with its row number, which is also the index into the colour array. OK
 * merely closes the window, as nothing is left to apply by then.
 */
#include "setup/frShowSetUpParameterColors.h"

#include "model/ChannelDefinition.h"
#include "setup/PatchDialogControls.h"
#include "ui/DialogRoutines.h"
#include "ui/frColorDialog.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sBitBtn.h"
#include "ui/sLabel.h"

#include <QFrame>
#include <QMouseEvent>
#include <functional>

namespace {

// A colour swatch that answers the release of a mouse button.
class TParameterColorSwatch : public QFrame {
public:
  TParameterColorSwatch(QWidget *parent, std::function<void()> released)
      : QFrame(parent), FReleased(std::move(released)) {
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
  }

protected:
  void mouseReleaseEvent(QMouseEvent *event) override {
    // The widget that took the press also gets the release, even when the pointer has left it, so
    // the bounds test lets the user drag off a swatch to back out.
    if (rect().contains(event->position().toPoint()) && FReleased)
      FReleased();
  }

private:
  std::function<void()> FReleased;
};

} // namespace

TfrmShowSetUpParameterColors::TfrmShowSetUpParameterColors(QWidget *parent) : QDialog(parent) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmShowSetUpParameterColors"));
  setModal(true);
  setWindowTitle(lParamColors);
  // With 8 rows the height is 20 + 8 * 24 + 56 = 268; the last swatch ends at 202 and the buttons
  // start at 228.
  setFixedSize(340, 20 + PARAMETER_COLOR_ROWS * 24 + 56);
  const TChannelCatTexts names{lccUnlisted, lccDimmer, lccColor, lccPT, lccGobo, lccBeamFX, lccControl, lccMacros};
  for (int c = 0; c < PARAMETER_COLOR_ROWS; ++c) {
    const int top = 20 + c * 24;
    auto *swatch = new TParameterColorSwatch(this, [this, c] { ChooseCategoryColor(c); });
    swatch->setObjectName(QStringLiteral("shpColor%1").arg(c));
    swatch->setGeometry(20, top - 2, 70, 16);
    shpColors[c] = swatch;
    auto *name = new TsLabel(this);
    name->setObjectName(QStringLiteral("lbName%1").arg(c));
    name->setText(GetChannelCatDescription(c, names));
    name->setGeometry(120, top - 3, 200, 20);
    lbNames[c] = name;
  }
  btReset = NewPatchButton(this, "btReset", lResetAll);
  btOk = NewPatchButton(this, "btOk", lOk);
  btOk->setDefault(true);
  const int bottom = height() - 40;
  btReset->setGeometry(20, bottom, 120, 30);
  btOk->setGeometry(width() - 110, bottom, 90, 30);
  connect(btReset, &QPushButton::clicked, this, &TfrmShowSetUpParameterColors::btResetClick);
  connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
  RefreshSwatches();
}

void TfrmShowSetUpParameterColors::RefreshSwatches() {
  for (int c = 0; c < PARAMETER_COLOR_ROWS; ++c) {
    QPalette p = shpColors[c]->palette();
    // The Window role shows only because the swatch fills its own background automatically.
    p.setColor(QPalette::Window, ColorToQColor(GlobalChannelCatColors[static_cast<size_t>(c)]));
    shpColors[c]->setPalette(p);
  }
}

void TfrmShowSetUpParameterColors::ChooseCategoryColor(int category) {
  if (category < 0 || category >= PARAMETER_COLOR_ROWS)
    return;
  TColor &stored = GlobalChannelCatColors[static_cast<size_t>(category)];
  TColor chosen = ChooseColor(stored);
  // Only the exact magenta value is replaced, and this must happen before the write below, since
  // stored refers straight into the global array. Whatever ChooseColor returns is written back;
  // there is no separate path for a cancelled choice.
  if (chosen == PARAMETER_COLOR_MAGENTA)
    chosen = PARAMETER_COLOR_MAGENTA_STORED;
  stored = chosen;
  RefreshSwatches();
}

void TfrmShowSetUpParameterColors::btResetClick() {
  ResetChannelCatColors();
  RefreshSwatches();
}
