#include "ui/ReadErrorText.h"

#include "model/DMXPublic.h"
#include "model/classDevice.h"
#include "ui/language.h"

QString ReadErrorText(const std::exception &e) {
  if (const auto *count = dynamic_cast<const EFixtureChannelCountError *>(&e))
    return lErrFixtureChannelCount.arg(count->Fixture, QString::number(count->ChannelCount),
                                       QString::number(CHANNEL_COUNT_EXT_CONST));
  if (const auto *claim = dynamic_cast<const EChannelClaimError *>(&e)) {
    QString text = FillPlaceholders(lErrChannelClaim, QString::number(CHANNEL_CLAIM_LIMIT));
    const QString cols = QString::number(claim->Cols), rows = QString::number(claim->Rows);
    if (claim->ByPixels && claim->PerPixel == 1)
      text += lErrChannelClaimPixel.arg(claim->Fixture, cols, rows);
    else if (claim->ByPixels)
      text += lErrChannelClaimPixels.arg(claim->Fixture, cols, rows, QString::number(claim->PerPixel));
    return text;
  }
  const QString text = QString::fromUtf8(e.what());
  return text.isEmpty() ? lErrUnknown : text;
}
