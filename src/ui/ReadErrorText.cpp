/*
 * Words read errors by choosing a pattern and filling in the parts the error carries. The
 * exception's type is tested in a chain where the first match wins, and what() serves the rest. A
 * scene line embeds the bad value's sentence, which embeds the name of its kind; the same choice
 * of words is passed down, so one line stays in one language.
 */
#include "ui/TextOr.h"
#include "ui/ReadErrorText.h"

#include "model/DMXPublic.h"
#include "platform/Rtl.h"
#include "model/classDevice.h"
#include "ui/TextInLanguage.h"
#include "ui/language.h"

namespace {
// The text is taken by reference so that TextInLanguage gets the address of the caller's own
// string, not that of a local copy.
QString worded(const QString &text, TReadWords words) {
  return words == TReadWords::English ? TextInLanguage(&text, 0) : text;
}

QString kindName(TValueKind kind, TReadWords words) {
  switch (kind) {
    case vkBoolean:
      return worded(lValueKindBoolean, words);
    case vkFloat:
      return worded(lValueKindFloat, words);
    // Integer shares the return after the switch, which also serves a value outside the
    // enumeration.
    case vkInteger:
      break;
  }
  return worded(lValueKindInteger, words);
}
} // namespace

QString BadValueText(const TBadValue &value, TReadWords words) {
  // One pass over the pattern: a "%1" or a quotation mark in the value stays as written.
  return worded(lErrBadValue, words).arg(value.Text, kindName(value.Kind, words), value.Attribute);
}

QString LeftOutSceneValueText(const QString &scene, const TLeftOutValue &value, TReadWords words) {
  return worded(lErrSceneValueLeftOut, words)
      .arg(scene, value.Section, QString::number(value.Item), BadValueText(value.Value, words));
}

QString ReadErrorText(const std::exception &e) {
  if (const auto *bad = dynamic_cast<const EBadValueError *>(&e))
    return BadValueText(bad->Value);
  if (const auto *missing = dynamic_cast<const EMissingAttributeError *>(&e))
    return lErrAttributeMissing.arg(missing->Element, missing->Attribute);
  if (const auto *section = dynamic_cast<const ESectionReadError *>(&e)) {
    // This stays the reason when the section error carries no cause or the cause is not a
    // std::exception.
    QString reason = lErrUnknown;
    if (section->Reason) {
      try {
        // An exception_ptr can be examined only by throwing it again. The recursion words the
        // cause like any other error, so a section within a section gives nested sentences.
        std::rethrow_exception(section->Reason);
      } catch (const std::exception &inner) {
        reason = ReadErrorText(inner);
      } catch (...) {
      }
    }
    return lErrReadSection.arg(section->Section, reason);
  }
  if (const auto *count = dynamic_cast<const EFixtureChannelCountError *>(&e))
    return lErrFixtureChannelCount.arg(count->Fixture, QString::number(count->ChannelCount),
                                       QString::number(CHANNEL_COUNT_EXT_CONST));
  if (const auto *claim = dynamic_cast<const EChannelClaimError *>(&e)) {
    // The limit is stated in any case; the size of the matrix is added just for a claim by pixels,
    // with a pattern of its own for one channel per pixel.
    QString text = FillPlaceholders(lErrChannelClaim, QString::number(CHANNEL_CLAIM_LIMIT));
    const QString cols = QString::number(claim->Cols), rows = QString::number(claim->Rows);
    if (claim->ByPixels && claim->PerPixel == 1)
      text += lErrChannelClaimPixel.arg(claim->Fixture, cols, rows);
    else if (claim->ByPixels)
      text += lErrChannelClaimPixels.arg(claim->Fixture, cols, rows, QString::number(claim->PerPixel));
    return text;
  }
  // Null and empty differ here: an empty text is still quoted in the sentence, while a null one
  // falls through to what().
  if (const auto *number = dynamic_cast<const EConvertError *>(&e); number && !number->Text.isNull())
    return FillPlaceholders(number->Floating ? TextOr(lErrNotAFloatValue, "'%1' is not a valid floating point value")
                                             : TextOr(lErrNotAnIntegerValue, "'%1' is not a valid integer value"),
                            number->Text);
  const QString text = QString::fromUtf8(e.what());
  return text.isEmpty() ? lErrUnknown : text;
}
