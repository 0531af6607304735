#pragma once
// The local IPv4 addresses offered as bind addresses.

#include <QStringList>

// Empties the list; with addAny, adds "0.0.0.0" first; then every IPv4 address of an adapter that
// is up, in the order the system reports them. Loopback and IPv6 addresses are left out.
void FillListWithNetworkAdapters(QStringList &list, bool addAny);
