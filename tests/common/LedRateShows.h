#pragma once
// The heavy LED shows of the LED picture rate's desk cases and benchmark: 20 wizard groups of RGB
// pars whose colour wizards run a moving mosaic (Count X 50, Count Y 50) on a 512 x 256 LED
// area; 20 arrows (Count 100, Line width 25) on 800 x 800; 20 plasmas at matrix speed -400 (four
// renders a cycle) on 800 x 800; the LED panel's four decks on Scroll with each side's mixer at
// speed 40 and the three mixers in XOR on 1500 x 1500. Each show's scene is recalled as it opens.

#include "common/DeskHarness.h"
#include "common/LifecycleTestUtil.h"
#include "common/MatrixWizardShows.h"

#include <QString>

#include <vector>

namespace led_rate_shows {

inline QString Area(int width, int height) {
  return QStringLiteral("ledgeneratorwidth=\"%1\" ledgeneratorheight=\"%2\"").arg(width).arg(height);
}

// Scene "M" at page 0, position 0 (recalled at the opening), with the given wizards and LED
// configuration.
inline QString Scene(const QString &wizards, const QString &ledConfig = {}) {
  const QString led = ledConfig.isEmpty()
                          ? QString()
                          : QStringLiteral(" superfastLEDMode=\"0\" superfastLEDConfig=\"%1\"").arg(ledConfig);
  return QStringLiteral("<states><state name=\"M\" stageIndex=\"0\" stateIndex=\"0\"%1><wizards>%2</wizards>"
                        "<wizardMaster/><padsConfig/></state></states>")
      .arg(led, wizards);
}

inline QString ParGroupsShow(const QString &colour, const QString &area) {
  const TMatrixParGroups parts = MatrixParGroups(20, colour);
  return DeskShowXml(QStringLiteral("<devices>") + parts.Devices + QStringLiteral("</devices>") + Scene(parts.Wizards),
                     area);
}

// The four decks on Scroll, each side's mixer at speed 40, every mixer in XOR.
inline QString DecksShow() {
  QString config;
  for (const char *mixer : {"ML", "MR", "MM"})
    config += QStringLiteral("&quot;%1MixerMixMode=5&quot;,&quot;%1MixerCrossfaderPosition=0&quot;,").arg(QLatin1String(mixer));
  for (const char *mixer : {"ML", "MR"})
    config += QStringLiteral("&quot;%1MixerSpeed=40&quot;,").arg(QLatin1String(mixer));
  for (const char *slot : {"MLL", "MLR", "MRL", "MRR"})
    config += QStringLiteral("&quot;%1EffectId=6&quot;,").arg(QLatin1String(slot));
  return DeskShowXml(Scene(QString(), config), Area(1500, 1500));
}

struct TRateCase {
  const char *what;
  QString show;
  const char *savedMark;  // what the saved show holds once per effect
  int effects;
};

inline std::vector<TRateCase> RateCases() {
  return {
      {"20 moving mosaics on 512 x 256",
       ParGroupsShow(MatrixColour(QStringLiteral("EffectId=27$|$colwizCount_X=50$|$colwizCount_Y=50$|$colwizMove=true")),
                     Area(512, 256)),
       "colwizEffectId=27$", 20},
      {"20 arrows (Count 100, Line width 25) on 800 x 800",
       ParGroupsShow(MatrixColour(QStringLiteral("EffectId=19$|$colwizCount=100$|$colwizLine_width=25")), Area(800, 800)),
       "colwizEffectId=19$", 20},
      {"20 plasmas at matrix speed -400 on 800 x 800",
       ParGroupsShow(MatrixColour(QStringLiteral("EffectId=3"), -400), Area(800, 800)), "colwizEffectId=3$", 20},
      {"four Scroll decks at speed 40, mixers in XOR, on 1500 x 1500", DecksShow(), "EffectId=6&quot;", 4},
  };
}

// A fresh desk that opens the show at `path` on start with the real output timer, as an operator
// starts it with a show file; a message that comes up is answered after `answerMs`.
inline TDeskOptions RateDeskOptions(const QString &path, int answerMs) {
  TDeskOptions options;
  options.RealOutputTimer = true;
  options.AnswerMessagesAfterMs = answerMs;
  options.TemplateShow = TemplateShow();
  options.Arguments = QStringList{path};
  return options;
}

}  // namespace led_rate_shows
