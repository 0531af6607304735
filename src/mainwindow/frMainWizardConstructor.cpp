// The wizard constructor of the main window: the simple wizard panel on the constructor's own
// wizard (the temporary wizard extra function that the edit-DMX source runs while it selects
// something), the selection label, and applying the wizard to the selected scene or cancelling
// it; the category filter of the simple panel and the wizard order.
#include "mainwindow/frMain.h"

#include "engine/EditDMXSource.h"
#include "engine/EnginePause.h"
#include "engine/OutputCycle.h"
#include "engine/ShowFile.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "ui/classWizardConstructorAssignToControls.h"
#include "platform/MessageHooks.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "wizards/classWizard.h"
#include "wizards/classWizardController.h"
#include "wizards/classWizardParameterListController.h"
#include "wizards/ui/WizardArea.h"
#include "wizards/ui/frameWizardMain.h"
#include "wizards/ui/frameWizardSimpleMain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The wizard main panel as the simple panel's rows refresh it after an edit; it is made after
// the simple panel.
class TWizardMainPanelRefresh final : public IWizardPanelRefresh {
public:
  explicit TWizardMainPanelRefresh(TfrmMain &main) : FMain(main) {}
  void RefreshUI() override {
    // Looked up at each call, since the area does not exist yet when this object is made; until it
    // does, the refresh does nothing.
    if (FMain.WizardArea && FMain.WizardArea->Panel())
      FMain.WizardArea->Panel()->RefreshUI();
  }

private:
  TfrmMain &FMain;
};

// The fixture selection and the group choice reach the constructor's wizard.
class TConstructorWizardSelection final : public IEditDMXWizardSelection {
public:
  explicit TConstructorWizardSelection(TfrmMain &main) : FMain(main) {}
  // The wizard is asked for at every call rather than kept, and without one the selection is
  // dropped silently.
  void ApplyDeviceSelection(const QString &commaText) override {
    TWizard *w = FMain.ConstructorWizard();
    if (!w)
      return;
    // The pause lasts to the end of the function, so no engine tick runs between the new fixture
    // list, the switch to fixture mode and the reload that follows from both.
    TEnginePause pause(*FMain.OutputCycle);
    w->SetSelectedFixturesCommaList(commaText);
    w->SetExecuteFor(dsDevice);
    w->ReloadParameters();
  }
  void SelectGroup(const QString &groupName, bool replace) override {
    TWizard *w = FMain.ConstructorWizard();
    if (!w)
      return;
    TEnginePause pause(*FMain.OutputCycle);
    w->SelectGroup(groupName, replace);
  }

private:
  TfrmMain &FMain;
};

} // namespace

// The wizard belongs to the function in cell (0, 0) of the temporary controller. The result is
// borrowed and is null while the controller or that function is missing, so callers check it and
// do not keep it.
TWizard *TfrmMain::ConstructorWizard() const {
  TExtraFunction *f =
      FTempExtraFunctionEditDMXWizardController ? FTempExtraFunctionEditDMXWizardController->GetExtraFunction(0, 0)
                                                : nullptr;
  return f ? f->FExtraFunctionWizard.GetEditingItem() : nullptr;
}

