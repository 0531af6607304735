/*
 * Turns colours into text and back through one table, so a name written by ColorToString3d reads
 * back as the same value. Values outside the table go through eight hexadecimal digits.
 */
#include "vis3d/Color3dText.h"

namespace {

struct TColor3dName {
  TColor color;
  const char *name;
};

// The platform's standard colour names, in its own order (the first name of a value wins).
constexpr TColor3dName kColor3dNames[] = {
    {0x000000, "clBlack"},  {0x000080, "clMaroon"}, {0x008000, "clGreen"},   {0x008080, "clOlive"},
    {0x800000, "clNavy"},   {0x800080, "clPurple"}, {0x808000, "clTeal"},    {0x808080, "clGray"},
    {0xC0C0C0, "clSilver"}, {0x0000FF, "clRed"},    {0x00FF00, "clLime"},    {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"},   {0xFF00FF, "clFuchsia"}, {0xFFFF00, "clAqua"},   {0xFFFFFF, "clWhite"},
    {0xC0DCC0, "clMoneyGreen"}, {0xF0CAA6, "clSkyBlue"}, {0xF0FBFF, "clCream"}, {0xA4A0A0, "clMedGray"},
};

} // namespace

QString ColorToString3d(TColor color) {
  for (const TColor3dName &n : kColor3dNames)
    if (n.color == color)
      return QLatin1String(n.name);
  // The unsigned cast keeps a value with its top bit set at eight digits: 0x123 gives "$00000123",
  // and -1 gives "$FFFFFFFF".
  return u'$' + QStringLiteral("%1").arg(static_cast<uint32_t>(color), 8, 16, QLatin1Char('0')).toUpper();
}

bool StringToColor3d(const QString &text, TColor &color) {
  const QString t = text.trimmed();
  for (const TColor3dName &n : kColor3dNames)
    if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
      color = n.color;
      return true;
    }
  bool ok = false;
  qlonglong value = 0;
  if (t.startsWith(u'$') && t.size() > 1 && t.size() <= 9)
    value = t.mid(1).toLongLong(&ok, 16);
  else if (!t.isEmpty())
    value = t.toLongLong(&ok, 10);
  // The range joins signed and unsigned 32-bit values: -1 and 4294967295 both pass and store the
  // same bits. Checking in 64 bits keeps larger numbers from wrapping into some other colour.
  if (!ok || value < INT32_MIN || value > UINT32_MAX)
    return false;
  color = static_cast<TColor>(static_cast<uint32_t>(value));
  return true;
}
