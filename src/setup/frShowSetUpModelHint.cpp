// The patch window's template hint: while the show carries the base name of a listed template,
// three steps guide the operator through patching it, each framing its controls.
#include "setup/frShowSetUp.h"

#include "engine/ShowDefinition.h"
#include "model/DMXPublicGui.h"
#include "platform/WinColor.h"
#include "setup/ShowModels.h"
#include "ui/language.h"
#include "ui/sBitBtn.h"
#include "ui/sCheckBox.h"
#include "ui/sComboBox.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>

namespace {
// Counts the entries of details in RefreshShowModelHint as well. Raising it alone still compiles,
// but the new step would get an empty text and the frames of the third step.
constexpr int MODEL_HINT_STEPS = 3;
constexpr TColor MODEL_HINT_LIME = RGBColor(0, 255, 0);
} // namespace

// Builds the panel without captions and hidden. The other hint methods use its widgets unchecked,
// so this has to run before them.
void TfrmShowSetUp::createModelHint(QBoxLayout *parent) {
  auto *panel = new QFrame(tsFixtures);
  panel->setObjectName(QStringLiteral("pnlModelHint"));
  panel->setFrameShape(QFrame::StyledPanel);
  pnlModelHint = panel;
  auto *layout = new QVBoxLayout(panel);
  lbModelHintTitle = new QLabel(panel);
  lbModelHintTitle->setObjectName(QStringLiteral("lbModelHintTitle"));
  lbModelHintTitle->setWordWrap(true);
  layout->addWidget(lbModelHintTitle);
  lstShowModelDescription = new QPlainTextEdit(panel);
  lstShowModelDescription->setObjectName(QStringLiteral("lstShowModelDescription"));
  lstShowModelDescription->setReadOnly(true);
  lstShowModelDescription->setMaximumHeight(80);
  layout->addWidget(lstShowModelDescription);
  lbHintDetail = new QLabel(panel);
  lbHintDetail->setObjectName(QStringLiteral("lbHintDetail"));
  lbHintDetail->setWordWrap(true);
  layout->addWidget(lbHintDetail);
  auto *row = new QHBoxLayout;
  layout->addLayout(row);
  btModelHintPrior = new TsBitBtn(panel);
  btModelHintPrior->setObjectName(QStringLiteral("btModelHintPrior"));
  btModelHintNext = new TsBitBtn(panel);
  btModelHintNext->setObjectName(QStringLiteral("btModelHintNext"));
  ckDontShowMeOnNextTime = new TsCheckBox(panel);
  ckDontShowMeOnNextTime->setObjectName(QStringLiteral("ckDontShowMeOnNextTime"));
  row->addWidget(btModelHintPrior);
  row->addWidget(btModelHintNext);
  row->addStretch();
  row->addWidget(ckDontShowMeOnNextTime);
  connect(btModelHintPrior, &QAbstractButton::clicked, this, [this] {
    // Held at 0 here and at 2 by the Next button, so a click at either end redraws the same step.
    FShowModelHintIndex = std::max(0, FShowModelHintIndex - 1);
    RefreshShowModelHint();
  });
  connect(btModelHintNext, &QAbstractButton::clicked, this, [this] {
    FShowModelHintIndex = std::min(MODEL_HINT_STEPS - 1, FShowModelHintIndex + 1);
    RefreshShowModelHint();
  });
  panel->setVisible(false);
  parent->addWidget(panel);
}

void TfrmShowSetUp::loadModelHint() {
  lbModelHintTitle->setText(lShowModelHintTitle);
  btModelHintPrior->setText(lHintPrior);
  btModelHintNext->setText(lHintNext);
  ckDontShowMeOnNextTime->setText(lDontShowThisMessageAgain);
  const TShowModel *model = nullptr;
  // A hint that names no template of the list made at start-up is dropped.
  if (FShowModels && !wpModelHint.isEmpty()) {
    // Without FShowModels no lookup takes place: the panel stays hidden, but wpModelHint keeps its
    // name.
    model = FShowModels->GetByFileName(wpModelHint);
    if (!model)
      wpModelHint.clear();
  }
  // Has to come before RefreshShowModelHint, which returns at once while the panel is hidden.
  pnlModelHint->setVisible(model != nullptr);
  if (!model)
    return;
  lstShowModelDescription->setPlainText(model->GetDescription(wpLanguage));
  // The step is not reset here, so the hint opens at whatever FShowModelHintIndex holds.
  RefreshShowModelHint();
}

void TfrmShowSetUp::RefreshShowModelHint() {
  // isHidden tells whether the panel itself was hidden. Testing isVisible would also fail while
  // another tab is in front or the window is not yet shown.
  if (pnlModelHint->isHidden())
    return;
  // Clears the frames of the step before. Going from step 0 to step 1 then leaves only cbGroup
  // framed.
  RemoveHighlightComponents(this);
  const std::array<QString, MODEL_HINT_STEPS> details = {lShowModelHint1, lShowModelHint2, lShowModelHint3};
  // Guards the array access below, and means that default in the switch stands for index 2 alone.
  FShowModelHintIndex = std::clamp(FShowModelHintIndex, 0, MODEL_HINT_STEPS - 1);
  lbHintDetail->setText(details[static_cast<size_t>(FShowModelHintIndex)]);
  btModelHintPrior->setEnabled(FShowModelHintIndex > 0);
  btModelHintNext->setEnabled(FShowModelHintIndex < MODEL_HINT_STEPS - 1);
  std::vector<QWidget *> framed;
  switch (FShowModelHintIndex) {
  case 0:
    framed = {btImportFixturesShow, btImportFixture, btImportFixtureWEB, btNewFixture, btNewFixtureLocateChannel};
    break;
  case 1:
    framed = {cbGroup};
    break;
  default:
    framed = {btMovingPosition, cbPair};
    break;
  }
  for (QWidget *w : framed)
    HighlightComponent(w, MODEL_HINT_LIME);
}

// Removes the frames in every case. The tick counts only while the panel is shown, so one left on
// a hidden panel cannot clear the name. With wpModelHint empty, the next loadModelHint shows no
// panel.
void TfrmShowSetUp::finishModelHint() {
  RemoveHighlightComponents(this);
  if (!pnlModelHint->isHidden() && ckDontShowMeOnNextTime->isChecked())
    wpModelHint.clear();
}