// Makes the simple panel, inside pnlWizCMain when that exists and directly on the window
// otherwise, then fills the hooks through which other code reaches it. Each hook set here is
// cleared again in freeWizardConstructor; a new one needs its line there too.
void TfrmMain::createWizardConstructor() {
  auto *holder = findChild<QWidget *>(QStringLiteral("pnlWizCMain"));
  fWizardSimple = new TfrmWizardSimpleMain(holder ? holder : this);
  if (holder) {
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fWizardSimple);
  }
  // Made before the panels because they receive a plain pointer to it; the member keeps it alive.
  FWizardMainPanelRefresh = std::make_unique<TWizardMainPanelRefresh>(*this);
  fWizardSimple->CreateWizardPanels(
      FWizardMainPanelRefresh.get(), ConstructorWizard(), WizardParameterListController.get(), WizardController.get(),
      [this](TWizardController *controller, TWizardParameterItem *item, const QString &className) {
        OnShowUpdateWizardParameterItem(controller, item, className);
      });
  // EditWizard holds only a plain pointer, so this member has to outlive the link.
  FConstructorSelection = std::make_unique<TConstructorWizardSelection>(*this);
  TextsLinks.EditWizard = FConstructorSelection.get();
  TextsLinks.RefreshWizCSelection = [this] { RefreshWizCSelection(); };
  TextsLinks.ToolWindowTexts[twSimpleWizardPanel] = [this] {
    if (fWizardSimple)
      fWizardSimple->RefreshText();
    // The column's captions carry the pads' play marks over the texts' plain names.
    RefreshPadButtonsCaption();
  };
  WizardConstructorHasActiveParameter = [this] {
    const TWizard *w = ConstructorWizard();
    return w && w->GetActiveCount() > 0;
  };
  RefreshSimpleWizardPanel = [this] {
    if (fWizardSimple)
      fWizardSimple->RefreshUI();
  };
  if (auto *b = findChild<QAbstractButton *>(QStringLiteral("btWizCApply")))
    connect(b, &QAbstractButton::clicked, this, &TfrmMain::btWizCApplyClick);
  if (auto *b = findChild<QAbstractButton *>(QStringLiteral("btWizCCancel")))
    connect(b, &QAbstractButton::clicked, this, &TfrmMain::btWizCCancelClick);
  // Brings the label and the buttons to the present selection at once, before any change of it
  // calls the hook.
  RefreshWizCSelection();
  note(QStringLiteral("create fWizardSimple"));
}

// Takes things down in the order of their dependence: first the hooks that lead to the panel and
// the selection object, then the panel, and last the refresh object whose pointer the panel was
// given. A second call finds no panel and returns.
void TfrmMain::freeWizardConstructor() {
  if (!fWizardSimple)
    return;
  TextsLinks.EditWizard = nullptr;
  TextsLinks.RefreshWizCSelection = nullptr;
  TextsLinks.ToolWindowTexts[twSimpleWizardPanel] = nullptr;
  WizardConstructorHasActiveParameter = nullptr;
  RefreshSimpleWizardPanel = nullptr;
  delete fWizardSimple;
  fWizardSimple = nullptr;
  FConstructorSelection.reset();
  FWizardMainPanelRefresh.reset();
  note(QStringLiteral("free fWizardSimple"));
}

// Publishes how many items the constructor's wizard has selected, to the edit-DMX source, the
// label and the two buttons. No wizard counts as 0.
void TfrmMain::RefreshWizCSelection() {
  const TWizard *w = ConstructorWizard();
  const int32_t count = w ? int32_t(w->GetSelected().size()) : 0;
  // Stored for 0 as well, so the source does not keep the count of a selection that was emptied.
  if (EditDMXSource)
    EditDMXSource->FTempExtraFunctionEditDMXWizardSelectionCount.store(count);
  auto *label = findChild<QLabel *>(QStringLiteral("lbWizCSelection"));
  // A count of at least 1 also proves that w is not null, which the use of w below depends on.
  const bool any = count >= 1;
  if (label) {
    QString text;
    if (any) {
      const TDeviceSelection mode = w->GetExecuteFor();
      // The word follows the selection mode: three fixtures in dsDevice mode give the fixtures
      // text followed by ": 3". A mode other than the two tested falls to the groups text.
      text = (mode == dsWizardGroup ? lExtraFunctionsWizardGroups
              : mode == dsDevice    ? lExtraFunctionsFixtures
                                    : lExtraFunctionsGroups) +
             QStringLiteral(": ") + QString::number(count);
    }
    label->setText(text);
  }
  for (const char *name : {"btWizCEFDrag", "btWizCApply"})
    if (auto *b = findChild<QAbstractButton *>(QLatin1String(name)))
      b->setEnabled(any);
}

// On the macro page category 7 is passed in place of the current channel category.
void TfrmMain::RefreshWizardConstructorFilter(int32_t limit, bool showMacroPage) {
  if (fWizardSimple)
    fWizardSimple->FilterByChannelCat(showMacroPage ? 7 : GetCurrentChannelCat(), limit);
}

void TfrmMain::btWizCApplyClick() {
  if (WizardConstructorCanAssingTo)
    DeActivateWizardConstructorAssingTo();
  ApplyWizardConstructor(true);
}

