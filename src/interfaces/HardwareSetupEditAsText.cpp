/*
 * Converts the interface list to editable text and back. ProcessLine is the single parser:
 * validation, the rebuild of the list and the matching of old entries all go through it, so they
 * agree on what a line means. TextToInterfaces reads everything it must preserve before it empties
 * the list.
 */
#include "interfaces/HardwareSetupEditAsText.h"

#include "ui/DMXUtils.h"

#include "interfaces/InterfacesInfo.h"
#include "model/DMXPublic.h"
#include "platform/CommaText.h"
#include "platform/Rtl.h"

#include <vector>

namespace {
// Lies above every universe limit tested in ProcessLine, so text that is no number, or a negative
// one, fails the ordinary range checks.
constexpr int32_t kInvalidNumber = 9999;

int32_t LineNumber(const QString &token) {
  int32_t v = 0;
  if (!TryStrToInt(token, v) || v < 0)
    return kInvalidNumber;
  return v;
}

QString JoinNotes(const QStringList &tokens, int from) {
  return clear(TrimText(tokens.mid(from).join(u' ')));
}

// Whether two valid lines name the same interface (type, addresses, universes and notes).
bool interfaceLinesEqual(const TInterfaceLine &a, const TInterfaceLine &b) {
  return a.Valid && b.Valid && a.InterfaceType == b.InterfaceType && a.BindIP == b.BindIP &&
         a.Destination == b.Destination && a.Universe == b.Universe && a.UniverseArtNet == b.UniverseArtNet &&
         a.Notes == b.Notes;
}
}  // namespace

TInterfaceLine ProcessLine(const QString &line) {
  // Runs of blanks shrink to one first, because every remaining blank turns into a separator.
  QString s = line;
  while (s.contains(QStringLiteral("  ")))
    s.replace(QStringLiteral("  "), QStringLiteral(" "));
  s = TrimText(s);
  s.replace(u' ', u',');
  const QStringList t = CommaTextToList(s);

  TInterfaceLine r;
  const QString kind = t.isEmpty() ? QString() : t[0].toUpper();
  if (t.size() >= 5 && (kind == QLatin1String("C") || kind == QLatin1String("K"))) {
    r.Universe = LineNumber(t[3]);
    r.UniverseArtNet = LineNumber(t[4]);
    // Outputs accept universes 0 to 511 and Art-Net universes 0 to 255 except 127; a node line
    // accepts 127 but only slots 0 to 15.
    r.Valid = validateIP(t[1]) && validateIP(t[2]) && r.Universe < 512 && r.UniverseArtNet < 256 &&
              r.UniverseArtNet != 127;
    r.InterfaceType = kind == QLatin1String("C") ? INTERFACE_TYPE_ART_NET_SERVER : INTERFACE_TYPE_KINET_SERVER;
    r.BindIP = t[1];
    r.Destination = t[2];
    r.Notes = JoinNotes(t, 5);
  } else if (t.size() >= 4 && kind == QLatin1String("N")) {
    r.Universe = LineNumber(t[2]);
    r.UniverseArtNet = LineNumber(t[3]);
    r.Valid = validateIP(t[1]) && r.Universe < 16 && r.UniverseArtNet < 256;
    r.InterfaceType = INTERFACE_TYPE_ART_NET_NODE;
    r.BindIP = t[1];
    r.Notes = JoinNotes(t, 4);
  }
  return r;
}

QString InterfacesToText(const TInterfacesInfo &list) {
  QStringList lines;
  for (const auto &entry : list.Interfaces)
    lines << entry->AsTextForEdit();
  return lines.join(QStringLiteral("\r\n"));
}

QStringList TextLines(const QString &text) {
  QString s = text;
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s.split(u'\n');
}

// Blank lines are skipped but still counted, so the indexes match the editor's own line positions.
QList<int> InvalidLines(const QString &text) {
  QList<int> bad;
  const QStringList lines = TextLines(text);
  for (int i = 0; i < lines.size(); ++i)
    if (!TrimText(lines[i]).isEmpty() && !ProcessLine(lines[i]).Valid)
      bad << i;
  return bad;
}

bool Verify(const QString &text) { return InvalidLines(text).isEmpty(); }

void TextToInterfaces(const QString &text, TInterfacesInfo &list) {
  // Half speed is not in the text: an entry whose line reads back unchanged keeps its own, each
  // entry matching one line at most; new and changed lines give outputs at full speed.
  struct TKept {
    TInterfaceLine Line;
    bool HalfSpeed;
    bool Taken = false;
  };
  // Must be filled before RemoveAll, since half speed exists only in the entries. Each entry's
  // text is parsed like the user's, so both sides compare in the same normalised form.
  std::vector<TKept> kept;
  kept.reserve(static_cast<size_t>(list.Count()));
  for (const auto &entry : list.Interfaces)
    kept.push_back({ProcessLine(entry->AsTextForEdit()), entry->HalfSpeed()});
  const auto halfSpeed = [&kept](const TInterfaceLine &l) {
    for (TKept &k : kept)
      if (!k.Taken && interfaceLinesEqual(k.Line, l)) {
        // Taking the entry keeps duplicates apart: with two identical lines, the first at half
        // speed and the second at full, the first gets true and the second false.
        k.Taken = true;
        return k.HalfSpeed;
      }
    return false;
  };
  list.RemoveAll();
  for (const QString &line : TextLines(text)) {
    if (TrimText(line).isEmpty())
      continue;
    const TInterfaceLine l = ProcessLine(line);
    // Invalid lines are dropped silently, so text that has not passed Verify loses those entries.
    if (!l.Valid)
      continue;
    if (l.InterfaceType == INTERFACE_TYPE_ART_NET_SERVER)
      list.AddArtNetServerWithUniverseAndArtNetUniverse(l.BindIP, l.Destination, l.UniverseArtNet, l.Universe,
                                                        halfSpeed(l), l.Notes);
    else if (l.InterfaceType == INTERFACE_TYPE_KINET_SERVER)
      list.AddKiNETServerWithUniverseAndArtNetUniverse(l.BindIP, l.Destination, l.UniverseArtNet, l.Universe,
                                                       halfSpeed(l), l.Notes);
    else
      list.AddArtNetNodeWithUniverseArtNetUniverse(l.BindIP, l.UniverseArtNet, l.Universe, l.Notes);
  }
}
