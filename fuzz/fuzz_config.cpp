// libFuzzer target: a "config_show.xml" as the desk reads it when it starts: the file loaded (one
// that does not read is set aside and reported), every setting of the table read in its groups,
// the interface list read as the desk sets up its interfaces (the default set-up when it does not
// read), then the whole saved as the desk saves it at the end and read once more.
// Aborts when a refused file is not reported or not kept byte for byte beside the name, when a
// file that loaded is reported, when the save fails or writes a file that is not read back whole,
// or when a setting or the interface list comes back other than it was read.
// The window places ("Form_" elements) are read by the windows themselves and stay out.
#include "engine/ConfigFile.h"
#include "fuzz_support.h"
#include "interfaces/InterfacesInfo.h"
#include "platform/MessageHooks.h"

#include <cstdio>
#include <vector>

namespace {

std::vector<TConfigValue> values(const TConfigFile &config) {
  std::vector<TConfigValue> out;
  for (const TConfigAttribute &row : config.Attributes())
    out.push_back(ConfigTargetValue(row.target));
  return out;
}

// The desk's reading of its interfaces: the stored list, else the default set-up.
void readInterfaces(TInterfacesInfo &list) {
  if (const TXMLNode stored = FindConfigInterfacesNode()) {
    try {
      list.Define(stored);
      return;
    } catch (const std::exception &) {
    }
  }
  list.SetSimpleMode(true);
  list.SetSimpleIP(QStringLiteral("0.0.0.0"));
}

struct TFixture {
  QString Folder = FuzzFolder("fuzz_config");
  QString FileName = Folder + QStringLiteral("/config_show.xml");
  TFuzzNoSockets Sockets;
  // Every setting as a fresh start has it: the settings the table keeps when a file lacks them
  // start each input from these, so that an input reads the same whatever ran before it.
  std::vector<TConfigValue> Start;
};

TFixture *fixture = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  FuzzGuiApplication("fuzz_config");
  fixture = new TFixture;
  const TConfigFile fresh;
  fixture->Start = values(fresh);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > (1u << 16))
    return 0;
  TFixture &f = *fixture;
  FuzzEmptyFolder(f.Folder);
  FuzzWriteFile(f.FileName, data, size);

  TScopedMessageCapture messages;
  TConfigFile config;
  for (size_t i = 0; i < f.Start.size(); ++i)
    SetConfigTargetValue(config.Attributes()[i].target, f.Start[i]);
  config.Load(f.FileName);
  if (!config.BrokenFileKeptAs().isEmpty()) {
    // Refused: said so, and the file kept as it was, under a name of its own.
    FuzzCheck(messages.errors.size() == 1);
    QFile kept(config.BrokenFileKeptAs());
    FuzzCheck(kept.open(QIODevice::ReadOnly));
    FuzzCheck(kept.readAll() == QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    FuzzCheck(!QFile::exists(f.FileName));
  } else {
    FuzzCheck(messages.errors.isEmpty());
  }
  const TConfigReadContext context{1024, 700};
  config.ReadAll(context);
  const std::vector<TConfigValue> read = values(config);
  TInterfacesInfo interfaces(f.Sockets);
  readInterfaces(interfaces);

  config.SaveHooks.interfaces = [&interfaces](TXMLNode node) { interfaces.getXML(node); };
  FuzzCheck(config.Save());
  FuzzCheck(messages.errors.isEmpty() || !config.BrokenFileKeptAs().isEmpty());

  // What the save wrote reads back whole: no setting and no interface other than before.
  messages.errors.clear();
  TConfigFile again;
  again.Load(f.FileName);
  FuzzCheck(again.BrokenFileKeptAs().isEmpty() && messages.errors.isEmpty());
  again.ReadAll(context);
  const std::vector<TConfigValue> reread = values(again);
  for (size_t i = 0; i < read.size(); ++i)
    if (!(reread[i] == read[i])) {
      std::fprintf(stderr, "config: \"%s\" reads back otherwise after the save\n", config.Attributes()[i].name);
      std::abort();
    }
  TInterfacesInfo interfacesAgain(f.Sockets);
  FuzzCheck(FindConfigInterfacesNode());
  interfacesAgain.Define(FindConfigInterfacesNode());
  FuzzCheck(interfacesAgain.EqualAsInterfaceInfo(interfaces) && interfacesAgain.SimpleMode() == interfaces.SimpleMode() &&
            interfacesAgain.SimpleIP() == interfaces.SimpleIP());
  return 0;
}
