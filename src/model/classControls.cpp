/*
 * Holds the named DMX values of a channel, the show-wide parameter lists per channel family, and
 * macros made of channel/value items, and reads and writes them as XML. Define on a value list
 * looks up each name in the family list it is given, shares that entry's picture or adds a new
 * entry, then stores the value through AddParameterValue. Writing goes the other way: getXML takes
 * the picture from the family entry, not from the value. The family lists are shared program
 * state, reached by family or by channel type. The containers own their elements through
 * unique_ptr, so the pointers handed out last until the element is removed or its list is cleared.
 */
#include "model/classControls.h"

#include "model/DMXColors.h"
#include "platform/Rtl.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {
// Keeps the lowest eight bits instead of clamping: 300 becomes 44 and -1 becomes 255.
inline uint8_t low8(int32_t v) { return static_cast<uint8_t>(v & 0xFF); }

// Pictures are stored row by row, 32 characters to a row, so (3, 19) is index 19 * 32 + 3 = 611.
// The text must be long enough for that index.
inline QChar pictureKey(const QString &image, int x, int y) { return image.at(y * 32 + x); }
} // namespace

// Brings any picture text to VANDREL_IMAGE_LENGTH characters: "C" becomes all 'C', a text of full
// length is returned as it is, and any other length, empty included, becomes all 'A'. Callers may
// therefore index the result without checking its length.
QString ExpandParameterImage(const QString &image) {
  // A picture of one colour is the rule in a show (a value without a picture is all 'A'):
  // every value of one colour shares one text instead of holding its own kilobytes.
  if (image.length() == 1 || image.length() != VANDREL_IMAGE_LENGTH) {
    const QChar key = image.length() == 1 ? image.at(0) : QLatin1Char('A');
    if (key.unicode() >= 128)
      return QString(VANDREL_IMAGE_LENGTH, key);
    // One slot per ASCII key and per thread, so no lock is needed. A slot is filled on first use,
    // and later calls return a QString that shares its data.
    thread_local std::array<QString, 128> plain;
    QString &shared = plain[key.unicode()];
    if (shared.isEmpty())
      shared = QString(VANDREL_IMAGE_LENGTH, key);
    return shared;
  }
  return image;
}

// ---------------------------------------------------------------------------------------------
// Family lists

namespace {
struct TFamilyLists {
  std::array<TDeviceParameterList, CHANNEL_FAMILY_COUNT> params;
  std::array<TDeviceParameterImageList, CHANNEL_FAMILY_COUNT> images;
};
// The lists are built on the first call, so they exist even when another static initialiser asks
// for them, as the references further down do.
TFamilyLists &familyLists() {
  static TFamilyLists lists;
  return lists;
}
inline bool validFamily(int family) { return family >= 0 && family < CHANNEL_FAMILY_COUNT; }
} // namespace

TDeviceParameterList *GlobalChannelParam(int family) {
  return validFamily(family) ? &familyLists().params[static_cast<size_t>(family)] : nullptr;
}

TDeviceParameterImageList *GlobalChannelimg(int family) {
  return validFamily(family) ? &familyLists().images[static_cast<size_t>(family)] : nullptr;
}

// Goes from channel type to family to list, so channel types of one family share the same list.
// LAST_CHANNEL itself is a valid type; anything outside the range gives null.
TDeviceParameterList *ChannelTypeParam(int channelType) {
  if (channelType < 0 || channelType > LAST_CHANNEL)
    return nullptr;
  return GlobalChannelParam(GlobalChannelDefinition[static_cast<size_t>(channelType)].Family);
}

TDeviceParameterImageList *ChannelTypeImageList(int channelType) {
  if (channelType < 0 || channelType > LAST_CHANNEL)
    return nullptr;
  return GlobalChannelimg(GlobalChannelDefinition[static_cast<size_t>(channelType)].Family);
}

