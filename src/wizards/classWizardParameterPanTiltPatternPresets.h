#pragma once
// The built-in pan/tilt pattern shapes: thirteen named closed paths in pattern units
// (-10000..10000 around a fixture's base position, y is tilt), one line "name=x@y@x@y..." each. The
// pan/tilt wizard loads one by name for its "Move between patterns" effect, and the random
// settings draw from them. Program constants: nothing in a show changes them.

#include <QString>
#include <QStringList>
#include <vector>

#include "engine/classWizardPosition.h"

class TRandomGenerator;

class TWizardParameterPanTiltPatternPresets {
public:
  TWizardParameterPanTiltPatternPresets();

  int Count() const { return static_cast<int>(FLines.size()); }
  const QStringList &Lines() const { return FLines; }
  QString Names(int index) const;
  // The line of that name, letters a..z without regard to case; -1 when there is none.
  int IndexOfName(const QString &name) const;
  // The points of the line (empty for an index outside the list).
  const std::vector<TXYPos> &Points(int index) const;
  // A name drawn among all lines but the last ("Star" is never drawn).
  QString GetRandomString(TRandomGenerator &random) const;

private:
  QStringList FLines;
  std::vector<std::vector<TXYPos>> FPoints;
};

extern const TWizardParameterPanTiltPatternPresets WizardParameterPanTiltPatternPresets;
