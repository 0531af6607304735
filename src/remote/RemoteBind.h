#pragma once
// What the remote endpoints share about their local address setting: "0.0.0.0" (or an empty
// text) means every adapter, so no explicit binding is made; anything else must be a dotted IPv4
// address of this computer. The text an endpoint records after opening is the address itself,
// "0.0.0.0" when it listens on every adapter, or REMOTE_BIND_ERROR when it could not open.

#include <QHostAddress>
#include <QString>

inline const QString REMOTE_ANY_ADDRESS = QStringLiteral("0.0.0.0");
inline const QString REMOTE_BIND_ERROR = QStringLiteral("ERROR");

// True for "0.0.0.0" and for an empty setting.
bool BindsAllAdapters(const QString &localIP);

// The address to listen on for a local address setting: AnyIPv4 for all adapters, the parsed
// address otherwise; false (and a null address) when the text is not a dotted IPv4 address.
bool RemoteListenAddress(const QString &localIP, QHostAddress &address);