// Empties the lists but keeps the list objects, so the GlobalChannelParam... references stay
// valid. Pointers to single parameters taken earlier do not.
void GlobalChannelParamClear() {
  for (auto &l : familyLists().params)
    l.Clear();
  for (auto &l : familyLists().images)
    l.Clear();
}

// These references are bound during static initialisation and dereference the result at once, so
// each family constant used here must lie within 0..CHANNEL_FAMILY_COUNT - 1.
TDeviceParameterList &GlobalChannelParamColor = *GlobalChannelParam(cfColor);
TDeviceParameterList &GlobalChannelParamGobo = *GlobalChannelParam(cfGobo);
TDeviceParameterList &GlobalChannelParamPrisma = *GlobalChannelParam(cfPrisma);
TDeviceParameterList &GlobalChannelParamSpecial = *GlobalChannelParam(cfSpecial);
TDeviceParameterList &GlobalChannelParamStrobe = *GlobalChannelParam(cfStrobe);
TDeviceParameterList &GlobalChannelParamDimmer = *GlobalChannelParam(cfDimmer);
TDeviceParameterList &GlobalChannelParamPrismaRot = *GlobalChannelParam(cfPrismaRot);
TDeviceParameterList &GlobalChannelParamZoom = *GlobalChannelParam(cfZoom);
TDeviceParameterList &GlobalChannelParamFocus = *GlobalChannelParam(cfFocus);
TDeviceParameterList &GlobalChannelParamFrost = *GlobalChannelParam(cfFrost);
TDeviceParameterList &GlobalChannelParamSpecial2 = *GlobalChannelParam(cfSpecial2);
TDeviceParameterList &GlobalChannelParamGoboRot = *GlobalChannelParam(cfGoboRot);
TDeviceParameterList &GlobalChannelParamSpecial3 = *GlobalChannelParam(cfSpecial3);
TDeviceParameterList &GlobalChannelParamSpecial4 = *GlobalChannelParam(cfSpecial4);
TDeviceParameterList &GlobalChannelParamSpecial5 = *GlobalChannelParam(cfSpecial5);
TDeviceParameterList &GlobalChannelParamSpecial6 = *GlobalChannelParam(cfSpecial6);

// ---------------------------------------------------------------------------------------------
// TDeviceParameterValue

TDeviceParameterValue::TDeviceParameterValue() = default;

// Draws the picture only when it is first asked for and keeps the result until UpdateTempBitmap32
// replaces the picture. An empty picture gives a fully transparent bitmap.
const QImage &TDeviceParameterValue::TempBitmap32() const {
  if (!FBitmapDrawn) {
    FBitmap = QImage(VANDREL_IMAGE_SIZE, VANDREL_IMAGE_SIZE, QImage::Format_ARGB32);
    FBitmap.fill(Qt::transparent);
    if (!FPicture.isEmpty())
      vandrelImageDrawToBitmap32(FPicture, FBitmap);
    FBitmapDrawn = true;
  }
  return FBitmap;
}

// Stores the new picture and releases the old bitmap; the drawing waits for the next TempBitmap32
// call. FPicture must change here, or the cached bitmap would go on showing the old picture.
void TDeviceParameterValue::UpdateTempBitmap32(const QString &image) {
  FPicture = image;
  FBitmapDrawn = false;
  FBitmap = QImage();
}

// ---------------------------------------------------------------------------------------------
// TDeviceParameterList

const QByteArray &TDeviceParameter::ImageUtf8() const {
  // The text converted last is held (shared, not copied): while Image is still that very text
  // nothing is compared; a change of Image detaches it from the held one.
  if (Image.constData() != FImageSource.constData() || Image.size() != FImageSource.size()) {
    FImageUtf8 = Image.toUtf8();
    // Holding a share of the text also keeps its buffer alive, so its address cannot be reused by
    // a different text and be mistaken for this one.
    FImageSource = Image;
    FImagePlain = XMLAttributeIsPlain(FImageUtf8.constData(), static_cast<size_t>(FImageUtf8.size()));
  }
  return FImageUtf8;
}

