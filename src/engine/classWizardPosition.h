#pragma once
// Named fixture positions: under one name, a 16-bit pan (X) and tilt (Y) position per fixture
// name. The show keeps a list of them that always holds the built-in "* All center"; names
// beginning with "*" are reserved for built-in positions. The pan/tilt wizard moves between
// them and uses them as base positions; the position editor edits them. Also the small records
// the pan/tilt wizard computes its movement areas with.
//
// User-interface thread; the pan/tilt wizard reads the list when it loads its positions.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/ShowFile.h"
#include "model/XMLUtil.h"

// The 16-bit centre (high and low byte 127): a new entry's X and Y, and where a fixture missing
// from a position stands.
inline constexpr uint16_t POSITION_CENTER = 32639;
// The pan and tilt spans, in 16-bit units, that the pan/tilt wizard maps its pattern range onto
// at zoom 100.
inline constexpr int32_t AUTO_POS_X = 8192;
inline constexpr int32_t AUTO_POS_Y = 10240;

// The built-in position every list holds.
inline const QString ALL_CENTER_POSITION_NAME = QStringLiteral("* All center");

struct TXYPos {
  int32_t x = 0;
  int32_t y = 0;
};

// A fixture's movement area in 16-bit pan/tilt units, with its half-ranges.
struct TMArea {
  TXYPos Center;
  TXYPos BottomRight;
  TXYPos TopLeft;
  int32_t DeltaYUp = 0;
  int32_t DeltaYDown = 0;
  int32_t DeltaXLeft = 0;
  int32_t DeltaXRight = 0;
};

// One fixture's entry of a named position.
struct TWizardFixturePosition {
  QString FixtureName;
  uint16_t X = POSITION_CENTER;
  uint16_t Y = POSITION_CENTER;
};

// One named position: its entries in order (owned).
class TWizardFixturePositions {
public:
  QString Name;

  int Count() const { return static_cast<int>(FItems.size()); }
  const TWizardFixturePosition &Get(int index) const { return *FItems[static_cast<size_t>(index)]; }
  TWizardFixturePosition &Get(int index) { return *FItems[static_cast<size_t>(index)]; }
  TWizardFixturePosition &Add();
  void Delete(int index);

  void Clear();
  // Appends a copy of every entry of from (nothing for null).
  void Copy(const TWizardFixturePositions *from);
  // The first entry named exactly fixtureName (case counts): false when there is none.
  bool GetPosition(const QString &fixtureName, uint16_t &x, uint16_t &y) const;
  // Sets the first entry named exactly fixtureName, or appends one.
  void SetPosition(const QString &fixtureName, uint16_t x, uint16_t y);
  // Every entry named exactly oldName takes newName.
  void RenameDevice(const QString &oldName, const QString &newName);

  // Reads "name" and the "position" children; false (and nothing more read) for a reserved
  // name other than "* All center". "x" and "y" are kept modulo 65536.
  bool Define(TXMLNode node);
  // Sets "name" on node and appends one "position" per entry.
  void getXML(TXMLNode node) const;

private:
  std::vector<std::unique_ptr<TWizardFixturePosition>> FItems;
};

// The show's named positions in creation order (owned).
class TWizardFixturePositionsList {
public:
  // Holds "* All center" from the start.
  TWizardFixturePositionsList();

  int Count() const { return static_cast<int>(FItems.size()); }
  TWizardFixturePositions *Get(int index) const { return FItems[static_cast<size_t>(index)].get(); }
  TWizardFixturePositions &Add(const QString &name);
  void Delete(int index);

  void Clear();
  // Appends an empty "* All center" when no position has exactly that name.
  void CheckDefaultPositions();
  // The first position named exactly name (case counts), or null.
  TWizardFixturePositions *GetPositions(const QString &name) const;
  void RenameDevice(const QString &oldName, const QString &newName);

  // Clear, then one position per "positions" child that is accepted (reserved names dropped).
  void Define(TXMLNode node);
  // Appends one "positions" per named position.
  void getXML(TXMLNode node) const;

private:
  std::vector<std::unique_ptr<TWizardFixturePositions>> FItems;
};

// The "wizardpositions" section of the show file. Reading and a new show leave the built-in
// position in the list, then tell onChanged (the pan/tilt wizards rebuild what they loaded of
// the positions).
class TWizardPositionsShowSection : public TShowSectionOwner {
public:
  explicit TWizardPositionsShowSection(TWizardFixturePositionsList &list, std::function<void()> onChanged = {})
      : FList(list), FOnChanged(std::move(onChanged)) {}
  void ReadSection(TXMLNode node) override;
  void WriteSection(TXMLNode root) override;
  void NewShow() override;

private:
  TWizardFixturePositionsList &FList;
  std::function<void()> FOnChanged;
};
