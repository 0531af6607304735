/*
 * Walks the system's interface addresses once, so the list is a snapshot that later network
 * changes do not update.
 */
#include "platform/USock.h"

#include "platform/classUDPFactory.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

void FillListWithNetworkAdapters(QStringList &list, bool addAny) {
  list.clear();
  if (addAny)
    list << QStringLiteral("0.0.0.0");
  ifaddrs *all = nullptr;
  if (::getifaddrs(&all) != 0)
    return;
  for (ifaddrs *i = all; i; i = i->ifa_next) {
    // An entry without an address has a null ifa_addr, so this test must come before the family is
    // read.
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET)
      continue;
    if ((i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP))
      continue;
    const auto *sa = reinterpret_cast<const sockaddr_in *>(i->ifa_addr);
    const QString text = IPv4ToText(ntohl(sa->sin_addr.s_addr));
    if (!list.contains(text))
      list << text;
  }
  ::freeifaddrs(all);
}
