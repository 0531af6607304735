#pragma once
// The editor frame of the masters/subs kind: the master or sub fader role the function stands
// for, one radio button per role. "Master color" has no button: a fader cannot drive it.

#include "extrafunctions/frExtraFunctionEditorFrame.h"

#include <array>

class QRadioButton;

class TfrmExtraFunctionEditorMastersSubs : public TfrmExtraFunctionEditorFrame {
public:
  static constexpr int ROLE_COUNT = 27;
  static constexpr int ROLE_WITHOUT_BUTTON = 2;  // the master colour
  static constexpr int BUTTONS_PER_COLUMN = 12;

  explicit TfrmExtraFunctionEditorMastersSubs(QWidget *parent);

  void SetExtraFunction(TExtraFunction *function) override { FExtraFunction = function; }
  void RefreshFrame(TEFEditorOptions options) override;

  // The button of each role (null for the role without one).
  std::array<QRadioButton *, ROLE_COUNT> FRadios{};

private:
  TExtraFunction *FExtraFunction = nullptr;
};
