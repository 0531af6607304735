/*
 * Holds the table of channel types and what is derived from it: names, categories, master-dimmer
 * flags, fade defaults and the type of each DMX channel. At program start initialTable copies the
 * constant rows into GlobalChannelDefinition and GlobalChannelFadePriority; reading the stored XML
 * resets both and lays the saved values over them. RefreshChannelTypesAndDefinitions turns the
 * patched devices into wpChannelType, a map from absolute channel to type number. The list
 * functions at the end walk the table by category and sequence. A type's number is its row index
 * and is also part of the saved attribute names, so rows must not be reordered.
 */
#include "model/ChannelDefinition.h"

#include "model/ChannelFadePriority.h"
#include "platform/Rtl.h"

#include <algorithm>
#include <atomic>

namespace {

// Everything a type starts with, in one table: identity and names, then behaviour, then the
// fade/priority/blackout defaults of the show's fade table.
struct TChannelTypeRow {
  const char *KorvScript;
  const char *OldCode56;
  const char *DescEN;
  const char *DescPT;
  const char *DescSP;
  TChannelCat Cat;
  // Position within the category, counted from 1 without gaps, because the list functions stop at
  // the first number they cannot find. A fine type repeats its coarse type's number, as Pan and
  // Pan fine both have 1.
  int32_t Sequence;
  // Row index of the fine partner, or -1 for none: Pan, row 1, holds 2, the row of Pan fine.
  int32_t Fine;
  TChannelFamily Family;
  bool MasterDimmer;
  int32_t ActionCode;
  TChannelPriority Priority;
  bool Fade;
  bool Blackout;
};

constexpr bool Y = true;
constexpr bool N = false;

// clang-format off
constexpr std::array<TChannelTypeRow, CHANNEL_TYPE_COUNT> kChannelTypes{{
  // KorvScript                 code   English              Portuguese               Spanish                cat         seq fine family       MD ac  prio   fade blk
  {"CHANNEL_OTHER",             "",    "No channel type",   "Outro",                 "Ningún tipo",         ccUnlisted, 2, -1, cfNone,       Y, -1, cpHTP, Y, Y},
  {"CHANNEL_PAN",               "PAN", "Pan",               "Pan",                   "Pan",                 ccPT,       1,  2, cfNone,       N, -1, cpLTP, N, N},
  {"CHANNEL_PANFINE",           "PAF", "Pan fine",          "Pan fino",              "Pan fine",            ccPT,       1, -1, cfNone,       N, -1, cpLTP, N, N},
  {"CHANNEL_TILT",              "TIL", "Tilt",              "Tilt",                  "Tilt",                ccPT,       2,  4, cfNone,       N, -1, cpLTP, N, N},
  {"CHANNEL_TILTFINE",          "TIF", "Tilt fine",         "Tilt fino",             "Tilt fino",           ccPT,       2, -1, cfNone,       N, -1, cpLTP, N, N},
  {"CHANNEL_COLOR1",            "CO1", "Color",             "Cor",                   "Color",               ccColor,    1, 36, cfColor,      N,  1, cpLTP, Y, N},
  {"CHANNEL_COLOR2",            "CO2", "Color 2",           "Cor 2",                 "Color 2",             ccColor,    2, -1, cfColor,      N,  2, cpLTP, Y, N},
  {"CHANNEL_GOBO1",             "GO1", "Gobo",              "Gobo",                  "Gobo",                ccGobo,     1, -1, cfGobo,       N,  3, cpLTP, Y, N},
  {"CHANNEL_GOBO2",             "GO2", "Gobo 2",            "Gobo 2",                "Gobo 2",              ccGobo,     2, -1, cfGobo,       N,  4, cpLTP, Y, N},
  {"CHANNEL_PRISMA",            "PRI", "Prism",             "Prisma",                "Prisma",              ccBeamFX,   1, -1, cfPrisma,     N,  5, cpLTP, N, N},
  {"CHANNEL_SPECIAL",           "SPE", "Special",           "Especial",              "Especial",            ccControl,  1, -1, cfSpecial,    N,  6, cpLTP, N, N},
  {"CHANNEL_DIMMER",            "DIM", "Dimmer",            "Dimmer",                "Dimmer",              ccDimmer,   2, 35, cfDimmer,     Y,  7, cpHTP, Y, Y},
  {"CHANNEL_SPECIAL2",          "SP2", "Special 2",         "Especial 2",            "Especial 2",          ccControl,  2, -1, cfSpecial2,   N,  8, cpHTP, N, N},
  {"CHANNEL_FOCUS",             "FOC", "Focus",             "Foco",                  "Enfoque",             ccBeamFX,   3, -1, cfFocus,      N,  9, cpLTP, N, N},
  {"CHANNEL_ZOOM",              "ZOO", "Zoom",              "Zoom",                  "Zoom",                ccBeamFX,   4, -1, cfZoom,       N, 10, cpLTP, N, N},
  {"CHANNEL_FROST",             "FRO", "Wash",              "Wash",                  "Wash",                ccBeamFX,   5, -1, cfFrost,      N, 11, cpLTP, N, N},
  {"CHANNEL_STROBE",            "STR", "Strobe",            "Strobo",                "Strobe",              ccDimmer,   1, -1, cfStrobe,     N, 12, cpLTP, Y, Y},
  {"CHANNEL_SPEED",             "SPD", "PT Speed",          "Velocidade PT",         "Velocidad PT",        ccPT,       3, -1, cfNone,       N, 13, cpLTP, N, N},
  {"CHANNEL_GOBOROT",           "GOB", "Gobo rot",          "Gobo rot",              "Gobo rot",            ccGobo,     3, -1, cfGoboRot,    N, 14, cpLTP, N, N},
  {"CHANNEL_PRISMAROT",         "PRR", "Prism rot",         "Prisma rot",            "Prisma rot",          ccBeamFX,   2, -1, cfPrismaRot,  N, 15, cpLTP, N, N},
  {"CHANNEL_GOBOCHANGESPEED",   "GOS", "Gobo change speed", "Gobo change speed",     "Gobo change speed",   ccGobo,     4, -1, cfNone,       N, 16, cpHTP, N, N},
  {"CHANNEL_CYANRED",           "CYA", "Red/Cyan",          "Vermelho/Ciano",        "Rojo/Cian",           ccColor,    3, -1, cfColor,      Y, -1, cpHTP, Y, Y},
  {"CHANNEL_MAGENTAGREEN",      "MAG", "Green/Magenta",     "Verde/Magenta",         "Verde/Magenta",       ccColor,    4, -1, cfNone,       Y, -1, cpHTP, Y, Y},
  {"CHANNEL_YELLOWBLUE",        "YEL", "Blue/Yellow",       "Azul/Amarelo",          "Azul/Amarillo",       ccColor,    5, -1, cfNone,       Y, -1, cpHTP, Y, Y},
  {"CHANNEL_WHITE",             "WHI", "White",             "Branco",                "Blanco",              ccColor,    6, -1, cfNone,       Y, -1, cpHTP, Y, Y},
  {"CHANNEL_AMBAR",             "AMB", "Amber",             "Âmbar",                 "Ámbar",               ccColor,    7, -1, cfNone,       Y, -1, cpHTP, Y, Y},
  {"CHANNEL_8BITS",             "8BI", "RGB 8 bits",        "RGB 8 bits",            "RGB 8 bits",          ccUnlisted, 3, -1, cfNone,       N, -1, cpHTP, N, Y},
  {"CHANNEL_LEDPANEL",          "LEP", "Matrix/LED panel",  "Matriz/Painel de LED",  "Matriz/Panel de LED", ccUnlisted, 1, -1, cfNone,       Y, -1, cpHTP, Y, Y},
  {"CHANNEL_UV",                "UVC", "UV",                "UV",                    "UV",                  ccColor,    8, -1, cfNone,       Y, -1, cpHTP, Y, Y},
  {"CHANNEL_LAMP",              "LAM", "Lamp",              "Lâmpada",               "Lampada",             ccControl,  7, -1, cfNone,       N, -1, cpLTP, N, N},
  {"CHANNEL_CONTROL",           "CTR", "Control",           "Controle",              "Controle",            ccControl,  8, -1, cfNone,       N, -1, cpLTP, N, N},
  {"CHANNEL_PAN2",              "P2N", "Pan 2",             "Pan 2",                 "Pan 2",               ccPT,       4, 32, cfNone,       N, -1, cpLTP, N, N},
  {"CHANNEL_PAN2FINE",          "P2F", "Pan 2 fine",        "Pan 2 fino",            "Pan 2 fino",          ccPT,       4, -1, cfNone,       N, -1, cpLTP, N, N},
  {"CHANNEL_TILT2",             "T2L", "Tilt 2",            "Tilt 2",                "Tilt 2",              ccPT,       5, 34, cfNone,       N, -1, cpLTP, N, N},
  {"CHANNEL_TILT2FINE",         "T2F", "Tilt 2 fine",       "Tilt 2 fino",           "Tilt 2 fino",         ccPT,       5, -1, cfNone,       N, -1, cpLTP, N, N},
  {"CHANNEL_DIMMERFINE",        "",    "Dimmer fine",       "Dimmer fino",           "Dimmer fino",         ccDimmer,   2, -1, cfNone,       Y, -1, cpHTP, Y, Y},
  {"CHANNEL_COLOR1FINE",        "",    "Color fine",        "Cor fino",              "Color fino",          ccColor,    1, -1, cfNone,       N, -1, cpLTP, Y, N},
  {"CHANNEL_SPECIAL3",          "",    "Special 3",         "Especial 3",            "Especial 3",          ccControl,  3, -1, cfSpecial3,   N, -1, cpHTP, N, N},
  {"CHANNEL_SPECIAL4",          "",    "Special 4",         "Especial 4",            "Especial 4",          ccControl,  4, -1, cfSpecial4,   N, -1, cpHTP, N, N},
  {"CHANNEL_SPECIAL5",          "",    "Special 5",         "Especial 5",            "Especial 5",          ccControl,  5, -1, cfSpecial5,   N, -1, cpHTP, N, N},
  {"CHANNEL_SPECIAL6",          "",    "Special 6",         "Especial 6",            "Especial 6",          ccControl,  6, -1, cfSpecial6,   N, -1, cpHTP, N, N},
}};
// clang-format on

constexpr std::array<const char *, CHANNEL_FAMILY_COUNT> kFamilyNames{
    "Color", "Gobo",     "Prisma",  "Special",  "Strobe",   "Dimmer",   "PrismaRot", "Zoom",
    "Focus", "Frost",    "Special2", "GoboRot", "Special3", "Special4", "Special5",  "Special6"};

// Indexed by category, with blue in the high byte and red in the low one: 0x0080FF is red 255,
// green 128 and blue 0, hence orange.
constexpr std::array<TColor, CHANNEL_CAT_COUNT> kCatColorDefaults{
    0x000000, // ccUnlisted: black
    0x00FFFF, // ccDimmer: yellow
    0xFF0000, // ccColor: blue
    0x00FF00, // ccPT: green
    0xFF01FF, // ccGobo: magenta (green component 1)
    0xFFFF00, // ccBeamFX: cyan
    0x0000FF, // ccControl: red
    0x0080FF, // ccMacros: orange
};

// Categories offered to the user, in the order they are offered.
constexpr std::array<TChannelCat, 6> kOfferedCats{ccDimmer, ccBeamFX, ccControl, ccColor, ccPT, ccGobo};

constexpr bool validType(int type) { return type >= 0 && type <= LAST_CHANNEL; }

// Attribute name "dimmer" + type number.
QByteArray dimmerAttribute(int type) { return QByteArrayLiteral("dimmer") + QByteArray::number(type); }

std::array<TChannelDefinition, CHANNEL_TYPE_COUNT> makeDefaultTable() {
  std::array<TChannelDefinition, CHANNEL_TYPE_COUNT> table;
  for (int t = 0; t <= LAST_CHANNEL; ++t) {
    const TChannelTypeRow &r = kChannelTypes[t];
    TChannelDefinition &d = table[t];
    d.KorvScript = QString::fromUtf8(r.KorvScript);
    d.Fine = r.Fine;
    d.Family = r.Family;
    d.Cat = r.Cat;
    d.Sequence = r.Sequence;
    d.OldCode56 = QString::fromUtf8(r.OldCode56);
    d.DescEN = QString::fromUtf8(r.DescEN);
    d.DescPT = QString::fromUtf8(r.DescPT);
    d.DescSP = QString::fromUtf8(r.DescSP);
    d.MasterDimmer = r.MasterDimmer;
    d.ActionCode = r.ActionCode;
  }
  return table;
}

void fadePriorityDefaults(TChannelFadePriority &fp) {
  for (int t = 0; t <= LAST_CHANNEL; ++t) {
    fp.Fade[t] = kChannelTypes[t].Fade;
    fp.Priority[t] = kChannelTypes[t].Priority;
    fp.Blackout[t] = kChannelTypes[t].Blackout;
  }
}

// Program start: the table and the show's fade table hold the defaults before anything runs.
// GlobalChannelFadePriority is constant-initialised, so it is ready before this runs.
std::array<TChannelDefinition, CHANNEL_TYPE_COUNT> initialTable() {
  fadePriorityDefaults(GlobalChannelFadePriority);
  return makeDefaultTable();
}

void addItem(TChannelList &list, int type, const QString &language) {
  list.append(TChannelListItem{GetChannelParameterDescription(type, language), type});
}

} // namespace

