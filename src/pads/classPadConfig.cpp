/*
 * Copies pad settings between live pads, plain value objects and XML. GetPad takes a snapshot of a
 * pad and SetPad puts one back, while a single attribute table drives both Define and getXML, so
 * reading and writing share names and conversions. The list class does the same for a whole pad
 * list and matches entries to pads by position alone. Channel and device lists travel as comma
 * text: Define filters the channel texts and collects what it refused, and SetPad turns the texts
 * back into lists.
 */
#include "pads/classPadConfig.h"

#include "pads/PadXML.h"
#include "pads/classPads.h"
#include "platform/CommaText.h"
#include "platform/Rtl.h"

#include <variant>

namespace {
// The pieces of a channel list as the integer list reads them: split at every comma, no empty
// piece after a final comma.
template <class F> void forEachChannelPiece(const QString &text, F &&f) {
  // The text "1,,3," yields "1", an empty piece and "3"; an empty text yields nothing.
  qsizetype from = 0;
  while (from < text.size()) {
    qsizetype comma = text.indexOf(u',', from);
    if (comma < 0)
      comma = text.size();
    f(text.mid(from, comma - from));
    // Without a further comma this steps past the end, and after a final comma it lands exactly on
    // the end. Either way the loop stops without handing out an empty last piece.
    from = comma + 1;
  }
}

// Applying never fails: a piece that is not a number (only a configuration built in code can
// still hold one; a read one was checked) is skipped.
void setChannels(TIntList &list, const QString &text) {
  // The list is emptied first, so the text replaces the pad's channels instead of adding to them.
  list.Clear();
  forEachChannelPiece(text, [&](const QString &piece) {
    int32_t channel = 0;
    if (TryStrToInt(piece, channel))
      list.Add(channel);
  });
}

// A read channel list keeps its text when every piece is a number; otherwise the pieces that are
// not are left out, each reported as the scenes' reader refuses a value.
QString checkedChannels(const QString &text, const char *attribute, QList<TBadValue> *problems) {
  // For "1,x,3" the pieces "1" and "3" are kept, "x" is reported and the result is "1,3". Without
  // a problems list the piece is still dropped, only unreported.
  QStringList kept;
  bool dropped = false;
  forEachChannelPiece(text, [&](const QString &piece) {
    int32_t channel = 0;
    if (TryStrToInt(piece, channel)) {
      kept.append(piece);
      return;
    }
    dropped = true;
    if (problems)
      problems->append(TBadValue{piece, vkInteger, QLatin1String(attribute)});
  });
  // Joining again would lose a final comma, so the original text is returned unless something was
  // dropped: "1,2," stays as it is, while "1,x,2," becomes "1,2".
  return dropped ? kept.join(u',') : text;
}
}  // namespace

void TPadConfig::GetPad(TPad &pad) {
  FBuffer = pad.GetBuffer();
  FTrajectory = pad.GetTrajectory();
  FRandom = pad.GetRandom();
  FLoop = pad.GetLoop();
  FEnabled = pad.GetEnabled();
  FInterval = pad.GetInterval();
  FPrecision = pad.GetPrecision();
  FPadKind = pad.GetPadKind();
  // Devices and channels are flattened to text here, so later edits to the pad's lists do not
  // reach this snapshot.
  FSelectedDevices = ListToCommaText(pad.SelectedDevicesList());
  FActivePointsIndex = pad.GetActivePointsIndex();
  FAmplitude = pad.GetAmplitude();
  FBasePoint = pad.GetBasePoint();
  FSelectedChannelsX = pad.SelectedChannelsX.GetCommaText();
  FSelectedChannelsY = pad.SelectedChannelsY.GetCommaText();
  FSelectedChannels = pad.SelectedChannels.GetCommaText();
  FAudio = pad.FAudio;
  FAudio2x = pad.FAudio2x;
  FUseWhiteChannel = pad.GetUseWhiteChannel();
  FUseAmbarChannel = pad.GetUseAmbarChannel();
  FUseUVChannel = pad.GetUseUVChannel();
  FHeight = pad.GetHeight();
  FLens = pad.GetLens();
}

