// The controller surface of the main window as the controller drivers reach it (through the
// drivers' facade over the bindings facade): parameter categories and pages, the parameter
// values and colours, the simple wizard panel's rows, the F-keys' state.
#include <gtest/gtest.h>

#include <QAbstractButton>

#include "bindings/classKorvaneBindings.h"
#include "bindings/drivers/ControllerFacade.h"
#include "common/DeskHarness.h"
#include "common/DeskWizardPresets.h"
#include "mainwindow/controls/ParameterShiftController.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "mainwindow/controls/classParameterFader.h"
#include "mainwindow/frMain.h"
#include "model/ChannelDefinition.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "wizards/classWizard.h"
#include "wizards/classWizardParameterChannel.h"
#include "wizards/ui/frameWizardSimpleMain.h"
#include "wizards/ui/frameWizardSimpleParameter.h"

namespace {

// Ten function types (pan with its fine channel) on one fixture, and the dimmer presets.
QString SurfaceShow() {
  return DeskShowXml(
      QStringLiteral("<devices><device name=\"Ten\" StartChannel=\"1\" ChannelCount=\"11\" PanAvailable=\"True\" "
                     "PanChannel=\"1\" FinePanAvailable=\"True\" FinePanChannel=\"11\" TiltAvailable=\"True\" "
                     "TiltChannel=\"2\" DimmerAvailable=\"True\" DimmerChannel=\"3\" StrobeAvailable=\"True\" "
                     "StrobeChannel=\"4\" ColorIAvailable=\"True\" ColorIChannel=\"5\" GoboIAvailable=\"True\" "
                     "GoboIChannel=\"6\" PrismaAvailable=\"True\" PrismaChannel=\"7\" FocusAvailable=\"True\" "
                     "FocusChannel=\"8\" ZoomAvailable=\"True\" ZoomChannel=\"9\" FrostAvailable=\"True\" "
                     "FrostChannel=\"10\"/></devices>") +
      DeskDimmerPresets());
}

int ShownParameterFaders(const TfrmMain &m) {
  int n = 0;
  for (const TParameterFader *f : m.parameterFaderBySequence)
    n += f != nullptr;
  return n;
}

bool CategoryDown(TfrmMain &m, const char *name) {
  const auto *b = m.findChild<QAbstractButton *>(QLatin1String(name));
  return b && b->isChecked();
}

struct TSurfaceDesk : ::testing::Test {
  TDeskHarness desk;
  TfrmMain *main = nullptr;
  std::unique_ptr<TKorvaneControllerFacade> facade;
  void SetUp() override {
    desk.OpenShowXml(SurfaceShow());
    main = &desk.Main();
    ASSERT_TRUE(main->KorvaneBindings);
    facade = std::make_unique<TKorvaneControllerFacade>(*main->KorvaneBindings);
    main->DeviceSelector->SetSelectedAsCommaText(QStringLiteral("Ten"));
    facade->ExternalControllerUpdateDeviceSelection(0, 8, true);
  }
};

// Category cycling, paging of the parameter faders and of the simple panel's rows, as a table of
// steps: the operation, the category it leaves, the faders shown and the page.
TEST_F(TSurfaceDesk, CategoriesAndPagesStepAsTheControllerAsks) {
  ASSERT_EQ(ShownParameterFaders(*main), 8);
  EXPECT_TRUE(facade->ExternalControllerHasNextParameterPage());
  struct {
    const char *step;
    std::function<void()> act;
    const char *button;
    int faders, page;
  } steps[] = {
      {"prior from all", [&] { EXPECT_EQ(facade->ExternalControllerSelectPriorParameter(8), ccControl); },
       "btccControl", 0, 0},
      {"next from control", [&] { EXPECT_EQ(facade->ExternalControllerSelectNextParameter(8), 0); }, "btccAll", 8, 0},
      {"next page", [&] { facade->ExternalControllerGotoNextParameterPage(8); }, "btccAll", 2, 1},
      // Page 3 of 8 faders with ten: back to the first page.
      {"page past the end", [&] {
         main->parametersPage = 2;
         facade->ExternalControllerGotoNextParameterPage(8);
       }, "btccAll", 8, 0},
      {"colour", [&] { facade->ExternalControllerSelectParameter(ccColor, 8); }, "btccColor", 1, 0},
      {"macros show all faders", [&] { facade->ExternalControllerSelectParameter(ccMacros, 8); }, "btccAll", 8, 0},
  };
  for (const auto &s : steps) {
    s.act();
    EXPECT_TRUE(CategoryDown(*main, s.button)) << s.step;
    EXPECT_EQ(ShownParameterFaders(*main), s.faders) << s.step;
    EXPECT_EQ(main->parametersPage, s.page) << s.step;
  }
  // The simple panel followed the last choice: the macro row only.
  const std::vector<TfrmWizardSimpleParameter *> rows = main->fWizardSimple->ShownRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], main->fWizardSimple->GetFrameByFixtureResourceFilter(frfMacro));

  // The simple panel's pages: the dimmer category does not page; the beam effects do, back to
  // the first page past the end.
  facade->ExternalControllerSelectParameter(ccDimmer, 2);
  EXPECT_FALSE(facade->ExternalControllerHasNextParameterWizardPage());
  EXPECT_EQ(main->fWizardSimple->ShownRows().size(), 3u);
  facade->ExternalControllerSelectParameter(ccBeamFX, 2);
  EXPECT_TRUE(facade->ExternalControllerHasNextParameterWizardPage());
  facade->ExternalControllerGotoNextParameterWizardPage(2);
  EXPECT_EQ(main->fWizardSimple->Page(), 1);
}