// ImageUtf8 is called for its side effect: it brings FImagePlain up to date if Image has changed
// since the last conversion.
bool TDeviceParameter::ImagePlain() const {
  ImageUtf8();
  return FImagePlain;
}

// Appends without looking for an existing entry of that name; Define checks first. A picture of
// one character is expanded, any other text is stored as given. The entry sits on the heap, so the
// returned pointer survives later growth of the list.
TDeviceParameter *TDeviceParameterList::AddNew(const QString &name, const QString &image) {
  auto p = std::make_unique<TDeviceParameter>();
  p->ParameterName = name;
  p->Image = image.length() == 1 ? QString(VANDREL_IMAGE_LENGTH, image.at(0)) : image;
  FItems.push_back(std::move(p));
  return FItems.back().get();
}

// Exact, case-sensitive comparison; the first of several equal names wins.
int TDeviceParameterList::IndexOf(const QString &name) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)]->ParameterName == name)
      return i;
  return -1;
}

TDeviceParameter *TDeviceParameterList::GetByName(const QString &name) const {
  const int i = IndexOf(name);
  return i < 0 ? nullptr : Items(i);
}

void TDeviceParameterList::Clear() {
  while (!FItems.empty())
    FItems.pop_back();
}

// ---------------------------------------------------------------------------------------------
// TDeviceParametersValues

TDeviceParameterValue *TDeviceParametersValues::AddParameterValue(
    const QString &name, const QString &image, uint8_t minValue, uint8_t minFine, uint8_t maxValue,
    uint8_t maxFine, TColor color, int value3D, uint8_t c, uint8_t m, uint8_t y, uint8_t w, uint8_t a,
    uint8_t u, QChar iconKey) {
  auto v = std::make_unique<TDeviceParameterValue>();
  v->ParameterName = name;
  v->MinValue = minValue;
  v->MinFineValue = minFine;
  v->MaxValue = maxValue;
  v->MaxFineValue = maxFine;
  v->colorI = color;
  // Only this argument arrives wider than a byte, so it is cut to its low eight bits here.
  v->Value3DData = low8(value3D);
  v->C = c;
  v->M = m;
  v->Y = y;
  v->W = w;
  v->A = a;
  v->U = u;
  v->IconReferenceColor = iconKey;
  v->UpdateTempBitmap32(image);
  ParametersValues.push_back(std::move(v));
  return ParametersValues.back().get();
}

// Removes the first value of that name only; later duplicates stay.
void TDeviceParametersValues::DeleteParameterValues(const QString &name) {
  const int i = GetIndex(name);
  if (i >= 0)
    ParametersValues.erase(ParametersValues.begin() + i);
}

void TDeviceParametersValues::Clear() {
  while (!ParametersValues.empty())
    ParametersValues.pop_back();
}

int TDeviceParametersValues::GetIndex(const QString &name) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->ParameterName == name)
      return i;
  return -1;
}

TDeviceParameterValue *TDeviceParametersValues::GetParameterByName(const QString &name) const {
  const int i = GetIndex(name);
  return i < 0 ? nullptr : Items(i);
}

// Both bounds belong to the range and the list order decides overlaps: with 0..10 before 10..20,
// the value 10 yields the first. A value in a gap between ranges gives null.
TDeviceParameterValue *TDeviceParametersValues::GetParameter(int dmxValue) const {
  for (const auto &v : ParametersValues)
    if (v->MinValue <= dmxValue && dmxValue <= v->MaxValue)
      return v.get();
  return nullptr;
}

// An unknown name gives 0, which looks the same as a real minimum of 0; GetValues tells the two
// apart.
uint8_t TDeviceParametersValues::GetMinValue(const QString &name) const {
  const TDeviceParameterValue *v = GetParameterByName(name);
  return v ? v->MinValue : 0;
}

uint8_t TDeviceParametersValues::GetMaxValue(const QString &name) const {
  const TDeviceParameterValue *v = GetParameterByName(name);
  return v ? v->MaxValue : 0;
}