// Filled by a function call during dynamic initialisation, which sets the fade table as well. Code
// in another source file that runs before main cannot count on it being ready, since the order
// between files is not fixed.
std::array<TChannelDefinition, CHANNEL_TYPE_COUNT> GlobalChannelDefinition = initialTable();
constinit std::array<TColor, CHANNEL_CAT_COUNT> GlobalChannelCatColors = kCatColorDefaults;
// Indexed by absolute channel from 1; the refresh leaves entry 0 alone. It starts as zeros, the
// row of CHANNEL_OTHER, so no channel has a type before the first refresh.
constinit TDMXArrayExt wpChannelType{};

QString ChannelFamilyName(int family) {
  if (family < 0 || family >= CHANNEL_FAMILY_COUNT)
    return QString();
  return QString::fromLatin1(kFamilyNames[family]);
}

// ChannelDefinitionDefaults leaves the category colours alone, so a full reset needs both calls.
void ResetChannelCatColors() { GlobalChannelCatColors = kCatColorDefaults; }

void ChannelDefinitionDefaults() {
  const auto defaults = makeDefaultTable();
  for (int t = 0; t <= LAST_CHANNEL; ++t)
    GlobalChannelDefinition[t] = defaults[t];
  fadePriorityDefaults(GlobalChannelFadePriority);
}

