#pragma once
// One row of the wizard panels: it shows and drives one wizard parameter of one wizard. The
// parameter's presets as a row of picture buttons, a speed fader, a kind-specific value fader
// and three kind-specific buttons, solo/master, "OFF", "Auto" and "Ef" (the preset editor), and
// the preset commands that arrive from MIDI, DMX input or remotes through the views.
//
// TfrmWizardParameter holds what every kind shares; the kind classes add the buttons and the
// value fader of the channel families, the dimmers, the colour, the pan/tilt and the macro kind.
//
// User-interface thread only; the parameter's settings are read by the output cycle.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "wizards/ui/classWizardParameterItemUpdateEvent.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class TButtonContainer;
class TsTrackBar;
class TWizardController;
class TWizardParameter;
class TWizardParameterChannel;
class TWizardParameterColor;
class TWizardParameterDimmers;
class TWizardParameterList;
class TWizardParameterListController;
class TWizardParameterMacro;
class TWizardParameterPanTilt;

// What a frame is created with.
struct TWizardParameterFrameRefs {
  IWizardPanelRefresh *FrameMain = nullptr;
  IWizardPanelRefresh *FrameSimpleMain = nullptr;
  TWizardParameter *WizardParameter = nullptr;
  TWizardParameterListController *WizardParameterListController = nullptr;
  TWizardParameterList *WizardParameterList = nullptr;
  TWizardController *WizardController = nullptr;
  TUpdateWizardParameterItemEvent OnUpdateWizardParameterItem;
};

class TfrmWizardParameter : public QWidget {
  Q_OBJECT
public:
  // The frame's height at 96 dpi.
  static constexpr int FRAME_HEIGHT = 100;
  static constexpr int PRESET_BUTTON_WIDTH = 50;

  TfrmWizardParameter(QWidget *owner, const TWizardParameterFrameRefs &refs);
  ~TfrmWizardParameter() override;

  // The height the frame takes at a width: the designed one where the designed row holds every
  // caption whole, more where the frame stacks its controls instead.
  int HeightFor(int width);

  // Rebinds the frame (no refresh).
  void SetWizardParameter(TWizardParameter *parameter) { FWizardParameter = parameter; }
  TWizardParameter *WizardParameter() const { return FWizardParameter; }
  TWizardParameterList *PresetList() const { return WizardParameterList; }

  void RefreshUI(bool onlyFaders);
  void RefreshButtonsState();
  void RefreshParamName();
  void LoadPreset(int id);
  int GetCurrentPresetId() const;
  void ExternalCommandLoadPreset(int value);
  void ExternalCommandNextPreset();
  void ExternalCommandPriorPreset();
  void EditParameter();
  void RefreshUIFromMain();
  // The preset step of an external value 0..255 with n presets: 0 off, k the k-th preset.
  static int ExternalPresetStep(int value, int presetCount);
  // What every preset row does to run a preset of its list: id clamped to the last preset (-1
  // for an empty list); -1 switches the parameter off. Returns the id used.
  static int LoadPresetOf(TWizardParameter *parameter, TWizardParameterList *list, int id);
  // Marks the buttons of the presets whose name is the parameter's selected one.
  static void MarkSelectedPresets(TButtonContainer &buttons, const TWizardParameter *parameter,
                                  const TWizardParameterList *list);

  // A preset row dragged vertically: the views scroll themselves with it.
  std::function<void(int &deltaY)> OnButtonContainerMoveParentEvent;
  // Opens the preset editor (replaceable, so that tests and callers can watch it open).
  std::function<void(TfrmWizardParameter &)> OnEditParameter;

  // ---- The handlers (public, as a click runs them).
  void ButtonContainerLeftClick(int x);
  void btOffClick();
  void btAutoClick();
  void btParametersClick();
  void btSoloClick();
  void vlSpeedChange();
  virtual void btOp1Click() {}
  virtual void btOp2Click() {}
  virtual void btOp3Click() {}
  virtual void vlParam1Change() {}

  // ---- Controls.
  QWidget *pnl;
  QLabel *paramName;
  QPushButton *btSolo, *btMaster;
  QButtonGroup *soloGroup;
  QWidget *pnlList;
  TButtonContainer *wButtonContainer;
  QLabel *lbParam1, *lbValue1, *lbParam, *lbValue;
  TsTrackBar *vlParam1, *vlSpeed;
  QPushButton *btOp1, *btOp2, *btOp3;
  QPushButton *btParameters, *btAuto, *btOff;

