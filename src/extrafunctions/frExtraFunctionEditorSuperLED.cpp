/*
 * Shows an extra function's LED-panel action and preset name in two boxes and writes the user's
 * choices back to it. RefreshFrame carries the stored values into the boxes, and the change
 * handlers carry a choice the other way through Store. Filling a box fires the same signal as a
 * user's click, so FFilling mutes the handlers during a refresh. SetExtraFunction has to come
 * before RefreshFrame, because without a function nothing stored is shown and no choice is
 * written.
 */
#include "extrafunctions/frExtraFunctionEditorSuperLED.h"

#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionSuperLED.h"
#include "platform/CommaText.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "ui/sComboBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

TfrmExtraFunctionEditorSuperLED::TfrmExtraFunctionEditorSuperLED(QWidget *parent, ILedPanel *ledPanel)
    : TfrmExtraFunctionEditorFrame(parent), FSuperLED(ledPanel) {
  setObjectName(QStringLiteral("frmExtraFunctionEditorSuperLED"));
  auto *grid = new QGridLayout(this);
  lbSuperLEDFunction = NewLabel("lbSuperLEDFunction", lExtraFunctionsFunction);
  cbSuperLEDFunction = new TsComboBox(this);
  cbSuperLEDFunction->setObjectName(QStringLiteral("cbSuperLEDFunction"));
  cbSuperLEDFunction->addItems(CommaTextToList(lExtraFunctionsSuperLEDFunctionNames));
  lbSuperLEDPreset = NewLabel("lbSuperLEDPreset", lPresets);
  cbSuperLEDPreset = new TsComboBox(this);
  cbSuperLEDPreset->setObjectName(QStringLiteral("cbSuperLEDPreset"));
  cbSuperLEDPreset->setMaxVisibleItems(30);
  cbSuperLEDPreset->setMinimumWidth(240);
  grid->addWidget(lbSuperLEDFunction, 0, 0);
  grid->addWidget(cbSuperLEDFunction, 0, 1);
  grid->addWidget(lbSuperLEDPreset, 1, 0);
  grid->addWidget(cbSuperLEDPreset, 1, 1);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(2, 1);

  // The box position itself is stored as the function number, so the order of the translated names
  // must match those numbers. The refresh then shows or hides the preset row.
  connect(cbSuperLEDFunction, &QComboBox::currentIndexChanged, this, [this](int position) {
    if (FFilling || !FExtraFunction || position < 0)
      return;
    Store([&] { FExtraFunction->FExtraFunctionSuperLED.SetFunctionId(position); });
    RefreshFrame(FOptions);
  });
  // The preset is stored by its text, so the choice does not depend on its place in the list.
  connect(cbSuperLEDPreset, &QComboBox::currentIndexChanged, this, [this](int position) {
    if (FFilling || !FExtraFunction || position < 0)
      return;
    const QString name = cbSuperLEDPreset->itemText(position);
    Store([&] { FExtraFunction->FExtraFunctionSuperLED.SetPresetName(name); });
  });
}

void TfrmExtraFunctionEditorSuperLED::RefreshFrame(TEFEditorOptions options) {
  FOptions = options;
  FFilling = true;
  cbSuperLEDPreset->clear();
  if (FSuperLED)
    cbSuperLEDPreset->addItems(FSuperLED->PresetNames());
  // Adding entries to an empty combo box selects the first one; this undoes it, so an unmatched
  // name shows as no selection.
  cbSuperLEDPreset->setCurrentIndex(-1);
  if (FExtraFunction) {
    const TExtraFunctionSuperLED &kind = FExtraFunction->FExtraFunctionSuperLED;
    const int function = kind.FunctionId();
    if (function >= 0 && function < cbSuperLEDFunction->count())
      cbSuperLEDFunction->setCurrentIndex(function);
    // A preset that is gone leaves the list without selection; its name stays stored.
    const QString name = kind.PresetName();
    for (int i = 0; i < cbSuperLEDPreset->count(); ++i)
      if (cbSuperLEDPreset->itemText(i).compare(name, Qt::CaseInsensitive) == 0) {
        cbSuperLEDPreset->setCurrentIndex(i);
        break;
      }
  }
  FFilling = false;
  const bool byName = cbSuperLEDFunction->currentIndex() == LOAD_PRESET_FUNCTION;
  lbSuperLEDPreset->setVisible(byName);
  cbSuperLEDPreset->setVisible(byName);
}
