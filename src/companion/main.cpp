// Tonwell: captures audio, shows 16 band meters and broadcasts the band levels every 25 ms.
//   tonwell                                   the sound devices, to 255.255.255.255
//   tonwell --input-file tone.wav --destination 127.0.0.1
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>

#include "companion/AudioDeviceSource.h"
#include "companion/FrmMain.h"
#include "companion/WavFileSource.h"

using namespace tonwell;

namespace {

// Returns the exit status, so main can report and end in one statement.
int Fail(const QString &text) {
  std::fprintf(stderr, "tonwell: %s\n", qPrintable(text));
  return 1;
}

}  // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tonwell"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Broadcasts 16 audio band levels every 25 ms."));
  parser.addHelpOption();
  const QCommandLineOption inputFile(
      QStringLiteral("input-file"),
      QStringLiteral("Play a WAV file (16-bit PCM or 32-bit float), looping, instead of capturing a device. "
                     "The stored device choice is then left alone."),
      QStringLiteral("file"));
  const QCommandLineOption destination(QStringLiteral("destination"),
                                       QStringLiteral("Send the band packets to this IPv4 address."),
                                       QStringLiteral("address"), QStringLiteral("255.255.255.255"));
  parser.addOption(inputFile);
  parser.addOption(destination);
  // process() ends the program itself for --help and for unknown options, so the code below sees a
  // command line that parsed.
  parser.process(app);

  TMainOptions options;
  // setAddress also accepts IPv6 text such as ::1, hence the second test; both failures end the
  // program before a file is read or a window opens.
  if (!options.destination.setAddress(parser.value(destination)) ||
      options.destination.protocol() != QAbstractSocket::IPv4Protocol)
    return Fail(QStringLiteral("not an IPv4 address: %1").arg(parser.value(destination)));

  if (parser.isSet(inputFile)) {
    const QString path = parser.value(inputFile);
    auto data = std::make_shared<TWavData>();
    QString error;
    // Loaded before the window exists, so a bad file ends the program with its path and the
    // reason.
    if (!ReadWav(path, *data, error))
      return Fail(QStringLiteral("%1: %2").arg(path, error));
    // The samples are complete before they are shared: from here they are reached through a
    // pointer to const.
    options.devices = std::make_unique<TWavFileDevices>(QFileInfo(path).fileName(), std::move(data));
  } else {
    options.devices = std::make_unique<TAudioDevices>();
    options.settingsPath = TTonwellSettings::DefaultPath();
  }
  options.socket = std::make_unique<TUdpBandSocket>();

  // The options own the devices and the socket and can only be moved. The window is declared after
  // app, so it is destroyed while app still exists.
  TMain window(std::move(options));
  window.show();
  return app.exec();
}
