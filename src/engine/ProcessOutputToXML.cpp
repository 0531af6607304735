/*
 * Converts between an output buffer and XML through a temporary fixture-keyed list: saving fills
 * it from the buffer before writing, loading parses it before applying levels.
 */
#include "engine/ProcessOutputToXML.h"

#include "model/classProcessOutput.h"
#include "model/SetGetDMXArrays.h"
#include "model/classDeviceKeyValueList.h"

void ProcessOutputgetXML(TXMLNode node, const TProcessOutput &po, const TDevices &devices, int32_t defaultValue) {
  TDeviceKeyValueList list;
  SetDeviceKeyValueList(po, devices, list);
  list.getXML(node, defaultValue);
}

void ProcessOutputDefine(TXMLNode node, TProcessOutput &po, const TDevices &devices) {
  TDeviceKeyValueList list;
  list.Define(node);
  GetDeviceKeyValueList(po, devices, &list);
}