void TPadConfig::SetPad(TPad &pad) const {
  // Every StartUpdate needs its EndUpdate. The handler below closes the bracket before passing the
  // error on, and the normal path closes it after the two audio flags.
  pad.StartUpdate();
  try {
    pad.SetActivePointsIndex(FActivePointsIndex);
    pad.SetBuffer(FBuffer);
    pad.SetTrajectory(FTrajectory);
    pad.SetRandom(FRandom);
    pad.SetLoop(FLoop);
    pad.SetInterval(FInterval);
    pad.SetPrecision(FPrecision);
    pad.SetPadKind(FPadKind);
    pad.SetAmplitude(FAmplitude);
    pad.SetBasePoint(FBasePoint);
    pad.SetSelectedDevicesList(CommaTextToList(FSelectedDevices));
    setChannels(pad.SelectedChannelsX, FSelectedChannelsX);
    setChannels(pad.SelectedChannelsY, FSelectedChannelsY);
    setChannels(pad.SelectedChannels, FSelectedChannels);
  } catch (...) {
    pad.EndUpdate();
    throw;
  }
  pad.FAudio = FAudio;
  pad.FAudio2x = FAudio2x;
  pad.EndUpdate();
  // These settings follow EndUpdate, outside the bracket. The pad is enabled only after its kind,
  // points index, devices and channels are in place.
  pad.SetUseWhiteChannel(FUseWhiteChannel);
  pad.SetUseAmbarChannel(FUseAmbarChannel);
  pad.SetUseUVChannel(FUseUVChannel);
  pad.SetHeight(FHeight);
  pad.SetEnabled(FEnabled);
  pad.SetLens(FLens);
}

// The values bind to the fields in the order the class declares them, so adding or moving a field
// means changing this list too. They differ from the member initialisers: a fresh object has
// interval 0 and base point 0, a reset one 10 and 127.
void TPadConfig::Reset() { *this = TPadConfig{true, false, 10, 0, 0, 0, 0, {}, 127, 128, {}, {}, {}, true,
                                              false, false, false, true, true, true, 10, 0}; }

namespace {
// The stored attributes, in the order they are written and read.
using TPadConfigField = std::variant<bool TPadConfig::*, int32_t TPadConfig::*, uint8_t TPadConfig::*,
                                     QString TPadConfig::*>;
struct TPadConfigAttribute {
  const char *name;
  TPadConfigField field;
};
// One row makes a setting both read and written; a field without a row is not stored. The type of
// the member pointer selects the conversion.
const TPadConfigAttribute PAD_CONFIG_ATTRIBUTES[] = {
    {"Trajectory", &TPadConfig::FTrajectory},
    {"Random", &TPadConfig::FRandom},
    {"Loop", &TPadConfig::FLoop},
    {"Enabled", &TPadConfig::FEnabled},
    {"Interval", &TPadConfig::FInterval},
    {"PadKind", &TPadConfig::FPadKind},
    {"ActivePointsIndex", &TPadConfig::FActivePointsIndex},
    {"Precision", &TPadConfig::FPrecision},
    {"Buffer", &TPadConfig::FBuffer},
    {"SelectedDevices", &TPadConfig::FSelectedDevices},
    {"BasePoint", &TPadConfig::FBasePoint},
    {"Amplitude", &TPadConfig::FAmplitude},
    {"SelectedChannelsX", &TPadConfig::FSelectedChannelsX},
    {"SelectedChannelsY", &TPadConfig::FSelectedChannelsY},
    {"SelectedChannels", &TPadConfig::FSelectedChannels},
    {"Audio", &TPadConfig::FAudio},
    {"Audio2x", &TPadConfig::FAudio2x},
    {"UseWhiteChannel", &TPadConfig::FUseWhiteChannel},
    {"UseAmbarChannel", &TPadConfig::FUseAmbarChannel},
    {"UseUVChannel", &TPadConfig::FUseUVChannel},
    {"Height", &TPadConfig::FHeight},
    {"Lens", &TPadConfig::FLens},
};

// Merges several lambdas into one object with all their call operators, so std::visit picks the
// one that fits the field's type.
template <class... F> struct TOverloaded : F... {
  using F::operator()...;
};
// Lets the braces in Define and getXML deduce the lambda types, which cannot be spelled out.
template <class... F> TOverloaded(F...) -> TOverloaded<F...>;
}  // namespace

void TPadConfig::Define(TXMLNode node) { Define(node, nullptr); }

void TPadConfig::Define(TXMLNode node, QList<TBadValue> *problems) {
  // The reset supplies the fallbacks: each read below passes the field's current value as the
  // default for a missing attribute. An element with another name therefore leaves a complete
  // default configuration.
  Reset();
  if (NodeName(node) != QLatin1String("padConfig"))
    return;
  for (const auto &a : PAD_CONFIG_ATTRIBUTES)
    std::visit(TOverloaded{
                   [&](bool TPadConfig::*f) { this->*f = PadBoolAttr(node, a.name, this->*f); },
                   [&](int32_t TPadConfig::*f) { this->*f = PadIntAttr(node, a.name, this->*f); },
                   // The base point and the amplitude keep the low 8 bits of the number.
                   [&](uint8_t TPadConfig::*f) {
                     // Stored values of 300 and -1 become 44 and 255.
                     this->*f = static_cast<uint8_t>(PadIntAttr(node, a.name, this->*f) & 0xFF);
                   },
                   [&](QString TPadConfig::*f) { this->*f = getAttributeString(node, a.name, this->*f); },
               },
               a.field);
  // The loop above reads the channel lists as plain strings, so they can only be checked once it
  // is done.
  FSelectedChannelsX = checkedChannels(FSelectedChannelsX, "SelectedChannelsX", problems);
  FSelectedChannelsY = checkedChannels(FSelectedChannelsY, "SelectedChannelsY", problems);
  FSelectedChannels = checkedChannels(FSelectedChannels, "SelectedChannels", problems);
}

