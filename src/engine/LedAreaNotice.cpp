#include "engine/LedAreaNotice.h"

#include "model/DMXPublic.h"
#include "ui/language.h"

#include <QStringList>

namespace {
// The side as the file gives it; the side as read when the file gives none (or none a number).
int32_t writtenSide(TXMLAttribute side, int32_t read) {
  int32_t value = read;
  if (side && TryAttributeInteger(side, value))
    return value;
  return read;
}

QString number(int32_t n) { return QString::number(n); }
} // namespace

QString LedAreaNotice(TXMLAttribute width, TXMLAttribute height, const std::vector<TLedPanelCut> &panels) {
  const int32_t fileWidth = writtenSide(width, LEDMaxWidth), fileHeight = writtenSide(height, LEDMaxHeight);
  QStringList lines;
  if (fileWidth != LEDMaxWidth || fileHeight != LEDMaxHeight)
    lines << lLedAreaChangedOnOpen.arg(number(fileWidth), number(fileHeight), number(LEDMaxWidth),
                                       number(LEDMaxHeight), number(MAX_LED_PANEL_SIZE));
  size_t named = 0, more = 0;
  for (const TLedPanelCut &cut : panels) {
    // The LED generator's own entry is merged into the desk's generator: nothing of its size is kept.
    if (cut.Name == PIXMIX_NAME)
      continue;
    if (named == LED_AREA_NOTICE_PANELS) {
      ++more;
      continue;
    }
    ++named;
    // One pass over the placeholders: a "%" in a panel's name stays as it is.
    lines << lLedPanelChangedOnOpen.arg(cut.Name, number(cut.WrittenCols), number(cut.WrittenRows),
                                        number(cut.ReadCols), number(cut.ReadRows));
  }
  if (more > 0)
    lines << lLedPanelsMoreChangedOnOpen.arg(QString::number(more));
  if (lines.isEmpty())
    return {};
  return lLedSizesChangedOnOpen + u'\r' + lines.join(u'\r') + u'\r' + lLedSizesChangedSave;
}
