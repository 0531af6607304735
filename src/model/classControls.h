#pragma once
// What a fixture knows of the values of its wheel and effect channels (named DMX ranges with a
// picture), the show-wide lists of parameter names per channel family, and a fixture's macros.
//
// Threads: the lists are changed on the user-interface thread (fixture editor, show loading)
// and read by the output setters on the output thread (TMacros::Get, SearchImages), which
// never allocate.

#include "model/ChannelDefinition.h"
#include "model/DMXColors.h"
#include "model/XMLUtil.h"
#include "platform/WinColor.h"

#include <QChar>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// A picture of one key stands for 1,024 times that key; any other length but 1,024 is a white
// picture (1,024 times "A").
QString ExpandParameterImage(const QString &image);

// The 32 x 32 pictures of a family list, parallel to its entries.
class TDeviceParameterImageList {
public:
  int Count() const { return static_cast<int>(FImages.size()); }
  void Add(const QImage &image) { FImages.push_back(image); }
  const QImage &Images(int index) const { return FImages[static_cast<size_t>(index)]; }
  void Clear() { FImages.clear(); }

private:
  std::vector<QImage> FImages;
};

// One named range of a channel type of one fixture (a colour "Red" on wheel 1 at 16..31).
class TDeviceParameterValue {
public:
  TDeviceParameterValue();

  QString ParameterName;
  uint8_t MinValue = 0;
  uint8_t MaxValue = 255;
  uint8_t MinFineValue = 0;
  uint8_t MaxFineValue = 0;
  TColor colorI = 0;
  uint8_t Value3DData = 0;
  uint8_t C = 0, M = 0, Y = 0;
  uint8_t W = 0, A = 0, U = 0;
  QChar IconReferenceColor = QChar(0);

  // The value's picture, 32 x 32, 32-bit, drawn from its colour-code image when first asked
  // for (a show holds thousands of values that no window shows). User-interface thread.
  const QImage &TempBitmap32() const;
  // Sets the colour-code image the picture is drawn from.
  void UpdateTempBitmap32(const QString &image);

private:
  QString FPicture;
  mutable QImage FBitmap;
  mutable bool FBitmapDrawn = false;
};

// One entry of a show-wide family list: a parameter name the show has met, with its picture.
class TDeviceParameter {
public:
  QString ParameterName;
  QString Image;
  bool Persistent = true;

  // Image as UTF-8 for the writers: every value of that name in the show writes it, so it is
  // converted once and again only when Image changed.
  const QByteArray &ImageUtf8() const;
  // Whether that text goes into a file as it is (nothing in it needs escaping).
  bool ImagePlain() const;

private:
  mutable QByteArray FImageUtf8;
  mutable QString FImageSource;
  mutable bool FImagePlain = true;
};

class TDeviceParameterList {
public:
  // A one-key picture is expanded to 1,024 times that key.
  TDeviceParameter *AddNew(const QString &name, const QString &image);
  TDeviceParameter *GetByName(const QString &name) const;
  int IndexOf(const QString &name) const;
  bool IsInList(const QString &name) const { return IndexOf(name) >= 0; }
  // Frees every entry, from the last to the first.
  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  TDeviceParameter *Items(int index) const { return FItems[static_cast<size_t>(index)].get(); }

private:
  std::vector<std::unique_ptr<TDeviceParameter>> FItems;
};

// The value list of one channel type of one fixture, in file order.
class TDeviceParametersValues {
public:
  std::vector<std::unique_ptr<TDeviceParameterValue>> ParametersValues;

  int Count() const { return static_cast<int>(ParametersValues.size()); }
  TDeviceParameterValue *Items(int index) const {
    return ParametersValues[static_cast<size_t>(index)].get();
  }

  TDeviceParameterValue *AddParameterValue(const QString &name, const QString &image, uint8_t minValue,
                                           uint8_t minFine, uint8_t maxValue, uint8_t maxFine,
                                           TColor color, int value3D, uint8_t c, uint8_t m, uint8_t y,
                                           uint8_t w, uint8_t a, uint8_t u, QChar iconKey);
  // Removes the first value of that name only.
  void DeleteParameterValues(const QString &name);
  void Clear();
  bool IsInList(const QString &name) const { return GetIndex(name) >= 0; }
  int GetIndex(const QString &name) const;
  TDeviceParameterValue *GetParameterByName(const QString &name) const;
  // The first value whose range holds the DMX value (fine values not considered).
  TDeviceParameterValue *GetParameter(int dmxValue) const;
  uint8_t GetMinValue(const QString &name) const;
  uint8_t GetMaxValue(const QString &name) const;
  uint16_t GetMinValueWord(const QString &name) const;
  bool GetValues(const QString &name, uint8_t &minValue, uint8_t &minFine) const;
  void GetCMYValue(const QString &name, uint8_t &c, uint8_t &m, uint8_t &y) const;
  // Nearest-shade search: the value carrying the key, else one carrying a neighbouring shade of
  // the key's group of four. Runs on the output thread: no allocation.
  bool SearchImages(QChar key, uint8_t &minValue, uint8_t &minFine) const;

