// The foundation's windows and routines show UI texts: every test of this folder starts with the
// English values applied (a test that switches language restores English itself).
#include "ui/language.h"

#include <gtest/gtest.h>

namespace {
class TEnglishTexts : public ::testing::Environment {
public:
  void SetUp() override {
    wpLanguage = QStringLiteral("en");
    pConfigLanguage();
  }
};

[[maybe_unused]] const auto *gEnglishTexts = ::testing::AddGlobalTestEnvironment(new TEnglishTexts);
} // namespace