// Of the type table only the master-dimmer flags are written, as dimmer0 to dimmer40, and the fade
// table goes into a child named global. Names, categories and sequences are not saved here; they
// come from the constant rows.
void ChannelDefinitiongetXML(TXMLNode node) {
  TXMLNode e = AddChild(node, "channelTypeDefinitions");
  if (!e)
    return;
  for (int t = 0; t <= LAST_CHANNEL; ++t)
    setAttributeBoolLower(e, dimmerAttribute(t).constData(), GlobalChannelDefinition[t].MasterDimmer);
  GlobalChannelFadePriority.getXML(AddChild(e, "global"));
}

// Reads the attributes from node itself, so it takes the channelTypeDefinitions element and not
// the parent that ChannelDefinitiongetXML is given. The last type's attribute, dimmer40, decides
// whether the flags are read, while the global child is looked for with or without them.
void ChannelDefinitionDefine(TXMLNode node) {
  // Starts from the defaults so that an attribute the node lacks does not keep the value of an
  // earlier load.
  ChannelDefinitionDefaults();
  // Written before the table had 41 types: the master-dimmer flags are not taken at all.
  if (hasAttribute(node, dimmerAttribute(LAST_CHANNEL).constData())) {
    // Convert every flag before storing any, so a bad value leaves the defaults whole.
    std::array<bool, CHANNEL_TYPE_COUNT> md{};
    // Remembers which flags were found, so that the initial false in md is not stored over a
    // default of true.
    std::array<bool, CHANNEL_TYPE_COUNT> present{};
    for (int t = 0; t <= LAST_CHANNEL; ++t) {
      const QByteArray name = dimmerAttribute(t);
      present[t] = hasAttribute(node, name.constData());
      if (present[t])
        md[t] = ReadChannelBoolean(node, name.constData());
    }
    for (int t = 0; t <= LAST_CHANNEL; ++t)
      if (present[t])
        GlobalChannelDefinition[t].MasterDimmer = md[t];
  }
  if (TXMLNode global = FindNode(node, "global"))
    GlobalChannelFadePriority.Define(global);
}

