#pragma once
// A temporary program folder for start-up and shutdown tests: the configuration, shows and the
// template are written by the test; the files say only what the test needs.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

inline bool WriteTextFile(const QString &fileName, const QString &text) {
  QDir().mkpath(QFileInfo(fileName).absolutePath());
  QFile f(fileName);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  f.write(text.toUtf8());
  return true;
}

inline QString ReadTextFile(const QString &fileName) {
  QFile f(fileName);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A configuration that asks nothing at start or at a new show and opens no remote endpoint; `extra` goes into
// the root element's attributes, `children` inside it.
inline QString QuietConfig(const QString &extra = {}, const QString &children = {}) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<config language=\"en\" showhint=\"false\" showhintwarning=\"false\" "
             "tonwellserveractive=\"false\" webremoteserveractive=\"false\" os2lserveractive=\"false\" "
             "tcpudpserveractive=\"false\" cirrovaclientactive=\"false\" showmodelwindowonnewshow=\"false\" "
             "%1>%2</config>\n")
      .arg(extra, children);
}

// One Art-Net output sending universe 0 from `bindIP` to `destination` on every tick.
inline QString LoopbackInterfaces(const QString &bindIP, const QString &destination) {
  return QStringLiteral("<interfaces simple=\"False\" simpleIP=\"\">"
                        "<interface port=\"%1\" destination=\"%2\" interfacetype=\"Art-Net Controller (OUTPUT)\" "
                        "universe=\"0\" universeartnet=\"0\" halfspeed=\"False\" notes=\"test\"/></interfaces>")
      .arg(bindIP, destination);
}

// A show with one dimmer on channel 1 whose default level is `level` (set by hand: the show's
// automatic default table is off).
inline QString DimmerShow(int level, const QString &activeLocation = QStringLiteral("FromShow")) {
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<vandrel version=\"X6.1\" activeLocation=\"%2\" autodefaultchannelvalues=\"False\">\n"
             "  <defaultchannelvalues><values>"
             "<item deviceName=\"Dim_1\" paramId=\"-1\" active=\"1\" value=\"%1\"/></values></defaultchannelvalues>\n"
             "  <devices><device name=\"Dim_1\" StartChannel=\"1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
             "DimmerChannel=\"1\"/></devices>\n"
             "</vandrel>\n")
      .arg(level)
      .arg(activeLocation);
}

// The template of new shows, recognisable by its location name.
inline QString TemplateShow() {
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<vandrel version=\"X6.1\" activeLocation=\"FromTemplate\"><states/></vandrel>\n");
}

// Whether a configuration stores a window place far off every screen (a top or left below
// -1000, such as the main window's place while it is being created).
inline bool StoresOffScreenPlace(const QString &config) {
  static const QRegularExpression place(QStringLiteral("(top|left)=\"(-?\\d+)\""));
  for (auto it = place.globalMatch(config); it.hasNext();)
    if (it.next().captured(2).toInt() < -1000)
      return true;
  return false;
}
