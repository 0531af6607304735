/*
 * Lets the operator choose one of four main window buttons for an extra function and, where it
 * applies, hold it only while pressed. Ticks go through the base frame's Store into the function's
 * settings, and RefreshFrame carries those settings back to the boxes. FFilling is set on that way
 * back, so filling the boxes does not store them again.
 */
#include "extrafunctions/frExtraFunctionEditorMainWindowButton.h"

#include "extrafunctions/classExtraFunction.h"
#include "ui/language.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include "ui/sCheckBox.h"
#include "ui/sRadioButton.h"

TfrmExtraFunctionEditorMainWindowButton::TfrmExtraFunctionEditorMainWindowButton(QWidget *parent)
    : TfrmExtraFunctionEditorFrame(parent) {
  setObjectName(QStringLiteral("frmExtraFunctionEditorMainWindowButton"));
  auto *column = new QVBoxLayout(this);
  const auto radio = [this, column](const char *name, const QString &text) {
    auto *button = new TsRadioButton(text, this);
    button->setObjectName(QLatin1String(name));
    column->addWidget(button);
    return button;
  };
  // Blackout and Freeze are the words the desk's own buttons show, in every language.
  rbBlackout = radio("rbBlackout", QStringLiteral("Blackout"));
  rbFreeze = radio("rbFreeze", QStringLiteral("Freeze"));
  rbScheduler = radio("rbScheduler", lScheduler);
  rbTimecode = radio("rbTimecode", lTimecode);
  ckActiveWhilePressed = new TsCheckBox(lBehaviorPress, this);
  ckActiveWhilePressed->setObjectName(QStringLiteral("ckActiveWhilePressed"));
  column->addSpacing(8);
  column->addWidget(ckActiveWhilePressed);
  column->addStretch();

  const std::array<QRadioButton *, 4> all = buttons();
  // The signal fires for the button going off as well as for the one going on; acting on the
  // latter alone gives one store per choice. The loop index is the type, so rbTimecode at index 3
  // stores type 3.
  for (int type = 0; type < static_cast<int>(all.size()); ++type)
    connect(all[static_cast<size_t>(type)], &QRadioButton::toggled, this, [this, type](bool on) {
      if (on)
        typeChecked(type);
    });
  connect(ckActiveWhilePressed, &QCheckBox::toggled, this, [this](bool on) {
    if (!FFilling && FExtraFunction)
      Store([&] { FExtraFunction->FExtraFunctionMainWindowButton.SetActiveWhilePressed(on); });
  });
}

void TfrmExtraFunctionEditorMainWindowButton::typeChecked(int type) {
  if (!FFilling && FExtraFunction)
    Store([&] {
      FExtraFunction->FExtraFunctionMainWindowButton.SetMainWindowButtonType(
          static_cast<TExtraFunctionMainWindowButtonType>(type));
    });
  // Runs even while filling or without a function, because the visibility depends on the radio
  // buttons alone.
  showPressedBox();
}

void TfrmExtraFunctionEditorMainWindowButton::showPressedBox() {
  // Only blackout and freeze can be held; the scheduler and time code toggle.
  ckActiveWhilePressed->setVisible(rbBlackout->isChecked() || rbFreeze->isChecked());
}

void TfrmExtraFunctionEditorMainWindowButton::RefreshFrame(TEFEditorOptions) {
  if (FExtraFunction) {
    const TExtraFunctionMainWindowButton &kind = FExtraFunction->FExtraFunctionMainWindowButton;
    FFilling = true;
    ckActiveWhilePressed->setChecked(kind.FActiveWhilePressed);
    const std::array<QRadioButton *, 4> all = buttons();
    // A stored type of 4 or more would index past the array; the radio buttons then stay as they
    // were.
    if (kind.FMainWindowButtonType < all.size())
      all[kind.FMainWindowButtonType]->setChecked(true);
    FFilling = false;
  }
  showPressedBox();
}
