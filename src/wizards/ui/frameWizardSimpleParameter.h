#pragma once
// One slim row of the simple-mode wizard panel: the kind's name written upwards at its left, the
// kind's presets as a row of picture buttons, "Ef" (the kind's preset editor) and "OFF". A click
// on a preset runs it; controllers step through the presets, switch the row off or open its
// editor.
//
// User-interface thread only; the parameter's settings are read by the output cycle.

#include <QString>
#include <QWidget>
#include <functional>

#include "wizards/ui/classWizardParameterItemUpdateEvent.h"

class QPushButton;
class TButtonContainer;
class TWizardController;
class TWizardParameter;
class TWizardParameterList;
class TWizardParameterListController;

// The kind's name, painted turned a quarter so that it reads upwards.
class TWizardSimpleVerticalLabel : public QWidget {
  Q_OBJECT
public:
  explicit TWizardSimpleVerticalLabel(QWidget *parent);
  void SetCaption(const QString &caption);
  const QString &Caption() const { return FCaption; }

protected:
  void paintEvent(class QPaintEvent *event) override;

private:
  QString FCaption;
};

class TfrmWizardSimpleParameter : public QWidget {
  Q_OBJECT
public:
  // The row's height and its preset buttons' width at 96 dpi.
  static constexpr int FRAME_HEIGHT = 64;
  static constexpr int PRESET_BUTTON_WIDTH = 50;

  TfrmWizardSimpleParameter(QWidget *owner, IWizardPanelRefresh *frameMain, IWizardPanelRefresh *frameSimpleMain,
                            TWizardParameter *wizardParameter,
                            TWizardParameterListController *wizardParameterListController,
                            TWizardParameterList *wizardParameterList, TWizardController *wizardController,
                            TUpdateWizardParameterItemEvent onUpdateWizardParameterItem);
  ~TfrmWizardSimpleParameter() override;

  TWizardParameter *WizardParameter() const { return FWizardParameter; }
  TWizardParameterList *PresetList() const { return WizardParameterList; }

  void RefreshUI();
  void RefreshButtonsState();
  // Off for -1 (and for an empty list); else the preset (clamped to the last) runs and becomes
  // the parameter's active preset.
  void LoadPreset(int id);
  void ButtonContainerLeftClick(int x);
  void btOffClick();
  void btParametersClick();
  void EditParameter();
  // The next (delta 1) or prior (-1) preset, wrapping at both ends; the row scrolls to it.
  void ChoosePreset(int delta);
  // Scrolls back to the first preset and switches the row off.
  void TurnOff();
  const QString &ParameterName() const { return FParameterName; }
  void SetParameterName(const QString &name);

  // A vertical drag of the preset row: the panel scrolls with it.
  std::function<void(int &deltaY)> OnButtonContainerMoveParentEvent;
  // Opens the preset editor (replaceable, so that tests and callers can watch it open).
  std::function<void(TfrmWizardSimpleParameter &)> OnEditParameter;

  QWidget *pnlParamName;
  TWizardSimpleVerticalLabel *lbParamName;
  QWidget *pnlList;
  TButtonContainer *wButtonContainer;
  QPushButton *btParameters;
  QPushButton *btOff;

protected:
  void resizeEvent(class QResizeEvent *event) override;

private:
  void ButtonContainerMoveParentEvent(int &deltaY);
  QString buttonImage(int index) const;

  IWizardPanelRefresh *FrameMain;
  IWizardPanelRefresh *FrameSimpleMain;
  TWizardParameter *FWizardParameter;
  TUpdateWizardParameterItemEvent FOnUpdateWizardParameterItem;
  TWizardParameterList *WizardParameterList;
  TWizardParameterListController *WizardParameterListController;
  TWizardController *WizardController;
  QString FParameterName;
};