uint16_t TDeviceParametersValues::GetMinValueWord(const QString &name) const {
  const TDeviceParameterValue *v = GetParameterByName(name);
  // Coarse and fine byte form one 16-bit value: 100 and 50 give 100 * 256 + 50 = 25650.
  return v ? static_cast<uint16_t>(v->MinValue * 256 + v->MinFineValue) : 0;
}

// On an unknown name the outputs keep what the caller had in them, unlike SearchImages, which sets
// them to 0.
bool TDeviceParametersValues::GetValues(const QString &name, uint8_t &minValue, uint8_t &minFine) const {
  const TDeviceParameterValue *v = GetParameterByName(name);
  if (!v)
    return false;
  minValue = v->MinValue;
  minFine = v->MinFineValue;
  return true;
}

void TDeviceParametersValues::GetCMYValue(const QString &name, uint8_t &c, uint8_t &m, uint8_t &y) const {
  const TDeviceParameterValue *v = GetParameterByName(name);
  c = v ? v->C : 0;
  m = v ? v->M : 0;
  y = v ? v->Y : 0;
}

// Finds the start value of the first entry whose IconReferenceColor equals the key, falling back
// to related shades. Define sets that key from the picture.
bool TDeviceParametersValues::SearchImages(QChar key, uint8_t &minValue, uint8_t &minFine) const {
  const auto find = [this](char16_t k) -> const TDeviceParameterValue * {
    for (const auto &v : ParametersValues)
      if (v->IconReferenceColor.unicode() == k)
        return v.get();
    return nullptr;
  };
  const int code = key.unicode();
  const TDeviceParameterValue *found = find(static_cast<char16_t>(code));
  if (!found) {
    // The palette keys come in groups of four shades (A..D, E..H, ...); try the neighbours in
    // the group, nearest first. Keys below "A" have a negative position and get no tries.
    static constexpr int kTries[4][3] = {{1, 2, 3}, {-1, 1, 2}, {-1, 1, -2}, {-1, -2, -3}};
    // 'C' is 67, so p = 2 and the offsets -1, 1, -2 try 'B', 'D' and 'A'. 'F' is 70, so p = 1 and
    // 'E', 'G' and 'H' are tried.
    const int p = (code - 65) % 4;
    if (p >= 0)
      for (int d : kTries[p]) {
        const int k = code + d;
        // For the key 0xFFFF the offset 1 would give 0x10000, which the cast below would wrap to
        // 0.
        if (k < 0 || k > 0xFFFF)
          continue;
        found = find(static_cast<char16_t>(k));
        if (found)
          break;
      }
  }
  if (!found) {
    minValue = 0;
    minFine = 0;
    return false;
  }
  minValue = found->MinValue;
  minFine = found->MinFineValue;
  return true;
}

namespace {
// The attributes of a "parameter" element.
// The attributes of a "parameter" element, in the order the writer puts them.
enum TParameterAttr { paName, paValue, paMaxValue, paValueFine, paMaxValueFine, paColorI, paValue3D,
                      paC, paM, paY, paW, paA, paU, paImage };
const TXMLAttributeNames &parameterAttributeNames() {
  static const TXMLAttributeNames names({"name", "value", "maxvalue", "valuefine", "maxvaluefine", "colori",
                                         "value3ddata", "C", "M", "Y", "W", "A", "U", "image"});
  return names;
}

// Integer attributes of these elements: a text that is not a number is an error of the file
// (the reader stops and reports it), never silently a default.
int32_t integerOf(TXMLAttribute a) {
  int32_t v = 0;
  if (!TryAttributeInteger(a, v))
    ThrowBadAttributeValue(a, vkInteger);
  return v;
}

int32_t requiredInteger(const TXMLAttributeSet &attrs, int index) {
  const TXMLAttribute a = attrs[index];
  if (!a)
    throw EMissingAttributeError(NodeName(attrs.Node()), QString::fromUtf8(parameterAttributeNames().Name(index)));
  return integerOf(a);
}

// The default stands in for an absent attribute only. One that is present but not a number is
// still reported as an error.
int32_t optionalInteger(const TXMLAttributeSet &attrs, int index, int32_t def) {
  return attrs[index] ? requiredInteger(attrs, index) : def;
}

// The same for the few attributes of a macro item, by name.
int32_t requiredInteger(TXMLNode node, const char *name) {
  const TXMLAttribute a = node.attribute(name);
  if (!a)
    throw EMissingAttributeError(NodeName(node), QString::fromUtf8(name));
  return integerOf(a);
}

int32_t optionalInteger(TXMLNode node, const char *name, int32_t def) {
  const TXMLAttribute a = node.attribute(name);
  return a ? integerOf(a) : def;
}
} // namespace

