#pragma once
// The interface list as plain text, one interface per line, as the "Manual edit" window shows
// it: writing each entry's line, reading and checking lines, and replacing the list from text.
//
//   C LOCAL_IP DESTINATION_IP LOCAL_DMX_UNIVERSE DESTINATION_ARTNET_UNIVERSE [notes...]
//   K LOCAL_IP DESTINATION_IP LOCAL_DMX_UNIVERSE DESTINATION_ARTNET_UNIVERSE [notes...]
//   N LOCAL_IP LOCAL_DMX_UNIVERSE ARTNET_UNIVERSE [notes...]

#include <QList>
#include <QString>
#include <QStringList>

class TInterfacesInfo;

struct TInterfaceLine {
  bool Valid = false;
  QString InterfaceType;
  int32_t Universe = 0;
  QString BindIP;
  QString Destination;  // empty for a node
  int32_t UniverseArtNet = 0;
  QString Notes;
};

TInterfaceLine ProcessLine(const QString &line);
// One line per entry, in list order.
QString InterfacesToText(const TInterfacesInfo &list);
// The editor's lines (CR LF or LF).
QStringList TextLines(const QString &text);
// True when every line that is not blank is valid (the OK button follows it).
bool Verify(const QString &text);
// Indexes (from 0) of the lines that are not blank and not valid (drawn white on red).
QList<int> InvalidLines(const QString &text);
// Empties the list and adds one entry per valid line. Half speed is not written in the text: an
// output whose line reads back unchanged keeps its own, new and changed lines are at full speed.
void TextToInterfaces(const QString &text, TInterfacesInfo &list);