// Copies the constructor's function into a new row of the selected scene and then resets the
// constructor. With no active wizard nothing is changed, and showErrorMessage decides whether the
// operator is told; a missing scene list or constructor ends it silently in either case.
void TfrmMain::ApplyWizardConstructor(bool showErrorMessage) {
  const TWizard *w = ConstructorWizard();
  if (!w || w->GetActiveCount() == 0) {
    if (showErrorMessage)
      pErr(lErrNoWizardActive);
    return;
  }
  TExtraFunctionController *scene = wSceneExtraFunction.get();
  TExtraFunction *constructor =
      FTempExtraFunctionEditDMXWizardController ? FTempExtraFunctionEditDMXWizardController->GetExtraFunction(0, 0)
                                                : nullptr;
  if (!scene || !constructor)
    return;
  if (ShowFile)
    ShowFile->Modified = true;
  {
    // The scene's list grows by one row and the new cell takes a copy of the constructor's
    // function; the tick runs the list, so it changes between ticks.
    TEnginePause pause(*OutputCycle);
    // The single column is set before the row is added, which makes the last index the new row:
    // with 2 rows before, there are 3 after, and Count() - 1 addresses the third.
    scene->SetColCount(1);
    scene->SetRowCount(scene->RowCount() + 1);
    scene->UpdateSize();
    if (TExtraFunction *f = scene->GetExtraFunction(0, scene->Count() - 1)) {
      scene->Edit([&] {
        f->Assign(*constructor);
        f->ReloadAll();
        // Named after Assign, so the copy is called "Wizard" whatever name came over from the
        // constructor.
        f->SetName(QStringLiteral("Wizard"));
      });
    }
  }
  RefreshSceneExtraFunctionButton();
  // Called after the block has ended its pause, as the cancel takes a pause of its own. The scene
  // holds a copy by now, so turning the constructor's wizards off does not touch it.
  btWizCCancelClick();
}

// Ends a running device sequence edit and the assign mode, then turns the constructor's wizards
// off. The panel is refreshed last so that it shows the cleared state, and also when there was no
// wizard.
void TfrmMain::btWizCCancelClick() {
  if (TextsLinks.CancelDeviceSequenceEditing)
    TextsLinks.CancelDeviceSequenceEditing();
  if (WizardConstructorCanAssingTo)
    DeActivateWizardConstructorAssingTo();
  if (TWizard *w = ConstructorWizard()) {
    TEnginePause pause(*OutputCycle);
    w->TurnWizardsOff();
  }
  if (fWizardSimple)
    fWizardSimple->RefreshUI();
}

void TfrmMain::pnlWizCButtonsResize() {
  auto *bar = findChild<QWidget *>(QStringLiteral("pnlWizCButtons"));
  if (!bar)
    return;
  // Integer division leaves a rest, which the third button takes: a bar of 200 gives widths of 66,
  // 66 and 68, with no gap at the right edge.
  const int w = bar->width() / 3;
  const int h = bar->height();
  const std::pair<const char *, QRect> places[] = {{"btWizCCancel", QRect(0, 0, w, h)},
                                                   {"btWizCApply", QRect(w, 0, w, h)},
                                                   {"btWizCEFDrag", QRect(2 * w, 0, bar->width() - 2 * w, h)}};
  for (const auto &[name, place] : places)
    if (auto *b = bar->findChild<QAbstractButton *>(QLatin1String(name)))
      b->setGeometry(place);
}

// Only redraws the two wizard panels and needs no pause; RefreshWizardOrder adds the engine's
// part.
void TfrmMain::RefreshWizardOrderOnScreen() {
  if (fWizardSimple)
    fWizardSimple->RefreshOrder();
  if (WizardArea && WizardArea->Panel())
    WizardArea->Panel()->RefreshUI();
}

void TfrmMain::RefreshWizardOrder() {
  RefreshWizardOrderOnScreen();
  if (WizardController) {
    // One pause covers both steps, so no tick runs between the zoom update and the reload.
    TEnginePause pause(*OutputCycle);
    WizardController->UpdateFixturesZoom();
    WizardController->ReloadParameters();
  }
}