// Gives each channel the type of the device function patched there. Later writes win: a device
// overrides those before it in the span, and within one device the LED range comes first, then the
// dimmer range, then the single roles. A conventional dimmer with a Pan role on its channel 2 thus
// gets type 1 there and keeps CHANNEL_DIMMER on its other channels.
void RefreshChannelTypesAndDefinitions(std::span<const TChannelTypeDevice> devices) {
  // Built aside, then published entry by entry where it changed: the output cycle reads the map
  // on every tick and must never see a patched channel fall back to "no type" in between.
  static TDMXArrayExt next;
  // The buffer is static and still holds the previous map, so it is cleared first; for the same
  // reason two calls must not run at the same time.
  next.fill(CHANNEL_OTHER);

  // Sets [first, first + count) intersected with [1, limit] to type; 64-bit so that any stored
  // start or count stays in range.
  auto fillRange = [](int64_t first, int64_t count, int64_t limit, int32_t type) {
    const int64_t from = std::max<int64_t>(first, 1);
    // With first 14 and count 3 the last channel is 16; a count of 0 puts to below from, so
    // nothing is written.
    const int64_t to = std::min<int64_t>(first + count - 1, limit);
    for (int64_t c = from; c <= to; ++c)
      next[static_cast<size_t>(c)] = type;
  };

  for (const TChannelTypeDevice &d : devices) {
    if (d.OnlyFor3D)
      continue;
    const int64_t s = d.StartChannel;
    if (d.LEDFrame) {
      const int32_t mode = d.LedFrameColorMode;
      const bool rgb8 = mode == 1 || (mode >= 16 && mode <= 20);
      // Both starts count from 1, hence the minus 1: a device at 10 whose frame starts at its
      // channel 5 begins at 14. LED frames may reach the extended limit, while dimmers and roles
      // stop at CHANNEL_COUNT_CONST.
      fillRange(s + int64_t(d.LedFrameStartChannel) - 1, d.ChannelCount, CHANNEL_COUNT_EXT_CONST,
                rgb8 ? CHANNEL_8BITS : CHANNEL_LEDPANEL);
    }
    if (d.ConventionalDimmer)
      fillRange(s, d.ChannelCount, CHANNEL_COUNT_CONST, CHANNEL_DIMMER);
    // Types are visited in ascending order, so if two roles share a channel the higher type number
    // stays.
    for (int t = 0; t <= LAST_CHANNEL; ++t) {
      if (!d.RoleAvailable[t])
        continue;
      const int64_t c = s + int64_t(d.RoleChannel[t]) - 1;
      if (c >= 1 && c <= CHANNEL_COUNT_CONST)
        next[static_cast<size_t>(c)] = t;
    }
  }

  // Each store is whole on its own, but relaxed order promises nothing between entries: a reader
  // during the loop may see some channels already new and others still old. The plain read in the
  // comparison relies on no other thread writing the map.
  for (size_t c = 1; c < next.size(); ++c)
    if (wpChannelType[c] != next[c])
      std::atomic_ref<int32_t>(wpChannelType[c]).store(next[c], std::memory_order_relaxed);
}

