#pragma once
// The stored form of a wizard's settings: the parameter texts of its nineteen parameters
// (TWizardConfig), and the twenty configurations of a scene's group wizards (TWizardConfigs).
// Scenes own one TWizardConfigs and one TWizardConfig for the master; extra functions save
// each of their wizards as one TWizardConfig. An empty text is a parameter in its defaults (off
// and solo).
//
// User-interface thread only.

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

#include "model/XMLUtil.h"

// The nineteen parameter kinds in the order of the configuration (and of its XML attributes):
// the order in which a wizard stores, applies, resets and reloads its parameters.
enum TWizardConfigKind : uint8_t {
  wckDimmer = 0,
  wckDimmers,
  wckColor,
  wckPanTilt,
  wckGobo,
  wckStrobe,
  wckPrisma,
  wckPrismaRot,
  wckGoboRot,
  wckFocus,
  wckZoom,
  wckWash,
  wckSpecial,
  wckSpecial2,
  wckSpecial3,
  wckSpecial4,
  wckSpecial5,
  wckSpecial6,
  wckMacro,
};
inline constexpr int WIZARD_PARAMETER_COUNT = 19;

class TWizardConfig {
public:
  QString WizardParameterDimmer, WizardParameterDimmers, WizardParameterColor, WizardParameterPanTilt,
      WizardParameterGobo, WizardParameterStrobe, WizardParameterPrisma, WizardParameterPrismaRot,
      WizardParameterGoboRot, WizardParameterFocus, WizardParameterZoom, WizardParameterWash,
      WizardParameterSpecial, WizardParameterSpecial2, WizardParameterSpecial3, WizardParameterSpecial4,
      WizardParameterSpecial5, WizardParameterSpecial6, WizardParameterMacro;

  // The text of a kind.
  QString &Text(TWizardConfigKind kind) { return this->*FIELDS[kind]; }
  const QString &Text(TWizardConfigKind kind) const { return this->*FIELDS[kind]; }
  // The XML attribute of a kind ("Dimmer" .. "Macro").
  static const char *AttributeName(TWizardConfigKind kind) { return ATTRIBUTES[kind]; }

  void Clear();
  void Assign(const TWizardConfig &from) { *this = from; }
  bool Empty() const;
  bool operator==(const TWizardConfig &other) const;

  // Clear, then every kind's attribute that node has (an attribute present but empty reads as
  // an empty text, that is the defaults).
  void Define(TXMLNode node);
  // Sets on node, in the kinds' order, the attribute of each text that is not empty.
  void getXML(TXMLNode node) const;

private:
  static const std::array<QString TWizardConfig::*, WIZARD_PARAMETER_COUNT> FIELDS;
  static const std::array<const char *, WIZARD_PARAMETER_COUNT> ATTRIBUTES;
};

class TWizardConfigs {
public:
  static constexpr int COUNT = 20;

  TWizardConfigs();
  int Count() const { return COUNT; }
  TWizardConfig &Get(int index) { return *FItems[static_cast<size_t>(index)]; }
  const TWizardConfig &Get(int index) const { return *FItems[static_cast<size_t>(index)]; }

  // Empties the texts of all twenty (the objects stay).
  void Clear();
  void Assign(const TWizardConfigs &from);
  bool operator==(const TWizardConfigs &other) const;

  // Clear; then, from node's child "wizards", every child (of any element name) whose "id" is
  // 0..19 defines that configuration. Children without an id or with another id are ignored;
  // of two children with one id the later wins. A missing "wizards" leaves all empty.
  void Define(TXMLNode node);
  // Appends "wizards" to node (always) with one "wizard" (attribute "id") per configuration
  // that is not empty, in index order.
  void getXML(TXMLNode node) const;

private:
  std::array<std::unique_ptr<TWizardConfig>, COUNT> FItems;
};
