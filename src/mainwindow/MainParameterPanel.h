#pragma once
// The controls and the state of the main window's parameter-fader panel (frMainParameters.cpp):
// the panels and scroll bars of the function and description views, the colour chart, the faders
// of the current page and what they were built from. The main window inherits them publicly, so
// they are its members as before.

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

class QScrollBar;
class QTimer;
class QWidget;
class TParameterFader;

struct TMainParameterPanel {
  struct TParameterDescriptionAndLastValue {
    QString name;
    int32_t value = -1;  // the last value read for it, -1 = not set
  };
  struct TParameterGroup {
    int32_t nameIndex = 0;  // into parameterDescription
    int32_t channel = 0;    // absolute output channel 1..24,576
  };
  QWidget *pnlParameters = nullptr;
  QWidget *pnlButtonsParameter = nullptr;
  QWidget *pnlFunctions = nullptr;
  QWidget *pnlF = nullptr;
  QScrollBar *vFunctions = nullptr;
  QWidget *pnlDescriptions = nullptr;
  QWidget *pnlD = nullptr;
  QScrollBar *vDescriptions = nullptr;
  // The colour chart (a child of pnlF that rebuilds keep) and its picture, made once.
  QWidget *imgColor = nullptr;
  QImage imgColorBitmap;
  QTimer *tmrProcess = nullptr;
  std::array<TParameterFader *, 41> parameterFaderByFunction{};
  std::array<TParameterFader *, 41> parameterFaderBySequence{};
  std::vector<TParameterDescriptionAndLastValue> parameterDescription;
  std::vector<TParameterGroup> parameterGroups;
  // The distinct macro names of the selected fixtures.
  QStringList FMacros;
  // The show's preferred order of description texts ("descriptionOrder"; a new show clears it).
  QStringList wParameterDescriptionOrder;
  int32_t parametersPage = 0;
  bool parametersHasMorePages = false;
  int32_t FLastProcessListPage = 0;
  int32_t FLastProcessPageLimit = 9999;
  bool wRefreshing = false;
  bool wCanChange = true;
  int32_t wPositionF = 0;
  int32_t wPositionD = 0;
};