void TDeviceParametersValues::Define(TXMLNode element, TDeviceParameterList *family,
                                     TDeviceParameterImageList *familyImages, bool colorFromPicture,
                                     bool persistent) {
  // The old values go before anything is read. If an attribute error interrupts the loop, the
  // values read up to then stay, and so do the entries already added to the family.
  Clear();
  TXMLAttributeSet p(parameterAttributeNames());
  for (TXMLNode child = element.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element || std::string_view(child.name()) != "parameter")
      continue;
    p.Reset(child);
    const QString name = getAttributeString(p[paName], QString());
    // Looked up afresh for each element, so a name repeated within this element finds the entry
    // its first occurrence added.
    const TDeviceParameter *known = family ? family->GetByName(name) : nullptr;
    // Values of one name carry the show-wide entry's picture as a rule: then that text is
    // shared instead of being converted again.
    const TXMLAttribute image = p[paImage];
    // The comparison is made on the UTF-8 bytes, which spares converting the attribute. Either
    // branch yields a text of VANDREL_IMAGE_LENGTH, as the pictureKey calls below rely on.
    QString picture = known && image && known->Image.size() == VANDREL_IMAGE_LENGTH && known->ImageUtf8() == image.value()
                          ? known->Image
                          : ExpandParameterImage(getAttributeString(image, QString()));
    const int32_t minValue = requiredInteger(p, paValue);
    // Without "maxvalue" the range is a single step: value 10 covers 10..10. The fine part then
    // runs from 0 to 255, the whole of that step.
    const int32_t maxValue = optionalInteger(p, paMaxValue, minValue);
    const int32_t minFine = optionalInteger(p, paValueFine, 0);
    const int32_t maxFine = optionalInteger(p, paMaxValueFine, 255);
    TColor color = optionalInteger(p, paColorI, 0);
    const int32_t c = optionalInteger(p, paC, 0), m = optionalInteger(p, paM, 0), y = optionalInteger(p, paY, 0),
                  w = optionalInteger(p, paW, 0), a = optionalInteger(p, paA, 0), u = optionalInteger(p, paU, 0);
    const int32_t value3D = optionalInteger(p, paValue3D, 0);

    // A stored colour other than 0 wins; the picture's character at column 3, row 19 is used only
    // when the colour is 0 or absent.
    if (colorFromPicture && color == 0)
      color = VCtoC(pictureKey(picture, 3, 19));
    // The first value of a new name defines the family's entry and its picture; later values of
    // that name leave the entry alone. The image list grows under the same condition, one image
    // for each new entry.
    if (family && !known) {
      family->AddNew(name, picture)->Persistent = persistent;
      if (familyImages)
        familyImages->Add(vandrelImageToImageN(picture));
    }
    // The key counts only if the characters at (9, 10) and (21, 21) agree; otherwise a space is
    // stored instead of a palette key.
    const QChar iconKey =
        pictureKey(picture, 9, 10) == pictureKey(picture, 21, 21) ? pictureKey(picture, 9, 10) : QChar(' ');
    AddParameterValue(name, picture, low8(minValue), low8(minFine), low8(maxValue), low8(maxFine), color,
                      value3D, low8(c), low8(m), low8(y), low8(w), low8(a), low8(u), iconKey);
  }
}

