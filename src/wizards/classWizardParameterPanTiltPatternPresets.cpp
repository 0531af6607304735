/*
 * Turns a fixed table of named movement shapes into pan/tilt points that can be looked up by index
 * or name. The constructor parses each table line once into two parallel lists, the text and its
 * points, so later lookups of points need no string work. A name leads to its points through
 * IndexOfName and then Points, and an unknown name or index ends in an empty result instead of an
 * error.
 */
#include "wizards/classWizardParameterPanTiltPatternPresets.h"

#include "platform/Random.h"
#include "platform/Rtl.h"

namespace {
// Each entry is a name, "=", then x and y numbers alternating with "@" between them. Adjacent
// literals join into one string, so a piece that breaks inside a shape must keep its trailing "@",
// or two numbers would run together.
const char *const SHAPES[] = {
    "Double cross=0@10000@-2000@8000@-2000@2000@-8000@2000@-10000@0@-8000@-2000@-2000@-2000@-2000@-8000@0@-10000@"
    "2000@-8000@2000@-2000@8000@-2000@10000@0@8000@2000@2000@2000@2000@8000",
    "Circle=0@10000@-3500@9000@-7000@7000@-9000@3500@-10000@0@-9000@-3500@-7000@-7000@-3500@-9000@0@-10000@3500@"
    "-9000@7000@-7000@9000@-3500@10000@0@9000@3500@7000@7000@3500@9000",
    "Triangle=0@10000@-10000@-10000@0@-10000@10000@-10000@0@10000@-10000@-10000@0@-10000@10000@-10000@0@10000@-10000@"
    "-10000@0@-10000@10000@-10000@0@10000@-10000@-10000@0@-10000@10000@-10000",
    "Octagon=3500@10000@-3500@10000@-10000@3500@-10000@-3500@-3500@-10000@3500@-10000@10000@-3500@10000@3500@3500@"
    "10000@-3500@10000@-10000@3500@-10000@-3500@-3500@-10000@3500@-10000@10000@-3500@10000@3500",
    "Minus=0@2500@-3333@2500@-6666@2500@-10000@2500@-10000@0@-10000@-2500@-6666@-2500@-3333@-2500@0@-2500@3333@"
    "-2500@6666@-2500@10000@-2500@10000@0@10000@2500@6666@2500@3333@2500",
    "Square=-10000@10000@-10000@5000@-10000@0@-10000@-5000@-10000@-10000@-5000@-10000@0@-10000@5000@-10000@10000@"
    "-10000@10000@-5000@10000@0@10000@5000@10000@10000@5000@10000@0@10000@-5000@10000",
    "Plus=0@10000@-2500@10000@-2500@2500@-10000@2500@-10000@0@-10000@-2500@-2500@-2500@-2500@-10000@0@-10000@2500@"
    "-10000@2500@-2500@10000@-2500@10000@0@10000@2500@2500@2500@2500@10000",
    "Cross bar=-10000@10000@10000@7125@-10000@4275@10000@1425@-10000@-1425@10000@-4275@-10000@-7125@10000@-10000@"
    "-10000@-10000@10000@-7125@-10000@-4275@10000@-1425@-10000@1425@10000@4275@-10000@7125@10000@10000",
    "Wave=-10000@-10000@0@-10000@10000@-10000@10000@10000@8125@-5000@6666@10000@5000@-5000@3333@10000@1750@-5000@0@"
    "10000@-1750@-5000@-3333@10000@-5000@-5000@-6666@10000@-8125@-5000@-10000@10000",
    "Double diamond=-5000@10000@-10000@0@-5000@-10000@5000@-10000@10000@0@5000@10000@-5000@10000@-10000@0@-5000@"
    "-10000@0@0@5000@-10000@10000@0@5000@10000@0@0",
    "Diamond=-10000@0@0@-10000@10000@0@0@10000@-10000@0@0@-10000@10000@0@0@10000@-10000@0@0@-10000@10000@0@0@10000@"
    "-10000@0@0@-10000@10000@0@0@10000",
    "Hexagon=0@10000@-3333@10000@-6667@6667@-10000@3333@-10000@0@-9974@-3310@-6667@-6667@-3333@-10000@0@-10000@3333@"
    "-10000@6667@-6667@10000@-3333@10000@0@10000@3333@6667@6667@3333@10000",
    "Star=0@10000@-1200@4800@-2000@2000@-10000@0@-2500@-1500@-5500@-5000@-10000@-10000@-3500@-6000@0@-4000@3500@"
    "-6000@10000@-10000@5500@-5000@2500@-1500@10000@0@2000@2000@1200@4800",
};
}  // namespace

// The table holds plain character pointers, set before any constructor runs, so this global can
// read it while it is being built.
const TWizardParameterPanTiltPatternPresets WizardParameterPanTiltPatternPresets;

TWizardParameterPanTiltPatternPresets::TWizardParameterPanTiltPatternPresets() {
  for (const char *shape : SHAPES) {
    const QString line = QString::fromLatin1(shape);
    FLines.append(line);
    // "Diamond=-10000@0@0@-10000@..." splits into -10000, 0, 0, -10000, giving the points (-10000,
    // 0) and (0, -10000).
    const QStringList numbers = line.mid(line.indexOf(u'=') + 1).split(u'@');
    std::vector<TXYPos> points;
    // The bound i + 1 drops a last x that has no y.
    for (qsizetype i = 0; i + 1 < numbers.size(); i += 2)
      points.push_back({numbers[i].toInt(), numbers[i + 1].toInt()});
    // One push per shape keeps FPoints at the same index as FLines.
    FPoints.push_back(std::move(points));
  }
}

QString TWizardParameterPanTiltPatternPresets::Names(int index) const {
  if (index < 0 || index >= Count())
    return QString();
  const QString &line = FLines[index];
  return line.left(line.indexOf(u'='));
}

// Returns the first match, or -1, which Points answers with an empty list.
int TWizardParameterPanTiltPatternPresets::IndexOfName(const QString &name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameTextAZ(Names(i), name))
      return i;
  return -1;
}

const std::vector<TXYPos> &TWizardParameterPanTiltPatternPresets::Points(int index) const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::vector<TXYPos> none;
  return index < 0 || index >= Count() ? none : FPoints[static_cast<size_t>(index)];
}

QString TWizardParameterPanTiltPatternPresets::GetRandomString(TRandomGenerator &random) const {
  return Names(random.Random(Count() - 1));
}
