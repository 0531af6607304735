// Texts from shows, presets and scenes may be anything: slot, parameter and complex-colour texts
// that are malformed, huge or hostile change what they can, skip the rest and never fault.
#include "ledfx/engine/SuperFastEffectContainer.h"

#include <gtest/gtest.h>

namespace {

std::vector<QString> BadTexts() {
  std::vector<QString> texts = {
      QString(),
      QStringLiteral(","),
      QStringLiteral(",,,,,,"),
      QStringLiteral("\""),
      QStringLiteral("\"EffectId=4"),                       // unterminated quote
      QStringLiteral("\"EffectId=4\",\"Fire count=\"\"\""), // a quote as a value
      QStringLiteral("="),
      QStringLiteral("EffectId="),
      QStringLiteral("\"EffectId=99999999999999999999\""),
      QStringLiteral("\"EffectId=-2147483648\",\"Count=-99999999999999999999\""),
      QStringLiteral("\"EffectId=5\",\"Count=2147483647\",\"Size=9223372036854775807\",\"Trail length=-1\""),
      QStringLiteral("\"EffectId=1\",\"Strobe=$7FFFFFFF\",\"Color source=2147483647\",\"Effect color=,,,,\""),
      QStringLiteral("\"EffectId=4\",\"Direction=-1\",\"Color=77\",\"Fire count=x\",\"Audio=maybe\""),
      QStringLiteral("\"EffectId=1\",\"Effect color=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\""),
      QStringLiteral("\"EffectId=1\",\"PosResEnabled=true\",\"PosResResize=true\",\"PosResWidth=-2147483648\","
                     "\"PosResHeight=2147483647\",\"PosResPosX=-2147483648\",\"PosResPosY=2147483647\""),
      QStringLiteral("\"EffectId=5\",\"Color mode=\u00e9\u4e2d\",\"Fixed color=a,b\",\"\u0000=\u0001\""),
  };
  // A very long text: many items, one very long value.
  QString many = QStringLiteral("\"EffectId=5\"");
  for (int i = 0; i < 5000; ++i)
    many += QStringLiteral(",\"Count=%1\"").arg(i % 300 - 100);
  texts.push_back(many);
  texts.push_back(QStringLiteral("\"EffectId=1\",\"Effect color=") + QString(200000, u'9') + u'"');
  return texts;
}

TEST(SuperFastEffectBadInput, SlotTextsNeverFault) {
  for (const QString &text : BadTexts()) {
    SCOPED_TRACE(text.left(80).toStdString());
    TSuperFastColorChanger global;
    TSuperFastEffectContainer slot(16, 8, &global);
    slot.SetMasterSpeed(-40);
    slot.SetParametersAsString(QString(), text);
    for (int i = 0; i < 20; ++i)
      slot.Render(i % 3 == 0);
    // Whatever was read writes back a text that reads back to the same.
    const QString written = slot.GetParametersAsString(QStringLiteral("X"));
    TSuperFastEffectContainer again(16, 8, &global);
    again.SetParametersAsString(QStringLiteral("X"), written);
    EXPECT_EQ(again.GetParametersAsString(QStringLiteral("X")), written);
    // Every effect's integers stay in their ranges.
    if (TSuperFastEffect *e = slot.Effect()) {
      for (int32_t i = 0; i < e->Parameters().Count(); ++i) {
        const TSuperFastEffectParameter *p = e->Parameters().Items(i);
        if (p->ValueType == evtInteger && !p->ValueRange.isEmpty()) {
          EXPECT_GE(p->GetIntegerValue(), p->GetRangeMin()) << p->Name.toStdString();
          EXPECT_LE(p->GetIntegerValue(), p->GetRangeMax()) << p->Name.toStdString();
        }
      }
    }
  }
}

TEST(SuperFastEffectBadInput, ComplexColourTextsNeverFault) {
  for (const QString &text : BadTexts()) {
    TSuperFastColorChanger changer;
    changer.SetComplexColor(text);
    for (int i = 0; i < 200; ++i)
      changer.Calculate();
    TSuperFastColorChanger again;
    again.SetComplexColor(changer.GetComplexColor());
    EXPECT_EQ(again.GetComplexColor(), changer.GetComplexColor()) << text.left(80).toStdString();
  }
}

} // namespace