// A parameter value step writes the fine value while the shift is on; the colours follow the
// faders' categories; an empty key of F1..F12 is neither coloured by a function nor selected.
TEST_F(TSurfaceDesk, ValuesColoursAndKeysReadAndWriteWhatTheControllerShows) {
  facade->ExternalControllerSelectParameter(ccPT, 9999);
  TParameterFader *pan = nullptr;
  int position = -1;
  for (int i = 0; i < int(main->parameterFaderBySequence.size()); ++i)
    if (TParameterFader *f = main->parameterFaderBySequence[size_t(i)]; f && f->ChannelType() == CHANNEL_PAN) {
      pan = f;
      position = i;
    }
  ASSERT_NE(pan, nullptr);
  EXPECT_EQ(facade->ExternalControllerGetParameterColor(position), int32_t(GlobalChannelCatColors[ccPT]));
  EXPECT_EQ(facade->ExternalControllerGetParameterColor(40), 0);
  EXPECT_EQ(facade->ExternalControllerGetParameterColor(41), 0);

  const int coarse = std::max(pan->Value(), 0);
  facade->ExternalControllerChangeParameterValue(position, 5);
  EXPECT_EQ(pan->Value(), coarse + 5);
  facade->ToggleShift();
  ASSERT_TRUE(main->parameterShiftController->GetShift());
  const int fine = std::max(pan->FineValue(), 0);
  facade->ExternalControllerChangeParameterValue(position, 7);
  EXPECT_EQ(pan->FineValue(), fine + 7);
  EXPECT_EQ(pan->Value(), coarse + 5);
  // Choosing a category switches the fine mode off.
  facade->ExternalControllerSelectParameter(ccPT, 9999);
  EXPECT_FALSE(main->parameterShiftController->GetShift());

  int32_t colour = -1;
  bool selected = true;
  facade->ExternalControllerGetFButton(2, colour, selected);
  EXPECT_FALSE(selected);
  facade->ExternalControllerGetFButton(99, colour, selected);
  EXPECT_EQ(colour, 0);
  EXPECT_FALSE(selected);
}

// The simple panel's rows through the facade: a preset step, the row's colour, its switch-off;
// then the constructor applied without a message, and cancelled.
TEST_F(TSurfaceDesk, TheWizardRowsAndTheConstructorAnswerTheController) {
  facade->ExternalControllerSelectParameter(ccDimmer, 9999);
  EXPECT_EQ(facade->ExternalControllerGetParameterWizardColor(1), int32_t(GlobalChannelCatColors[ccDimmer]));
  EXPECT_EQ(facade->ExternalControllerGetParameterWizardColor(3), 0);
  facade->ExternalControllerChangeParameterWizardValue(1, -1);
  TWizard *wizard = main->ConstructorWizard();
  ASSERT_NE(wizard, nullptr);
  EXPECT_EQ(wizard->WizardParameterDimmer->SelectedName(), QStringLiteral("Half"));
  facade->ExternalControllerWizardOff(1);
  EXPECT_EQ(wizard->GetActiveCount(), 0);
  facade->ExternalControllerChangeParameterWizardValue(1, 1);
  ASSERT_GT(wizard->GetActiveCount(), 0);

  const int before = main->wSceneExtraFunction->Count();
  facade->ExternalControllerApplyWizardConstructor();
  EXPECT_EQ(main->wSceneExtraFunction->Count(), before + 1);
  EXPECT_EQ(wizard->GetActiveCount(), 0);
  facade->ExternalControllerApplyWizardConstructor();  // nothing active: no message, nothing added
  EXPECT_EQ(main->wSceneExtraFunction->Count(), before + 1);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();

  facade->ExternalControllerChangeParameterWizardValue(0, 1);  // strobe row: no presets
  facade->ExternalControllerChangeParameterWizardValue(1, 1);
  ASSERT_GT(wizard->GetActiveCount(), 0);
  facade->ExternalControllerCancelWizardConstructor();
  EXPECT_EQ(wizard->GetActiveCount(), 0);
  EXPECT_FALSE(facade->ExternalControllerHasMacros());
}

}  // namespace
