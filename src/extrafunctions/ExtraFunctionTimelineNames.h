#pragma once
// The show's timelines and timeline lists by name, as the timeline kind's editor frame offers
// them. The timeline player implements it: the extra functions sit below the timelines and know
// them only through this. User-interface thread.

#include <QStringList>

class ITimelineNames {
public:
  virtual ~ITimelineNames() = default;
  // Fills both lists in the show's order, unfiltered.
  virtual void FillTimelineNames(QStringList &timelines, QStringList &lists) const = 0;
};