int GetSystemChannelTypeByDescription(const QString &code) {
  for (int t = 0; t <= LAST_CHANNEL; ++t)
    if (GlobalChannelDefinition[t].OldCode56 == code)
      return t;
  return CHANNEL_OTHER;
}

// Finds the coarse type that names this one as its fine partner: 2, Pan fine, gives 1, and 1
// itself gives -1. Without the range check, -1 would match the first row, whose Fine is -1, and
// return 0.
int IsFineFrom(int type) {
  // Only a real type can be a fine partner (-1 marks "no partner" in the table).
  if (!validType(type))
    return -1;
  for (int t = 0; t <= LAST_CHANNEL; ++t)
    if (GlobalChannelDefinition[t].Fine == type)
      return t;
  return -1;
}

// Any language code other than br and en gets the Spanish text; a type outside the table gives an
// empty string.
QString GetChannelParameterDescription(int type, const QString &language) {
  if (!validType(type))
    return QString();
  const TChannelDefinition &d = GlobalChannelDefinition[type];
  if (language == QLatin1String("br"))
    return d.DescPT;
  if (language == QLatin1String("en"))
    return d.DescEN;
  return d.DescSP;
}

// Built on the first call and kept until the program ends, so the reference stays valid. The texts
// follow the category numbering that GetChannelCatDescription indexes by.
const TChannelCatTexts &ChannelCatTextsEnglish() {
  static const TChannelCatTexts texts{QStringLiteral("Unlisted"), QStringLiteral("Dimmer"),
                                      QStringLiteral("Color"),    QStringLiteral("P/T"),
                                      QStringLiteral("Gobo"),     QStringLiteral("Beam"),
                                      QStringLiteral("Control"),  QStringLiteral("Macros")};
  return texts;
}