  // Reads the "parameter" children of the element, replacing the list. Names the family list
  // does not know are added to it (and their pictures to the family's picture list, when one
  // is given). Throws EConvertError for a missing "value" or a number that does not convert;
  // the values read before it are kept.
  void Define(TXMLNode element, TDeviceParameterList *family, TDeviceParameterImageList *familyImages,
              bool colorFromPicture, bool persistent);
  // Appends an element of the given name holding one "parameter" per value; the picture comes
  // from the family list's entry of the value's name.
  void getXML(TXMLNode parent, const char *elementName, const TDeviceParameterList *family) const;
  void getXML(TXMLElementWriter &out, const char *elementName, const TDeviceParameterList *family) const;
};

class TMacroItem {
public:
  uint16_t Channel = 0; // fixture channel, from 1
  uint8_t Value = 0;

  void Assign(const TMacroItem &other);
  // Throws EConvertError when "channel" or "value" is missing or not a number.
  void Define(TXMLNode element);
  void getXML(TXMLNode parent) const;
  void getXML(TXMLElementWriter &out) const;
};

class TMacro {
public:
  QString MacroName;
  std::vector<std::unique_ptr<TMacroItem>> MacroItems;

  int Count() const { return static_cast<int>(MacroItems.size()); }
  TMacroItem *Add(int channel, int value);
  TMacroItem *Get(int channel) const;
  void Remove(int channel);
  void Clear() { MacroItems.clear(); }
  void Assign(const TMacro &other);
  void Define(TXMLNode element);
  void getXML(TXMLNode parent) const;
  void getXML(TXMLElementWriter &out) const;
};

class TMacros {
public:
  std::vector<std::unique_ptr<TMacro>> Macros;

  int Count() const { return static_cast<int>(Macros.size()); }
  // The last macro of exactly that name.
  TMacro *Get(const QString &name) const;
  // The last macro of that name without regard to letter case.
  TMacro *GetWOCase(const QString &name) const;
  TMacro *Add(const QString &name);
  void Remove(const QString &name);
  void Rename(const QString &oldName, const QString &newName);
  void Clear() { Macros.clear(); }
  void Assign(const TMacros &other);
  // Reads one macro per child of the "macros" element, whatever the child's name.
  void Define(TXMLNode element);
  void getXML(TXMLNode parent) const;
  void getXML(TXMLElementWriter &out) const;
};

// The show-wide family lists: the parameter names (with pictures) the show has met for each
// family of channel types, and their pictures. They live for the whole run; a new show empties
// them. Indexed by TChannelFamily; cfNone (a type without a family) gives nullptr.
TDeviceParameterList *GlobalChannelParam(int family);
TDeviceParameterImageList *GlobalChannelimg(int family);
// The family list of a channel type's row (its parameter list), nullptr when it has none.
TDeviceParameterList *ChannelTypeParam(int channelType);
TDeviceParameterImageList *ChannelTypeImageList(int channelType);
// Empties the sixteen parameter lists and the sixteen picture lists.
void GlobalChannelParamClear();

extern TDeviceParameterList &GlobalChannelParamColor;
extern TDeviceParameterList &GlobalChannelParamGobo;
extern TDeviceParameterList &GlobalChannelParamPrisma;
extern TDeviceParameterList &GlobalChannelParamSpecial;
extern TDeviceParameterList &GlobalChannelParamStrobe;
extern TDeviceParameterList &GlobalChannelParamDimmer;
extern TDeviceParameterList &GlobalChannelParamPrismaRot;
extern TDeviceParameterList &GlobalChannelParamZoom;
extern TDeviceParameterList &GlobalChannelParamFocus;
extern TDeviceParameterList &GlobalChannelParamFrost;
extern TDeviceParameterList &GlobalChannelParamSpecial2;
extern TDeviceParameterList &GlobalChannelParamGoboRot;
extern TDeviceParameterList &GlobalChannelParamSpecial3;
extern TDeviceParameterList &GlobalChannelParamSpecial4;
extern TDeviceParameterList &GlobalChannelParamSpecial5;
extern TDeviceParameterList &GlobalChannelParamSpecial6;
