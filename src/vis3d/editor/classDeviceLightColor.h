#pragma once
// The named light-source colours: fixtures without colour mixing (single-channel dimmers, strobes,
// mini-bruts) have one fixed light colour, and the program names it after a common light source.
// The fixture editor offers one preset per entry; the patch reports print the name of a fixture's
// colour. The descriptions are fixed English texts, whatever the UI language.

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TDeviceLightColor {
public:
  TDeviceLightColor(const QString &description, uint8_t r, uint8_t g, uint8_t b)
      : FG(g), FR(r), FB(b), FDescription(description) {}

  uint8_t R() const { return FR; }
  uint8_t G() const { return FG; }
  uint8_t B() const { return FB; }
  const QString &Description() const { return FDescription; }
  void SetR(uint8_t value) { FR = value; }
  void SetG(uint8_t value) { FG = value; }
  void SetB(uint8_t value) { FB = value; }
  void SetDescription(const QString &value) { FDescription = value; }

private:
  uint8_t FG, FR, FB;
  QString FDescription;
};

// Owns its entries, kept in table order.
class TDeviceLightColors {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  const TDeviceLightColor &Get(int index) const { return *FItems[static_cast<size_t>(index)]; }
  void Add(const QString &description, uint8_t r, uint8_t g, uint8_t b);
  // Frees every entry, last to first.
  void Clear();
  // The description of the first entry of exactly this red, green and blue; empty when none is.
  QString FindColor(uint8_t r, uint8_t g, uint8_t b) const;

private:
  std::vector<std::unique_ptr<TDeviceLightColor>> FItems;
};

// The program's one table of 19 light sources, filled when the program starts.
extern const TDeviceLightColors &DeviceLightColors;