QString GetChannelCatDescription(int category, const TChannelCatTexts &texts) {
  if (category < 0 || category >= CHANNEL_CAT_COUNT)
    return QString();
  return texts[category];
}

// Lists the offered categories by ascending sequence, leaving out fine types. For ccDimmer, k = 1
// finds Strobe, k = 2 finds Dimmer, and k = 3 finds nothing and ends the category. Types in
// ccUnlisted do not appear, since that category is not offered.
void FillListWithChannelDefinition(TChannelList &list, const QString &language) {
  list.clear();
  for (const TChannelCat cat : kOfferedCats) {
    for (int k = 1;; ++k) {
      int found = -1;
      for (int t = 0; t <= LAST_CHANNEL && found < 0; ++t) {
        const TChannelDefinition &d = GlobalChannelDefinition[t];
        if (d.Cat == cat && d.Sequence == k && IsFineFrom(t) == -1)
          found = t;
      }
      if (found < 0)
        break;
      addItem(list, found, language);
    }
  }
}

// Lists one category with each fine type right after its coarse one: for ccPT that is Pan, Pan
// fine, Tilt, Tilt fine, PT Speed and so on. A category without types, such as ccMacros, leaves
// the list empty.
void FillListWithChannels(int category, TChannelList &list, const QString &language) {
  list.clear();
  for (int k = 1;; ++k) {
    int found = -1;
    // Relies on a coarse type having a lower number than its fine type, since both carry the same
    // sequence: for ccColor and k = 1 the search meets Color, 5, before Color fine, 36.
    for (int t = 0; t <= LAST_CHANNEL && found < 0; ++t) {
      const TChannelDefinition &d = GlobalChannelDefinition[t];
      if (d.Cat == category && d.Sequence == k)
        found = t;
    }
    if (found < 0)
      break;
    addItem(list, found, language);
    const int fine = GlobalChannelDefinition[found].Fine;
    if (validType(fine))
      addItem(list, fine, language);
  }
}
