#pragma once
// Channel levels stored by fixture name and channel role instead of by DMX address, so that
// they follow a fixture that is patched elsewhere. The key of an entry is a channel type 0..40
// (the fixture's channel of that type) or -p (the fixture's p-th channel, p = 1..64).

#include "model/XMLUtil.h"
#include "model/classIntList.h"

#include <QString>
#include <QStringList>

class TDeviceKeyValueList {
public:
  TIntList VerifyList;
  QStringList DeviceNameList;
  TIntList ParamIdList;
  TIntList ActiveList;
  TIntList ValueList;
  TIntList ValueFineList;

  int AddValue(const QString &deviceName, int32_t paramId, bool active, int32_t value);
  int AddValueWithFine(const QString &deviceName, int32_t paramId, bool active, int32_t value, int32_t valueFine);
  // First entry with exactly this name (case counts) and key, or -1.
  int Find(const QString &deviceName, int32_t paramId) const;
  int GetCount() const { return DeviceNameList.size(); }

  // Out of range: empty text, 0, false, -1, -1.
  QString GetDeviceName(int i) const;
  int32_t GetParamId(int i) const;
  bool GetActive(int i) const;
  int32_t GetValue(int i) const;
  int32_t GetValueFine(int i) const;
  QString GetValueAsString(int i) const;
  QString GetValueFineAsString(int i) const;

  void SetActive(const QString &deviceName, int32_t paramId, bool active);
  void SetValue(const QString &deviceName, int32_t paramId, int32_t value);
  void SetValueFine(const QString &deviceName, int32_t paramId, int32_t valueFine);
  void RenameDevice(const QString &oldName, const QString &newName);
  void Delete(int i);
  void Clear();

  // Verify pass: entries not verified between StartVerify and EndVerify are removed, as are
  // entries left at -1.
  void StartVerify();
  void Verify(const QString &deviceName, int32_t paramId);
  void EndVerify();

  void Duplicate(TDeviceKeyValueList &target) const;
  void Assign(const TDeviceKeyValueList &source);
  // All inactive when any entry is active, else all active.
  void ToggleActive();
  void SetUseFine(bool flag) { FUseFine = flag; }
  bool GetUseFine() const { return FUseFine; }

  // Adds a "values" child holding one "item" per entry whose value is not defaultValue.
  void getXML(TXMLNode node, int32_t defaultValue) const;
  // Clear, then reads the "values" child. A missing "active" or "value" attribute throws
  // EConvertError.
  void Define(TXMLNode node);

  // The key of an older file's "paramName" text: a number, a three-letter type code, or a
  // code followed by the channel number (DIM012 gives -12); 0 otherwise.
  static int32_t ParamIdFromName(const QString &s);

private:
  bool valid(int i) const { return i >= 0 && i < GetCount(); }
  bool FUseFine = false;
};
