// The channel editor's matrix effect in the running desk: the master wizard's dimmer has an LED
// effect slot of its own; the preview shows the LED panel's master picture while "Use effect from
// PIXMIX" is ticked and the parameter's own effect otherwise, and "Edit matrix effect" opens the
// LED effect window on that slot.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "common/DeskHarness.h"
#include "common/ModalDialogs.h"
#include "ledfx/engine/SuperFastEffectContainer.h"
#include "ledfx/engine/SuperFastLEDPreview.h"
#include "ledfx/engine/WizardEffectContainer.h"
#include "ledfx/panel/frSuperFastEffectParametersWin.h"
#include "mainwindow/frMain.h"
#include "wizards/classWizard.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterChannel.h"
#include "wizards/ui/frWizardConfigParameterChannel.h"
#include "wizards/ui/frameWizardParameter.h"

namespace {

const char *const MATRIX_SHOW =
    "<devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
    "DimmerChannel=\"1\" WizardGroup=\"0\"/></devices>";

}  // namespace

TEST(WizardMatrixEditorDesk, ThePreviewFollowsTheChoiceAndTheEditorOpensTheParametersOwnEffect) {
  TDeskHarness desk;
  desk.OpenShowXml(DeskShowXml(QString::fromUtf8(MATRIX_SHOW)));
  TfrmMain &main = desk.Main();
  TWizard *master = main.WizardController->GetWizard(TWizard::MASTER_ID);
  ASSERT_NE(master, nullptr);
  TWizardParameterChannel &dimmer = *master->WizardParameterDimmer;
  auto *slot = dynamic_cast<TWizardEffectContainer *>(dimmer.Matrix());
  ASSERT_NE(slot, nullptr) << "the desk's wizards have an effect slot of their own";
  ASSERT_TRUE(WizardMatrixLinks().GlobalImage);
  const TSuperFastImage *global = WizardMatrixLinks().GlobalImage();
  ASSERT_NE(global, nullptr);

  // The dimmer's frame in the wizard panel opens the editor.
  TfrmWizardParameter *frame = nullptr;
  for (TfrmWizardParameter *f : main.findChildren<TfrmWizardParameter *>())
    if (f->WizardParameter() == &dimmer)
      frame = f;
  ASSERT_NE(frame, nullptr);

  bool edited = false, effectWindow = false;
  whenShown<TfrmWizardConfigParameterChannel>([&](TfrmWizardConfigParameterChannel *form) {
    form->cbEffect->setCurrentIndex(TfrmWizardConfigParameterChannel::EFFECT_MATRIX);
    EXPECT_TRUE(form->MatrixPreviewRunning());
    EXPECT_FALSE(form->btMatrix->isHidden());
    TSuperFastLEDPreview *preview = form->FSuperFastLEDPreview;
    // Ticked: the LED panel's master picture.
    if (!form->ckMatrixUseGlobal->isChecked())
      form->ckMatrixUseGlobal->click();
    EXPECT_TRUE(dimmer.UseMatrixGlobal());
    form->tmrMatrixTimer();
    EXPECT_EQ(preview->PreviewBitmap(), global);
    EXPECT_EQ(preview->PreviewWidth(), slot->Container().Width());
    EXPECT_EQ(preview->PreviewHeight(), slot->Container().Height());
    // "Edit matrix effect" unticks it and opens the effect window on the parameter's own slot;
    // an effect chosen there plays in the slot.
    whenShown<TfrmSuperFastEffectParameters>([&](TfrmSuperFastEffectParameters *window) {
      effectWindow = true;
      EXPECT_EQ(window->Container(), &slot->Container());
      EXPECT_FALSE(form->ckMatrixUseGlobal->isChecked());
      for (const TSuperFastEffectKind &kind : SuperFastEffectKinds())
        if (kind.Make && kind.Id != SUPERFAST_EFFECT_OFF && kind.Id != SUPERFAST_EFFECT_SCRIPT) {
          window->cbEffectList->setCurrentIndex(window->cbEffectList->findData(kind.Id));
          break;
        }
      // The slot's window has the program's choosers: a pattern's button opens the editor.
      EXPECT_TRUE(window->EditPattern && window->ChooseScreenArea && window->ChooseComplexColor);
      window->accept();
    });
    form->btMatrix->click();
    EXPECT_TRUE(effectWindow);
    EXPECT_FALSE(dimmer.UseMatrixGlobal());
    ASSERT_TRUE(slot->HasEffect());
    form->tmrMatrixTimer();
    EXPECT_EQ(preview->PreviewBitmap(), slot->Container().Effect());
    edited = true;
    form->accept();
  });
  frame->btParameters->click();
  EXPECT_TRUE(edited);
  EXPECT_EQ(dimmer.EffectId(), TfrmWizardConfigParameterChannel::EFFECT_MATRIX);
  // The slot's effect goes with the parameter's text.
  EXPECT_TRUE(dimmer.GetParameter().contains(QLatin1String("MatrixEffect=")));
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join(u'\n').toStdString();
}
