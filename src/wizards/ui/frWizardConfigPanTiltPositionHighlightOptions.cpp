/*
 * Edits three program settings: the colour index for selected fixtures, the one for the others,
 * and whether colour or dimmer is used. Operator input goes from the widgets' signals straight
 * into the settings, while ReloadConfig goes the other way and sets the widgets from them.
 * FLoading separates the two directions, so that filling the widgets is not taken for input.
 */
#include "wizards/ui/frWizardConfigPanTiltPositionHighlightOptions.h"

#include "model/DMXColors.h"
#include "model/DMXPublic.h"
#include "platform/WinColor.h"
#include "ui/language.h"
#include "ui/language1.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QRadioButton>
#include "ui/sListBox.h"
#include "ui/sRadioButton.h"
#include "ui/DialogRoutines.h"

namespace {

// The colours' names in table order, each with its swatch.
void fillHighlightColorList(QListWidget &list) {
  // Rows follow the table, so a row number is also the colour's index in a24 and can be stored in
  // the settings as it is.
  for (const TKorvaneColor &color : a24) {
    QPixmap swatch(14, 14);
    swatch.fill(ColorToQColor(color.c));
    list.addItem(new QListWidgetItem(QIcon(swatch), QString(color.name)));
  }
}

}  // namespace

// Qt::Tool makes this a window of its own even when it has a parent.
TfrmWizardConfigPanTiltPositionHighlightOptions::TfrmWizardConfigPanTiltPositionHighlightOptions(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), lbSelected(new QLabel(this)),
      lbUnSelected(new QLabel(this)), rdChangeColor(new TsRadioButton(this)), rdDimmer(new TsRadioButton(this)),
      lstParam1(new TsListBox(this)), lstParam2(new TsListBox(this)) {
  RegisterDialogRoutines(this);
  setObjectName(QStringLiteral("frmWizardConfigPanTiltPositionHighlightOptions"));
  lbSelected->setObjectName(QStringLiteral("lbSelected"));
  lbUnSelected->setObjectName(QStringLiteral("lbUnSelected"));
  rdChangeColor->setObjectName(QStringLiteral("rdChangeColor"));
  rdDimmer->setObjectName(QStringLiteral("rdDimmer"));
  lstParam1->setObjectName(QStringLiteral("lstParam1"));
  lstParam2->setObjectName(QStringLiteral("lstParam2"));
  auto *layout = new QGridLayout(this);
  layout->addWidget(rdChangeColor, 0, 0);
  layout->addWidget(rdDimmer, 0, 1);
  layout->addWidget(lbSelected, 1, 0);
  layout->addWidget(lbUnSelected, 1, 1);
  layout->addWidget(lstParam1, 2, 0);
  layout->addWidget(lstParam2, 2, 1);
  fillHighlightColorList(*lstParam1);
  fillHighlightColorList(*lstParam2);
  resize(220, 334);
  RefreshText();

  // Qt reports row -1 when no row is current; the check keeps that value out of the setting.
  connect(lstParam1, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!FLoading && row >= 0)
      wpWizConfigPanTiltColorSelected = row;
  });
  connect(lstParam2, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!FLoading && row >= 0)
      wpWizConfigPanTiltColorUnSelected = row;
  });
  // The clicked signal comes from the operator and not from setChecked, and both buttons lead to
  // the same handler.
  connect(rdChangeColor, &QRadioButton::clicked, this, [this] { rdClick(); });
  connect(rdDimmer, &QRadioButton::clicked, this, [this] { rdClick(); });
}

// Copies the language strings as they are now; after a change of language it has to be called
// again.
void TfrmWizardConfigPanTiltPositionHighlightOptions::RefreshText() {
  setWindowTitle(lHighlight);
  rdChangeColor->setText(lColor.toLower());
  rdDimmer->setText(lDimmer.toLower());
  lbSelected->setText(lSelected);
  lbUnSelected->setText(lUnSelected);
}

// setCurrentRow emits currentRowChanged before it returns, so without FLoading a fallback row
// would replace the stored index. A stored -1, for example, shows row 0 in lstParam1 while the
// setting stays -1.
void TfrmWizardConfigPanTiltPositionHighlightOptions::ReloadConfig() {
  FLoading = true;
  const auto pick = [](int32_t index, const QListWidget &list, int fallback) {
    return index >= 0 && index < list.count() ? index : fallback;
  };
  lstParam1->setCurrentRow(pick(wpWizConfigPanTiltColorSelected, *lstParam1, 0));
  lstParam2->setCurrentRow(pick(wpWizConfigPanTiltColorUnSelected, *lstParam2, 6));
  (wpWizConfigPanTiltUseColor ? rdChangeColor : rdDimmer)->setChecked(true);
  FLoading = false;
}

// One button's state is enough, as radio buttons with the same parent exclude each other.
void TfrmWizardConfigPanTiltPositionHighlightOptions::rdClick() {
  if (!FLoading)
    wpWizConfigPanTiltUseColor = rdChangeColor->isChecked();
}

void TfrmWizardConfigPanTiltPositionHighlightOptions::closeEvent(QCloseEvent *event) {
  QWidget::closeEvent(event);
  // The handler is optional, and an empty std::function would throw if called.
  if (OnClosed)
    OnClosed();
}
