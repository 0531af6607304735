#pragma once
// Shared pieces of the cues and editor tests: the engine in a known state with English texts, a
// cues controller of its own and the three binding sets.
#include <QApplication>
#include <QTest>
#include <memory>

#include "bindings/classAction.h"
#include "common/ModalDialogs.h"
#include "engine/EngineTestUtil.h"
#include "model/classProcessOutput.h"
#include "extrafunctions/ExtraFunctionTestUtil.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "extrafunctions/classExtraFunctionSuperLED.h"
#include "ui/language.h"

inline void EnglishTexts() {
  wpLanguage = QStringLiteral("en");
  pConfigLanguage();
}

// An LED panel with the presets a case gives it, recording what the functions ask of it.
struct TCuesLedPanel final : public ILedPanel {
  QStringList Names;
  QStringList Requests;  // "next left", "next right" or the preset name asked for
  void Request(TRequest request, std::shared_ptr<const QString> name) override {
    Requests << (request == lprByName ? (name ? *name : QString()) : request == lprNextLeft ? "next left" : "next right");
  }
  QStringList PresetNames() const override { return Names; }
};

struct TCuesFixtureBase {
  TCuesFixtureBase() { EnglishTexts(); }
  TEngineStateScope scope;
  TActionsList midi1, midi2, dmx;
  TCuesLedPanel ledPanel;
  std::unique_ptr<TExtraFunctionController> controller = std::make_unique<TExtraFunctionController>(
      true, 1, 4, 4, [this] {
        TExtraFunctionContext context;
        context.LedPanel = &ledPanel;
        return context;
      }());
  TProcessOutput target;
  void cycle() { RunCycle(*controller, target); }
};