void TDeviceParametersValues::getXML(TXMLNode parent, const char *elementName,
                                     const TDeviceParameterList *family) const {
  TXMLNodeWriter out(parent);
  getXML(out, elementName, family);
}

void TDeviceParametersValues::getXML(TXMLElementWriter &out, const char *elementName,
                                     const TDeviceParameterList *family) const {
  out.Begin(elementName);
  for (const auto &v : ParametersValues) {
    // Written fresh: every attribute is appended once, in this order.
    out.Begin("parameter");
    out.AttributeString("name", v->ParameterName);
    out.AttributeInteger("value", v->MinValue);
    out.AttributeInteger("maxvalue", v->MaxValue);
    out.AttributeInteger("valuefine", v->MinFineValue);
    out.AttributeInteger("maxvaluefine", v->MaxFineValue);
    out.AttributeInteger("colori", v->colorI);
    // Zero is left out here and for the levels below, because Define reads a missing attribute as
    // 0.
    if (v->Value3DData != 0)
      out.AttributeInteger("value3ddata", v->Value3DData);
    const std::pair<const char *, uint8_t> levels[] = {{"C", v->C}, {"M", v->M}, {"Y", v->Y},
                                                       {"W", v->W}, {"A", v->A}, {"U", v->U}};
    for (const auto &[name, level] : levels)
      if (level != 0)
        out.AttributeInteger(name, level);
    // The picture is the show-wide entry's of that name (the last, should a name repeat).
    const TDeviceParameter *entry = nullptr;
    if (family)
      for (int i = family->Count() - 1; i >= 0 && !entry; --i)
        if (family->Items(i)->ParameterName == v->ParameterName)
          entry = family->Items(i);
    if (entry) {
      // The reference stays good across the ImagePlain call, since Image has not changed and
      // nothing is converted again.
      const QByteArray &image = entry->ImageUtf8();
      if (entry->ImagePlain())
        out.SharedAttribute("image", image);
      else
        out.Attribute("image", image.constData(), static_cast<size_t>(image.size()));
    }
    out.End();
  }
  out.End();
}

// ---------------------------------------------------------------------------------------------
// Macros

void TMacroItem::Assign(const TMacroItem &other) {
  Channel = other.Channel;
  Value = other.Value;
}

void TMacroItem::Define(TXMLNode element) {
  int32_t channel = requiredInteger(element, "channel");
  // Nothing this system writes carries a universe; a non-zero one addresses the channel in
  // that 512-channel universe of the fixture's channel space.
  const int32_t universe = optionalInteger(element, "universe", 0);
  // Channel 10 in universe 2 becomes 10 + 2 * 512 = 1034. A negative universe is ignored like 0.
  if (universe > 0)
    channel += universe * 512;
  Channel = static_cast<uint16_t>(channel & 0xFFFF);
  Value = low8(requiredInteger(element, "value"));
}

void TMacroItem::getXML(TXMLNode parent) const {
  TXMLNodeWriter out(parent);
  getXML(out);
}

// Writes the combined channel and no universe, so an item read with one comes back as a single
// channel number.
void TMacroItem::getXML(TXMLElementWriter &out) const {
  out.Begin("item");
  out.AttributeInteger("channel", Channel);
  out.AttributeInteger("value", Value);
  out.End();
}

// Appends even if the channel already has an item; Get and Remove then work on the first of them.
TMacroItem *TMacro::Add(int channel, int value) {
  auto item = std::make_unique<TMacroItem>();
  item->Channel = static_cast<uint16_t>(channel & 0xFFFF);
  item->Value = low8(value);
  MacroItems.push_back(std::move(item));
  return MacroItems.back().get();
}

TMacroItem *TMacro::Get(int channel) const {
  for (const auto &item : MacroItems)
    if (item->Channel == channel)
      return item.get();
  return nullptr;
}

void TMacro::Remove(int channel) {
  const auto it = std::find_if(MacroItems.begin(), MacroItems.end(),
                               [channel](const auto &item) { return item->Channel == channel; });
  if (it != MacroItems.end())
    MacroItems.erase(it);
}

