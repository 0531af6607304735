#pragma once
// The runtime interfaces of an interface list, entry by entry (null for an entry not connected):
// which of them a command kept running and which it connected anew.

#include <vector>

#include "interfaces/InterfacesInfo.h"

inline std::vector<const TInterfaceBase *> DeskRuntimeInterfaces(const TInterfacesInfo &list) {
  std::vector<const TInterfaceBase *> runtime;
  for (int i = 0; i < list.Count(); ++i)
    runtime.push_back(list[i].ExternalInterface.get());
  return runtime;
}
