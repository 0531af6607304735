#pragma once
// The LED panels whose columns or rows, as a show file gives them, pass the show's LED image area.
// Reading such a fixture resets the side that does not fit to 1 (a panel must lie inside the
// area). While a recorder lives on the reading thread, every panel so reset is noted in it, so
// that opening a show can tell the operator what it read smaller than it was written.

#include <QString>
#include <cstdint>
#include <vector>

struct TLedPanelCut {
  QString Name;
  int32_t WrittenCols = 0, WrittenRows = 0;
  int32_t ReadCols = 0, ReadRows = 0;
};

class TLedPanelCutRecorder {
public:
  TLedPanelCutRecorder();
  ~TLedPanelCutRecorder();
  TLedPanelCutRecorder(const TLedPanelCutRecorder &) = delete;
  TLedPanelCutRecorder &operator=(const TLedPanelCutRecorder &) = delete;

  std::vector<TLedPanelCut> Cuts;

  // The innermost recorder of the calling thread; null when none lives.
  static TLedPanelCutRecorder *Current();

private:
  TLedPanelCutRecorder *FOuter;
};
