/*
 * Writes one scene list as an HTML table and draws the fade-type pictures for it and for buttons.
 * The export makes a row per scene of each step, and only a step's first row carries its times,
 * fade type and notes. When fixtures are chosen, one shared channel buffer is reset and refilled
 * from the scene for each row, and the dimmer cells are read from it. Starting and ending the file
 * is left to the caller, so several lists can follow each other in one document.
 */
#include "scenes/SceneListHTMLReport.h"

#include "model/classProcessOutput.h"
#include "model/DMXPublic.h"
#include "model/SetGetDMXArrays.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "platform/Rtl.h"
#include "scenes/classHTMLExport.h"
#include "scenes/classSceneLists.h"
#include "scenes/classState.h"
#include "ui/language1.h"
#include "ui/TextOr.h"
#include "ui/DMXUtils.h"
#include "ui/language.h"

#include <QBitmap>
#include <QPainter>
#include <memory>
#include <vector>

namespace {

// The colour-code picture of a missing scene: one key, a plain white square.
const QString kMissingScenePicture = QStringLiteral("A");

// The theater fixtures that exist in the show, in the list's order (exact names).
std::vector<const TDevice *> reportFixtures(const TDevices &devices, const TSceneListReportOptions &options) {
  std::vector<const TDevice *> fixtures;
  if (!options.FixtureDetailed)
    return fixtures;
  // A name without a fixture gets no column, and a name listed twice gets two.
  for (const QString &name : options.FixtureList)
    if (const TDevice *d = devices.GetDevice(name))
      fixtures.push_back(d);
  return fixtures;
}

QString reportDimmerText(const TDevice &fixture, const TProcessOutput &values, bool asPercent) {
  if (!fixture.GetDimmerAvailable() || fixture.GetDimmerChannel() <= 0)
    return QStringLiteral("0");
  // Both numbers count from 1: start channel 10 with dimmer channel 3 reads channel 12. A channel
  // outside the buffer gives -1, the same as an unset one.
  const int channel = fixture.StartChannel + fixture.GetDimmerChannel() - 1;
  const int32_t value = channel >= 1 && channel < int(values.channels.size()) ? values.channels[size_t(channel)] : -1;
  if (value < 0)
    return QStringLiteral("Off");
  // A value of 51 gives "20%", and 255 gives "100%".
  if (asPercent)
    return QString::number(Round(value * 100.0 / 255.0)) + u'%';
  return QString::number(value);
}

}  // namespace

QImage SceneListFadeTypePicture(int fadeType) {
  // Fuchsia is the transparent colour of the buttons' pictures; the lines show how the old step
  // (falling) and the new one (rising) share the fade.
  QImage picture(20, 20, QImage::Format_RGB32);
  picture.fill(QColor(255, 0, 255));
  QPainter p(&picture);
  // Smoothed edges would blend with the fuchsia, and the glyph's mask, which matches that colour
  // exactly, would leave them visible as a fringe.
  p.setRenderHint(QPainter::Antialiasing, false);
  const QPen rising(QColor(0, 128, 0), 2), falling(QColor(192, 0, 0), 2);
  // y grows downwards, so a line from y 3 to y 16 falls.
  switch (fadeType) {
  case 2:
    p.setPen(falling);
    p.drawLine(2, 3, 10, 16);
    p.setPen(rising);
    p.drawLine(10, 16, 18, 3);
    break;
  case 3:
    p.setPen(rising);
    p.drawLine(2, 16, 10, 3);
    p.setPen(falling);
    p.drawLine(10, 3, 18, 16);
    break;
  default:
    p.setPen(falling);
    p.drawLine(2, 3, 18, 16);
    p.setPen(rising);
    p.drawLine(2, 16, 18, 3);
    break;
  }
  return picture;
}

QPixmap SceneListFadeTypeGlyph(int fadeType) {
  const QImage picture = SceneListFadeTypePicture(fadeType);
  QPixmap glyph = QPixmap::fromImage(picture);
  glyph.setMask(QBitmap::fromImage(picture.createMaskFromColor(QColor(255, 0, 255).rgb(), Qt::MaskInColor)));
  return glyph;
}

void ExportHTMLSceneList(THTMLExport &e, const TSceneList &sl, const TStates &scenes, const TDevices &devices,
                         const TSceneListReportOptions &options) {
  const std::vector<const TDevice *> fixtures = reportFixtures(devices, options);
  e.WriteH1(sl.FName);
  e.StartTable();
  e.StartRow();
  // These ten headings must match the cells of each row below: four for the scene, then six for
  // the step, which later scenes of the step fill with dashes. The fixture columns follow in the
  // same order in both places.
  for (const QString &heading : {QStringLiteral("#"), QStringLiteral(" "), QStringLiteral(" "), lScene,
                                 QStringLiteral("F. In"), QStringLiteral("F. Out"), TextOr(lWizardConfigParamStop, "Stop"),
                                 QStringLiteral("Fade"), TextOr(lSceneListColTime, "Time"), lNote})
    e.Col(heading);
  for (const TDevice *d : fixtures)
    e.Col(d->DeviceName);
  e.EndRow();

  // Read once, so that all times in the table are scaled by the same value.
  const int32_t clock = CLOCK_TIME.load(std::memory_order_relaxed);
  // One channel buffer for every row: the scene's manual values expanded, the rest unset.
  const auto values = fixtures.empty() ? nullptr : std::make_unique<TProcessOutput>();
  for (int k = 0; k < sl.Count(); ++k) {
    const TSceneListItem &step = *sl.Get(k);
    for (int i = 0; i < step.Count(); ++i) {
      const TSceneListItemScene &ref = step.Scenes[size_t(i)];
      const TState *scene = scenes.Locate(ref.FPageIndex, ref.FSceneIndex);
      e.StartRow();
      e.Col(i == 0 ? QString::number(k + 1) : QStringLiteral("-"));
      e.ColImage(THTMLExport::Base64FromKorvaneImage(scene ? scene->Image : kMissingScenePicture));
      e.Col(GetStateDescription(ref.FPageIndex, ref.FSceneIndex));
      e.Col(scene ? scene->StateName : QStringLiteral(" "));
      if (i == 0) {
        e.Col(formatTime(step.FFadeIn * clock));
        e.Col(formatTime(step.FFadeOut * clock));
        e.Col(formatTime(step.FStopTime * clock));
        e.ColImage(THTMLExport::Base64FromBitmap(SceneListFadeTypePicture(step.FFadeType)));
        // Widened before the multiplication, so the product is formed in 64 bits.
        e.Col(formatTimeCode(int64_t(step.FTimeForTC) * clock));
        e.Col(step.FNotes);
      } else {
        for (int c = 0; c < 6; ++c)
          e.Col(QStringLiteral("-"));
      }
      if (values) {
        // Without the reset, channels set for the previous row would show up under this scene. A
        // scene that is not found leaves them unset, so its dimmers read "Off".
        values->ResetChannelsFull();
        if (scene)
          GetDeviceKeyValueList(*values, devices, &scene->valuesManualDeviceKeyValueList);
        for (const TDevice *d : fixtures)
          e.Col(reportDimmerText(*d, *values, options.AsPercent));
      }
      e.EndRow();
    }
  }
  e.EndTable();
}