  int lastExternalPreset = -10;

protected:
  // The kinds' operations (empty in the base): prepare the preset pictures, show the kind's
  // value, set the kind's fader from the parameter.
  virtual void FillBtnImage() {}
  // The picture a preset's button shows (the base: the preset's own).
  virtual QString ButtonImage(const TWizardParameterItem &preset) const;
  virtual void RefreshParamNameEx() {}
  virtual void RefreshUIEx() {}
  // The parameter no longer equals a preset.
  void ClearSelectedName();
  // Sets a fader's position without running its change handler.
  void SetFaderQuietly(TsTrackBar *fader, int position);
  void SetValueFaderVisible(bool visible);

  void resizeEvent(class QResizeEvent *event) override;
  void FrameResize();

  IWizardPanelRefresh *FrameMain;
  IWizardPanelRefresh *FrameSimpleMain;
  TWizardParameter *FWizardParameter;
  TUpdateWizardParameterItemEvent FOnUpdateWizardParameterItem;
  TWizardParameterList *WizardParameterList;
  TWizardParameterListController *WizardParameterListController;
  TWizardController *WizardController;
  bool FQuietFaders = false;

private:
  void ButtonContainerMoveParentEvent(int &deltaY);
  // Lays the controls out at a width (only measures unless apply); returns the height taken.
  int placeControls(int width, bool apply);
};

// Dimmer, strobe, gobo, prism, prism rotation, gobo rotation, focus, zoom, wash, the specials.
class TfrmWizardParameterChannel : public TfrmWizardParameter {
  Q_OBJECT
public:
  TfrmWizardParameterChannel(QWidget *owner, const TWizardParameterFrameRefs &refs);
  void btOp1Click() override;
  void btOp2Click() override;
  void btOp3Click() override;
  void vlParam1Change() override;

protected:
  void RefreshParamNameEx() override;
  void RefreshUIEx() override;

private:
  TWizardParameterChannel *channel() const;
};

class TfrmWizardParameterDimmers : public TfrmWizardParameter {
  Q_OBJECT
public:
  TfrmWizardParameterDimmers(QWidget *owner, const TWizardParameterFrameRefs &refs);
  void btOp1Click() override;
  void btOp2Click() override;
  void btOp3Click() override;
  void vlParam1Change() override;

protected:
  void RefreshParamNameEx() override;
  void RefreshUIEx() override;

private:
  TWizardParameterDimmers *dimmers() const;
};

class TfrmWizardParameterColor : public TfrmWizardParameter {
  Q_OBJECT
public:
  TfrmWizardParameterColor(QWidget *owner, const TWizardParameterFrameRefs &refs);
  void btOp1Click() override;
  void btOp2Click() override;
  void btOp3Click() override;
  // The picture of a colour preset from its colour names: one fills it, two split it left and
  // right, three give the top quarters and the bottom half, four or more the four quarters.
  static QString ColorPresetImage(const QStringList &names);
  // The picture of a colour preset's button, from the colours the preset names.
  static QString ColorPresetButtonImage(const TWizardParameterItem &preset);

protected:
  void FillBtnImage() override;
  QString ButtonImage(const TWizardParameterItem &preset) const override;

private:
  TWizardParameterColor *color() const;
};

class TfrmWizardParameterPanTilt : public TfrmWizardParameter {
  Q_OBJECT
public:
  TfrmWizardParameterPanTilt(QWidget *owner, const TWizardParameterFrameRefs &refs);
  void btOp1Click() override;
  void btOp2Click() override;
  void btOp3Click() override;
  void vlParam1Change() override;

protected:
  void RefreshParamNameEx() override;
  void RefreshUIEx() override;

private:
  TWizardParameterPanTilt *panTilt() const;
};

// The macro kind: "Alt" and "Mirror" act on the macro parameter's own alternate and mirror
// settings; it has no effect number and no on value, so "OnOff" and the value fader are hidden.
class TfrmWizardParameterMacro : public TfrmWizardParameter {
  Q_OBJECT
public:
  TfrmWizardParameterMacro(QWidget *owner, const TWizardParameterFrameRefs &refs);
  void btOp1Click() override;
  void btOp3Click() override;

private:
  TWizardParameterMacro *macro() const;
};
