#pragma once
// Fakes of the fixture selector, pads, edited wizard and device-sequence editor, recording
// what the main window asks of them in one shared log.

#include "mainwindow/frMainTexts.h"
#include "model/classDevice.h"

#include <QStringList>
#include <algorithm>

// Fakes given the same log append to one list, so the order of calls across them can be checked.
// They keep a reference, so the log must outlive them.
struct TCallLog {
  QStringList calls;
  void add(const QString &s) { calls << s; }
};

class TFakeSelector : public IFixtureSelector {
public:
  explicit TFakeSelector(TCallLog &log) : FLog(log) {}
  // The fixtures the selector shows.
  std::vector<TDevice *> Known;
  // Kept in the order of selection; a test may fill it directly, which leaves no log entry.
  TDeviceRefList Selected;

  TDeviceRefList SelectedDevices() const override { return Selected; }
  int SelectedCount() const override { return int(Selected.size()); }
  void ClearSelection() override {
    Selected.clear();
    FLog.add("ClearSelection");
  }
  // Compares names without regard to case and writes nothing to the log. An already selected
  // fixture still gives true but is not added twice: "A" then "a" leaves one entry. An unknown
  // name gives false and changes nothing.
  bool Select(const QString &name) override {
    for (TDevice *d : Known)
      if (d->DeviceName.compare(name, Qt::CaseInsensitive) == 0) {
        if (std::find(Selected.begin(), Selected.end(), d) == Selected.end())
          Selected.push_back(d);
        return true;
      }
    return false;
  }
  void SetShowDevice0(bool show) override { FLog.add(show ? "SetShowDevice0(1)" : "SetShowDevice0(0)"); }
  void UpdateGrid() override { FLog.add("UpdateGrid"); }
  void Repaint() override { FLog.add("Repaint"); }
  QStringList SelectedNames() const {
    QStringList r;
    for (const TDevice *d : Selected)
      r << d->DeviceName;
    return r;
  }

private:
  TCallLog &FLog;
};

class TFakePads : public IPadSelection {
public:
  explicit TFakePads(TCallLog &log) : FLog(log) {}
  bool Editing = false;
  bool Active = true;
  bool Enabled = false;
  bool PanTilt = true;
  // These hold the last position set and keep their starting values until a setter runs.
  int X = 1000, Y = 2000;

  bool EditingMode() const override { return Editing; }
  void SetEditingDevices(const QString &t) override { FLog.add("PadsEditing(" + t + ")"); }
  void SetActivePadDevices(const QString &t) override { FLog.add("PadDevices(" + t + ")"); }
  bool HasActivePad() const override { return Active; }
  bool ActivePadEnabled() const override { return Enabled; }
  bool ActivePadIsPanTilt() const override { return PanTilt; }
  void SetActivePadX(int x) override { X = x; }
  void SetActivePadY(int y) override { Y = y; }
  void RepaintPadView() override { FLog.add("RepaintPadView"); }

private:
  TCallLog &FLog;
};

class TFakeWizard : public IEditDMXWizardSelection {
public:
  explicit TFakeWizard(TCallLog &log) : FLog(log) {}
  void ApplyDeviceSelection(const QString &t) override { FLog.add("WizardApply(" + t + ")"); }
  // The flag is part of the entry, for example "WizardGroup(G,add)".
  void SelectGroup(const QString &g, bool replace) override {
    FLog.add("WizardGroup(" + g + (replace ? ",replace)" : ",add)"));
  }

private:
  TCallLog &FLog;
};

class TFakeSequenceEditor : public IDeviceSequenceEditor {
public:
  explicit TFakeSequenceEditor(TCallLog &log) : FLog(log) {}
  // Only reported through IsClosed; AddDevices logs its call even when this is true.
  bool Closed = false;
  bool IsClosed() const override { return Closed; }
  // Names keep the order of the list, as in "SequenceAdd(A,B)"; an empty list logs
  // "SequenceAdd()".
  void AddDevices(const TDeviceRefList &devices) override {
    QStringList names;
    for (const TDevice *d : devices)
      names << d->DeviceName;
    FLog.add("SequenceAdd(" + names.join(',') + ")");
  }

private:
  TCallLog &FLog;
};
