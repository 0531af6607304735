#pragma once
// "Parameter colors": the colour of each of the eight channel categories, which the channel
// lists paint their rows with. A click on a swatch opens the colour dialog; the chosen colour
// applies at once, pure magenta ($FF00FF) being stored as $FF01FF. "Reset all" restores the
// built-in colours.

#include "platform/WinColor.h"
#include "ui/sBitBtn.h"

#include <QDialog>
#include <array>

class QFrame;
class TsLabel;

inline constexpr int PARAMETER_COLOR_ROWS = 8;
// Magenta, and what a chosen magenta is stored as.
inline constexpr TColor PARAMETER_COLOR_MAGENTA = 0xFF00FF;
inline constexpr TColor PARAMETER_COLOR_MAGENTA_STORED = 0xFF01FF;

class TfrmShowSetUpParameterColors : public QDialog {
  Q_OBJECT
public:
  explicit TfrmShowSetUpParameterColors(QWidget *parent = nullptr);

  // A swatch released: its category's colour chosen anew.
  void ChooseCategoryColor(int category);
  void btResetClick();
  // The swatches painted from the categories' colours.
  void RefreshSwatches();

  std::array<QFrame *, PARAMETER_COLOR_ROWS> shpColors{};
  std::array<TsLabel *, PARAMETER_COLOR_ROWS> lbNames{};
  TsBitBtn *btReset, *btOk;
};
