#pragma once
// Conversion between an output buffer (by absolute channel) and a device key/value list (by
// fixture name and channel role), through the show's device list.

class TProcessOutput;
class TDevices;
class TDeviceKeyValueList;

// Clears the list, then stores every channel of every patched fixture (levels of -1 included).
void SetDeviceKeyValueList(const TProcessOutput &source, const TDevices &devices, TDeviceKeyValueList &list);
// Writes the list's levels into the channels each named fixture occupies now; entries of
// fixtures not in the show, and keys outside the fixture, are skipped.
void GetDeviceKeyValueList(TProcessOutput &target, const TDevices &devices, const TDeviceKeyValueList *list);