void TMacro::Assign(const TMacro &other) {
  // Without this check, assigning a macro to itself would clear the items it is about to copy.
  if (&other == this)
    return;
  Clear();
  MacroName = other.MacroName;
  for (const auto &item : other.MacroItems) {
    // Each item is copied into a new object, so the two macros share nothing and can be edited
    // separately.
    auto copy = std::make_unique<TMacroItem>();
    copy->Assign(*item);
    MacroItems.push_back(std::move(copy));
  }
}

void TMacro::Define(TXMLNode element) {
  Clear();
  // The current name is the default, so a macro without the attribute keeps the name it had.
  MacroName = getAttributeString(element, "macroname", MacroName);
  // A macro without "items" has no items (the element read is left as it was).
  TXMLNode items = FindNode(element, "items");
  for (TXMLNode child = items.first_child(); child; child = child.next_sibling()) {
    // Text and comments are skipped, but any element counts as an item, whatever its name.
    if (child.type() != pugi::node_element)
      continue;
    auto item = std::make_unique<TMacroItem>();
    // Filled before it joins the list, so an attribute error leaves no half-read item behind.
    item->Define(child);
    MacroItems.push_back(std::move(item));
  }
}

void TMacro::getXML(TXMLNode parent) const {
  TXMLNodeWriter out(parent);
  getXML(out);
}

void TMacro::getXML(TXMLElementWriter &out) const {
  out.Begin("macro");
  out.AttributeString("macroname", MacroName);
  out.Begin("items");
  for (const auto &item : MacroItems)
    item->getXML(out);
  out.End();
  out.End();
}

// Searches from the end, so the macro added last wins among equal names. Remove and Rename search
// from the front and take the first.
TMacro *TMacros::Get(const QString &name) const {
  for (auto it = Macros.rbegin(); it != Macros.rend(); ++it)
    if ((*it)->MacroName == name)
      return it->get();
  return nullptr;
}

TMacro *TMacros::GetWOCase(const QString &name) const {
  for (auto it = Macros.rbegin(); it != Macros.rend(); ++it)
    if (SameText((*it)->MacroName, name))
      return it->get();
  return nullptr;
}

TMacro *TMacros::Add(const QString &name) {
  auto macro = std::make_unique<TMacro>();
  macro->MacroName = name;
  Macros.push_back(std::move(macro));
  return Macros.back().get();
}

void TMacros::Remove(const QString &name) {
  const auto it = std::find_if(Macros.begin(), Macros.end(),
                               [&name](const auto &m) { return m->MacroName == name; });
  if (it != Macros.end())
    Macros.erase(it);
}

// Changes the first match only and does not check whether newName is already taken. An unknown
// oldName changes nothing.
void TMacros::Rename(const QString &oldName, const QString &newName) {
  for (const auto &m : Macros)
    if (m->MacroName == oldName) {
      m->MacroName = newName;
      return;
    }
}

void TMacros::Assign(const TMacros &other) {
  // As in TMacro::Assign, self-assignment must stop before Clear empties the source.
  if (&other == this)
    return;
  Clear();
  for (const auto &m : other.Macros) {
    auto copy = std::make_unique<TMacro>();
    copy->Assign(*m);
    Macros.push_back(std::move(copy));
  }
}

// Replaces the whole list with one macro per child element, in document order. An error inside a
// macro ends the reading, with the macros completed before it still in the list.
void TMacros::Define(TXMLNode element) {
  Clear();
  for (TXMLNode child = element.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element)
      continue;
    auto macro = std::make_unique<TMacro>();
    macro->Define(child);
    Macros.push_back(std::move(macro));
  }
}

void TMacros::getXML(TXMLNode parent) const {
  TXMLNodeWriter out(parent);
  getXML(out);
}

void TMacros::getXML(TXMLElementWriter &out) const {
  out.Begin("macros");
  for (const auto &m : Macros)
    m->getXML(out);
  out.End();
}
