#pragma once
// Shared pieces of the cues and editor tests: the engine in a known state with English texts, a
// cues controller of its own and the three binding sets.
#include <QApplication>
#include <QTest>
#include <memory>

#include "bindings/classAction.h"
#include "common/ModalDialogs.h"
#include "engine/EngineTestUtil.h"
#include "engine/classProcessOutput.h"
#include "extrafunctions/ExtraFunctionTestUtil.h"
#include "extrafunctions/classExtraFunction.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "ui/language.h"

inline void EnglishTexts() {
  wpLanguage = QStringLiteral("en");
  pConfigLanguage();
}

struct TCuesFixtureBase {
  TCuesFixtureBase() { EnglishTexts(); }
  TEngineStateScope scope;
  TActionsList midi1, midi2, dmx;
  std::unique_ptr<TExtraFunctionController> controller =
      std::make_unique<TExtraFunctionController>(true, 1, 4, 4, TExtraFunctionContext{});
  TProcessOutput target;
  void cycle() { RunCycle(*controller, target); }
};
