#pragma once
// Stand-ins for the long-lived objects of subsystems that are not built yet (scenes, pads,
// wizards, LED engine, MIDI, free-form panels, windows, ...). The main window creates and frees
// each one at the place its real object takes, so that replacing a stand-in by the real object
// keeps the order of creation and shutdown. A stand-in does nothing but note its creation and
// its release in the lifecycle log.

#include <QString>
#include <QStringList>


class TStandIn {
public:
  TStandIn(const char *name, QStringList *log) : FName(QLatin1String(name)), FLog(log) {
    if (FLog)
      FLog->append(QStringLiteral("create ") + FName);
  }
  ~TStandIn() {
    if (FLog)
      FLog->append(QStringLiteral("free ") + FName);
  }
  TStandIn(const TStandIn &) = delete;
  TStandIn &operator=(const TStandIn &) = delete;
  const QString &Name() const { return FName; }

private:
  QString FName;
  QStringList *FLog;
};
