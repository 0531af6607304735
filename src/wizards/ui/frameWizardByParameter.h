#pragma once
// The by-parameter view of the wizard panel: one parameter kind across all wizards, the master
// first (captioned "MASTER"), then one frame per group wizard whose group has fixtures of that
// kind. The frames are built when a kind is first shown and rebuilt only when the kind changes,
// so that showing the same kind again keeps them (and the operator's scroll position).
//
// User-interface thread only.

#include <QStringView>
#include <QWidget>
#include <array>

#include "model/classDevice.h"
#include "wizards/ui/classWizardParameterItemUpdateEvent.h"

class QScrollBar;
class TWizard;
class TWizardController;
class TWizardParameterListController;
class TfrmWizardParameter;

class TfrmWizardByParameter : public QWidget {
  Q_OBJECT
public:
  static constexpr int GROUP_COUNT = 20;

  TfrmWizardByParameter(QWidget *owner, IWizardPanelRefresh *frameMain, IWizardPanelRefresh *frameSimpleMain,
                        TWizardParameterListController *listController, TWizardController *wizardController,
                        TUpdateWizardParameterItemEvent onUpdateWizardParameterItem);
  ~TfrmWizardByParameter() override;

  int ParamType() const { return FParamType; }
  // Shows a kind; a different kind than before rebuilds the frames.
  void SetParamType(int kind);
  void RefreshUI(bool rebuildAll);
  void FrameResize();
  void ButtonContainerMoveParentEvent(int &deltaY);
  QScrollBar *UIScrollBar() const { return FUIScrollBar; }
  void SetUIScrollBar(QScrollBar *bar) { FUIScrollBar = bar; }

  TfrmWizardParameter *FrameMaster() const { return FFrameMaster; }
  // The frame of group wizard id 0..19 (null until built).
  TfrmWizardParameter *Frame(int id) const {
    return id >= 0 && id < GROUP_COUNT ? FFrames[static_cast<size_t>(id)] : nullptr;
  }

protected:
  void resizeEvent(class QResizeEvent *event) override;

private:
  TfrmWizardParameter *buildFrame(TWizard *wizard, bool master);

  TfrmWizardParameter *FFrameMaster = nullptr;
  std::array<TfrmWizardParameter *, GROUP_COUNT> FFrames{};
  TUpdateWizardParameterItemEvent FOnUpdateWizardParameterItem;
  TWizardParameterListController *WizardParameterListController;
  QScrollBar *FUIScrollBar = nullptr;
  int FParamType = 0;
  TWizardController *WizardController;
  IWizardPanelRefresh *FrameMain;
  IWizardPanelRefresh *FrameSimpleMain;
  bool FLayingOut = false;
};
