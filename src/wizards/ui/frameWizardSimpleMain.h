#pragma once
// The simple-mode wizard panel: the compact editor of the main window's wizard constructor. One
// slim row per wizard parameter kind of one wizard, stacked in the show's wizard order, with a
// vertical scroll bar. The main window filters the rows by channel category and pages them for
// controllers, which address the rows by their place among the rows shown.
//
// The layout stacks only the rows that are in the wizard order and not hidden by the current
// category or page, so a filter stays in force through a resize, a scroll or a new wizard order.
//
// User-interface thread only.

#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

#include "wizards/ui/classWizardParameterItemUpdateEvent.h"

class QScrollBar;
class TfrmWizardSimpleParameter;
class TWizard;
class TWizardController;
class TWizardParameterListController;

class TfrmWizardSimpleMain : public QWidget, public IWizardPanelRefresh {
  Q_OBJECT
public:
  explicit TfrmWizardSimpleMain(QWidget *parent = nullptr);
  ~TfrmWizardSimpleMain() override;

  // Makes the 19 rows on the wizard's parameters (once).
  void CreateWizardPanels(IWizardPanelRefresh *pFrameMain, TWizard *pWizard,
                          TWizardParameterListController *pWizardParameterListController,
                          TWizardController *pWizardController,
                          TUpdateWizardParameterItemEvent pOnUpdateWizardParameterItem);

  void RefreshUI() override;
  void RefreshText();
  void RefreshOrder();
  // The row of kind ct (2..20); null for any other value.
  TfrmWizardSimpleParameter *GetFrameByFixtureResourceFilter(int ct) const;
  // Shows the rows of a channel category (0 all, 1..7 the categories) and, where the category
  // pages, the rows of the current page of `limit` rows.
  void FilterByChannelCat(int cat, int limit);
  void SetPage(int page) { FPage = page; }
  int Page() const { return FPage; }
  bool HasMorePages() const { return FHasMorePages; }

  // The controller operations on the i-th row shown (in the wizard order); nothing, or colour 0,
  // when there is no such row.
  int32_t ExternalControllerGetParameterWizardColor(int i) const;
  void ExternalControllerChoosePreset(int i, int delta);
  void ExternalControllerTurnWizardOff(int i);
  void ExternalControllerEdit(int i);
  // The rows shown, in the wizard order (what the controller operations count).
  std::vector<TfrmWizardSimpleParameter *> ShownRows() const;

  QScrollBar *scroll;
  std::vector<TfrmWizardSimpleParameter *> aFrames;

protected:
  void resizeEvent(class QResizeEvent *event) override;
  void wheelEvent(class QWheelEvent *event) override;

private:
  void FrameResize();
  void AlignWizards();
  void RefreshScrollBar();
  void scrollChange();
  void ShowPage(int limit);
  void ButtonContainerMoveParentEvent(int &deltaY);
  // Whether the filter shows the row of a kind (2..20).
  bool &filterShown(int kind) { return FFilterShown[size_t(kind)]; }

  IWizardPanelRefresh *FFrameMain = nullptr;
  TWizard *FWizard = nullptr;
  TWizardParameterListController *WizardParameterListController = nullptr;
  TWizardController *WizardController = nullptr;
  TUpdateWizardParameterItemEvent FOnUpdateWizardParameterItem;
  int FWTop = 0;
  bool FHasMorePages = false;
  int FPage = 0;
  std::array<bool, 21> FFilterShown{};
  std::array<TfrmWizardSimpleParameter *, 21> FByKind{};
};