void TPadConfig::getXML(TXMLNode parent) const {
  TXMLNode n = AddChild(parent, "padConfig");
  for (const auto &a : PAD_CONFIG_ATTRIBUTES)
    std::visit(TOverloaded{
                   [&](bool TPadConfig::*f) { setAttributeBoolLower(n, a.name, this->*f); },
                   [&](int32_t TPadConfig::*f) { setAttributeInteger(n, a.name, this->*f); },
                   [&](uint8_t TPadConfig::*f) { setAttributeInteger(n, a.name, this->*f); },
                   [&](QString TPadConfig::*f) { setAttributeString(n, a.name, this->*f); },
               },
               a.field);
}

void TPadConfig::RenameDevice(const QString &oldName, const QString &newName) {
  // Only the first match is renamed, ignoring case. Without a match the stored text is not rebuilt
  // and keeps its exact form.
  QStringList names = CommaTextToList(FSelectedDevices);
  for (QString &name : names)
    if (SameText(name, oldName)) {
      name = newName;
      FSelectedDevices = ListToCommaText(names);
      return;
    }
}

// ---------------------------------------------------------------------------------------------

void TPadsConfig::GetConfig(TPads &pads) {
  Clear();
  for (int i = 0; i < pads.Count(); ++i) {
    auto c = std::make_unique<TPadConfig>();
    c->GetPad(*pads.Get(i));
    FItems.push_back(std::move(c));
  }
}

namespace {
struct TDefaultKind {
  int32_t kind;
  bool enabled;
};
// Indexed by pad position. The two enabled rows, 8 and 9, fall on the pads that
// TPads::CreateDefaults marks as effects-only.
constexpr TDefaultKind DEFAULT_PAD_KINDS[10] = {
    {pkPanTilt, false}, {pkPanTilt, false},   {pkPanTilt, false}, {pkLEDColor1, false}, {pkLEDColor1, false},
    {pkLEDColor2, false}, {pkPSine, false}, {pkPStep, false},   {pkPSine, true},      {pkPRamp1, true}};
}  // namespace

void TPadsConfig::SetConfig(TPads &pads) const {
  // Reset and all the settings run inside one guarded step. TPads::Reset enters Guarded again, so
  // the guard has to allow nesting.
  pads.Guarded([&] {
    pads.Reset();
    // The shorter side decides: with 3 entries on ten pads, pads 3 to 9 stay as the reset left
    // them, and with 12 entries the last two are ignored.
    for (int i = 0; i < Count() && i < pads.Count(); ++i)
      (*this)[i].SetPad(*pads.Get(i));
    if (Count() == 0 && pads.Count() == 10)
      for (int i = 0; i < 10; ++i) {
        pads.Get(i)->SetPadKind(DEFAULT_PAD_KINDS[i].kind);
        if (DEFAULT_PAD_KINDS[i].enabled)
          pads.Get(i)->SetEnabled(true);
      }
  });
}

void TPadsConfig::Define(TXMLNode node) {
  Clear();
  FReadProblems.clear();
  const TXMLNode config = FindNode(node, "padsConfig");
  // Without a "padsConfig" child the handle is null; pugixml then returns a null first child and
  // the loop does not run.
  for (TXMLNode child = config.first_child(); child; child = child.next_sibling()) {
    // Comments and text between the elements must not count, because an entry's position decides
    // which pad it is applied to.
    if (child.type() != pugi::node_element)
      continue;
    auto c = std::make_unique<TPadConfig>();
    QList<TBadValue> problems;
    c->Define(child, &problems);
    // The entry is not in the list yet, so Count() + 1 is its one-based number: problems in the
    // first element are reported under 1.
    for (const TBadValue &problem : problems)
      FReadProblems.append(TLeftOutValue{QStringLiteral("padsConfig"), Count() + 1, problem});
    FItems.push_back(std::move(c));
  }
}

void TPadsConfig::getXML(TXMLNode node) const {
  TXMLNode config = AddChild(node, "padsConfig");
  for (const auto &c : FItems)
    c->getXML(config);
}

void TPadsConfig::RenameDevice(const QString &oldName, const QString &newName) {
  for (const auto &c : FItems)
    c->RenameDevice(oldName, newName);
}
