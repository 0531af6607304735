#pragma once
// The by-group view of the wizard panel: one wizard (a group wizard or the master) with one
// parameter frame per parameter kind, stacked in the show's wizard order, shown only for the
// kinds the wizard's fixtures have. It owns its nineteen frames, created once and rebound when
// another wizard is shown, and carries out the "S" action codes on them.
//
// User-interface thread only.

#include <QString>
#include <QStringView>
#include <QWidget>
#include <array>
#include <cstdint>

#include "model/classDevice.h"
#include "wizards/ui/classWizardParameterItemUpdateEvent.h"

class QScrollBar;
class TWizard;
class TWizardController;
class TWizardParameterListController;
class TfrmWizardParameter;
class TfrmWizardParameterChannel;
class TfrmWizardParameterColor;
class TfrmWizardParameterDimmers;
class TfrmWizardParameterMacro;
class TfrmWizardParameterPanTilt;

class TfrmWizardByGroup : public QWidget, public IWizardPanelRefresh {
  Q_OBJECT
public:
  // The nineteen kinds, frfPanTilt 2 .. frfMacro 20.
  static constexpr int FIRST_KIND = frfPanTilt;
  static constexpr int LAST_KIND = frfMacro;

  TfrmWizardByGroup(QWidget *owner, IWizardPanelRefresh *frameMain, IWizardPanelRefresh *frameSimpleMain,
                    TWizard *wizard, TWizardParameterListController *listController,
                    TWizardController *wizardController, TUpdateWizardParameterItemEvent onUpdateWizardParameterItem);
  ~TfrmWizardByGroup() override;

  TWizard *Wizard() const { return FWizard; }
  void SetWizard(TWizard *wizard);
  // Shows the frames of the kinds the wizard has, in the wizard order, and lays them out.
  void RefreshUI() override;
  void FrameResize();
  void RefreshFrameUI(int kind, bool onlyFaders);
  void externalCommand(QStringView command, int value);
  void ButtonContainerMoveParentEvent(int &deltaY);
  QScrollBar *UIScrollBar() const { return FUIScrollBar; }
  void SetUIScrollBar(QScrollBar *bar) { FUIScrollBar = bar; }

  // The frame of a kind 2..20 (null outside).
  TfrmWizardParameter *Frame(int kind) const;

  TfrmWizardParameterChannel *frameWizardParameterDimmer;
  TfrmWizardParameterDimmers *frameWizardParameterDimmers;
  TfrmWizardParameterColor *frameWizardParameterColor;
  TfrmWizardParameterPanTilt *frameWizardParameterPanTilt;
  TfrmWizardParameterChannel *frameWizardParameterGobo, *frameWizardParameterStrobe, *frameWizardParameterPrisma,
      *frameWizardParameterPrismaRot, *frameWizardParameterGoboRot, *frameWizardParameterFocus,
      *frameWizardParameterZoom, *frameWizardParameterWash, *frameWizardParameterSpecial,
      *frameWizardParameterSpecial2, *frameWizardParameterSpecial3, *frameWizardParameterSpecial4,
      *frameWizardParameterSpecial5, *frameWizardParameterSpecial6;
  TfrmWizardParameterMacro *frameWizardParameterMacro;

protected:
  void resizeEvent(class QResizeEvent *event) override;

private:
  TWizard *FWizard;
  TWizardParameterListController *WizardParameterListController;
  QScrollBar *FUIScrollBar = nullptr;
  TUpdateWizardParameterItemEvent FOnUpdateWizardParameterItem;
  IWizardPanelRefresh *FrameMain;
  IWizardPanelRefresh *FrameSimpleMain;
  TWizardController *WizardController;
  // The frames by kind (index = kind).
  std::array<TfrmWizardParameter *, LAST_KIND + 1> FByKind{};
  bool FLayingOut = false;
};
