#include "ui/DMXUtils.h"

#include "model/DMXPublic.h"
#include "platform/MessageHooks.h"
#include "platform/Rtl.h"
#include "ui/language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QLocale>
#include <QLoggingCategory>
#include <QProcess>
#include <cmath>
#include <mutex>

Q_LOGGING_CATEGORY(lcDMXUtils, "veltrano.ui.utils")

namespace {

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

std::mutex gBackendMutex;
std::unique_ptr<IPowerOffBackend> gPowerOffBackend = std::make_unique<TSystemctlPowerOff>();

std::mutex gDialogHookMutex;
TMessageDialogHook gDialogHook;

} // namespace

// ---- numbers and values ----------------------------------------------------------------------

bool RndBool(TRandomGenerator &generator) { return generator.Random(3) == 2; }

double RealValue(const QString &text, bool allowMinus) {
  const bool hasMinus = text.contains(u'-');
  QString s = text;
  s.replace(u',', u'.');
  QString kept;
  kept.reserve(s.size());
  for (QChar c : s)
    if (isAsciiDigit(c) || c == u'.')
      kept.append(c);
  if (kept.trimmed().isEmpty())
    kept = QStringLiteral("1");
  bool ok = false;
  double value = QLocale::c().toDouble(kept, &ok);
  if (!ok)
    throw EConvertError("'" + text.toStdString() + "' is not a valid floating point value", text, true);
  if (allowMinus && hasMinus)
    value = -value;
  return value;
}

QString iif(const QVariant &condition, const QString &whenTrue, const QString &whenFalse) {
  return condition.toBool() ? whenTrue : whenFalse;
}

int iifInt(bool condition, int whenTrue, int whenFalse) { return condition ? whenTrue : whenFalse; }

int32_t PropMidiValue(uint8_t MIDIValue, int32_t RangeMin, int32_t RangeMax) {
  // 32-bit arithmetic that wraps like the original integer maths instead of overflowing.
  const auto range = int32_t(uint32_t(RangeMax) - uint32_t(RangeMin));
  const auto product = int32_t(uint32_t(MIDIValue) * uint32_t(range));
  return int32_t(uint32_t(RangeMin) + uint32_t(product / 127));
}

int ProportionalInt(int value, int valueMin, int valueMax, int resultMin, int resultMax) {
  if (valueMax == valueMin) // an empty source range has no proportion: its start
    return resultMin;
  if (value < valueMin)
    value = valueMin;
  if (value > valueMax)
    value = valueMax;
  const double factor = double(resultMax - resultMin) / double(valueMax - valueMin);
  const double scaled = std::trunc(double(value - valueMin) * factor);
  int result = resultMin + int(scaled);
  if (result < resultMin)
    result = resultMin;
  if (result > resultMax)
    result = resultMax;
  return result;
}

QString ConvertBytes(int64_t bytes) {
  static const char *const units[] = {"Bytes", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
  int i = 0;
  while (i < 8 && double(bytes) > std::pow(1024.0, i + 1))
    ++i;
  QString number = QString::number(double(bytes) / std::pow(1024.0, i), 'f', 2);
  while (number.endsWith(u'0'))
    number.chop(1);
  if (number.endsWith(u'.'))
    number.chop(1);
  if (number == QLatin1String("-0"))
    number = QStringLiteral("0");
  // The user reads the size in the UI language: Portuguese and Spanish write a decimal comma.
  if (wpLanguage == QLatin1String("br") || wpLanguage == QLatin1String("sp"))
    number.replace(u'.', u',');
  return number + u' ' + QLatin1String(units[i]);
}

int32_t GetFileSizeInBytes(const QString &fileName) {
  QFileInfo info(fileName);
  if (!info.exists() || !info.isFile())
    return -1;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return 0;
  return int32_t(uint32_t(uint64_t(file.size()) & 0xFFFFFFFFu));
}

// ---- texts and tokens --------------------------------------------------------------------------

QString NextToken(QString &text, const QString &separator) {
  const qsizetype p = separator.isEmpty() ? -1 : text.indexOf(separator);
  if (p < 0) {
    QString all = text;
    text.clear();
    return all;
  }
  QString token = text.left(p);
  text = text.mid(p + 1);
  return token;
}

QString GetIPPort(const QString &description) {
  const qsizetype open = description.indexOf(u'(');
  const qsizetype close = description.indexOf(u')', open < 0 ? 0 : open);
  if (close < 0)
    return QString();
  return description.mid(open + 1, close - open - 1);
}

int GetIntPort(const QString &description) {
  QString inner = GetIPPort(description);
  if (inner.left(3).compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0)
    inner.remove(0, 3);
  if (inner.isEmpty())
    return 0;
  return StrToInt(inner);
}

// ---- IPv4 --------------------------------------------------------------------------------------

void parseIP(const QString &text, int &n1, int &n2, int &n3, int &n4) {
  n1 = n2 = n3 = n4 = -1;
  if (text.isEmpty())
    return;
  QString s = text + u'.';
  int index = 0;
  while (!s.isEmpty() && s.contains(u'.')) {
    const qsizetype p = s.indexOf(u'.');
    int value = 0;
    try {
      value = StrToInt(s.left(p));
    } catch (const EConvertError &) {
      return;
    }
    switch (index) {
    case 0: n1 = value; break;
    case 1: n2 = value; break;
    case 2: n3 = value; break;
    case 3: n4 = value; break;
    default: break;
    }
    ++index;
    s = s.mid(p + 1);
  }
}

bool validateIP(const QString &text) {
  // A dotted address starts and ends with a digit: without this "+1.2.3.4" or "$1.2.3.4" would
  // pass (the number parser also reads signs and hexadecimal), and so would "1.2.3.4.", which no
  // socket can bind to.
  if (text.isEmpty() || !isAsciiDigit(text[0]) || !isAsciiDigit(text[text.size() - 1]))
    return false;
  int dots = 0;
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    const QChar next = text[i + 1];
    if (text[i] == u'.') {
      if (!isAsciiDigit(next))
        return false;
      if (++dots > 3)
        return false;
    }
    if (!isAsciiDigit(next) && next != u'.')
      return false;
  }
  if (dots != 3)
    return false;
  int n[4];
  parseIP(text, n[0], n[1], n[2], n[3]);
  for (int v : n)
    if (v < 0 || v > 255)
      return false;
  return true;
}

QString GetIPAddress() {
  // The host name stands for this computer's adapters: their addresses are read directly, so no
  // name server is asked. Loopback only when no adapter has an IPv4 address.
  QString loopback;
  for (const QNetworkInterface &adapter : QNetworkInterface::allInterfaces()) {
    if (!(adapter.flags() & QNetworkInterface::IsUp))
      continue;
    for (const QNetworkAddressEntry &entry : adapter.addressEntries()) {
      const QHostAddress &address = entry.ip();
      if (address.protocol() != QAbstractSocket::IPv4Protocol)
        continue;
      if (address.isLoopback()) {
        if (loopback.isEmpty())
          loopback = address.toString();
        continue;
      }
      return address.toString();
    }
  }
  return loopback.isEmpty() ? QStringLiteral("0.0.0.0") : loopback;
}

// ---- switching the computer off ----------------------------------------------------------------

void TSystemctlPowerOff::PowerOff() {
  if (!QProcess::startDetached(QStringLiteral("systemctl"), {QStringLiteral("poweroff")}))
    qCWarning(lcDMXUtils) << "could not start systemctl poweroff";
}

std::unique_ptr<IPowerOffBackend> SetPowerOffBackend(std::unique_ptr<IPowerOffBackend> backend) {
  std::lock_guard lock(gBackendMutex);
  std::swap(backend, gPowerOffBackend);
  return backend;
}

void TurnWindowsOff() {
  std::lock_guard lock(gBackendMutex);
  if (gPowerOffBackend)
    gPowerOffBackend->PowerOff();
}

// ---- page and scene names ----------------------------------------------------------------------

QString GetScenePageDescription(int page, bool cr) {
  static const char *const prefixes[] = {"", "S", "C", "CS"};
  if (page < 0 || page > 39)
    return QString::number(page + 1);
  const int bank = page / 10;
  const QString number = QString::number(page % 10 + 1);
  if (bank == 0)
    return number;
  return QLatin1String(prefixes[bank]) + (cr ? QStringLiteral("\r\n") : QString()) + number;
}

QString GetStateDescription(int page, int state) {
  QString result = GetScenePageDescription(page, false);
  if (state >= 0 && state < sceneKeys.size())
    result += u' ' + sceneKeys[state];
  return result;
}

QString GetStateDescriptionForExtraFunction(bool hasScene, int pageIndex, int stateIndex,
                                            const QString &stateName) {
  if (!hasScene)
    return u'[' + lNone + u']';
  const QString place = u'[' + GetStateDescription(pageIndex, stateIndex) + u']';
  const QString name = stateName.trimmed();
  return name.isEmpty() ? place : place + QStringLiteral(" - ") + name;
}

// ---- show file versions ------------------------------------------------------------------------

TMessageDialogHook InstallMessageDialogHook(TMessageDialogHook hook) {
  std::lock_guard lock(gDialogHookMutex);
  std::swap(hook, gDialogHook);
  return hook;
}

int ShowMessageDialog(const TMessageDialogRequest &request) {
  // A choice cannot wait for the end of a span that holds the output: it takes its default.
  if (TOutputHeld::Active()) {
    ReportModalWhileOutputHeld(QStringLiteral("message window \"%1\" (answered %2)")
                                   .arg(request.PromptText)
                                   .arg(request.DefaultResult));
    return request.DefaultResult;
  }
  TMessageDialogHook hook;
  {
    std::lock_guard lock(gDialogHookMutex);
    hook = gDialogHook;
  }
  if (hook)
    return hook(request);
  qCInfo(lcDMXUtils).noquote() << "message window (default answer" << request.DefaultResult
                               << "):" << request.PromptText;
  return request.DefaultResult;
}

namespace {
// A version text in runs: a run of digits, or one other character.
QStringList versionRuns(const QString &text) {
  QStringList runs;
  for (qsizetype i = 0; i < text.size();) {
    qsizetype j = i + 1;
    if (isAsciiDigit(text[i]))
      while (j < text.size() && isAsciiDigit(text[j]))
        ++j;
    runs << text.mid(i, j - i);
    i = j;
  }
  return runs;
}

int compareNumbers(QString a, QString b) {
  while (a.size() > 1 && a.startsWith(u'0'))
    a.remove(0, 1);
  while (b.size() > 1 && b.startsWith(u'0'))
    b.remove(0, 1);
  if (a.size() != b.size())
    return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

int sign(int v) { return (v > 0) - (v < 0); }
} // namespace

int CompareVersionText(const QString &a, const QString &b) {
  // The old numbering wrote versions as bare digits ("54" is 5.4, "100" is 1.00): those order
  // digit by digit, like their text.
  if ((!a.isEmpty() && isAsciiDigit(a[0])) || (!b.isEmpty() && isAsciiDigit(b[0])) || a.isEmpty() ||
      b.isEmpty())
    return sign(a.compare(b));
  const QStringList ra = versionRuns(a), rb = versionRuns(b);
  for (qsizetype i = 0; i < ra.size() && i < rb.size(); ++i) {
    const bool da = isAsciiDigit(ra[i][0]), db = isAsciiDigit(rb[i][0]);
    const int c = (da && db) ? compareNumbers(ra[i], rb[i]) : sign(ra[i].compare(rb[i]));
    if (c != 0)
      return c;
  }
  if (ra.size() != rb.size())
    return ra.size() < rb.size() ? -1 : 1;
  return 0;
}

QString StoredVersionText(const QString &programVersion) {
  QString v = programVersion;
  v.replace(QLatin1String("202"), QLatin1String("X"));
  return v;
}

namespace {
// Whether a file holds exactly these bytes.
bool sameContent(const QString &name, const QByteArray &content) {
  QFile f(name);
  return f.size() == content.size() && f.open(QIODevice::ReadOnly) && f.readAll() == content;
}

// The name of the copy of an old show: beside it, "<name>_<version>.show". The version comes
// from the file itself, so it may not bring path separators into the name; an existing file of
// that name is kept and the copy takes the next free " (n)" name. One copy per show and version:
// when one of those names already holds the show's very bytes, that copy is the one (`exists`).
QString oldShowCopyName(const QString &filename, const QString &version, bool &exists) {
  exists = false;
  QString safeVersion = version;
  for (QChar &c : safeVersion)
    if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20)
      c = u'_';
  QFile original(filename);
  const QByteArray content = original.open(QIODevice::ReadOnly) ? original.readAll() : QByteArray();
  const QString dir = filename.left(filename.lastIndexOf(u'/') + 1);
  const QString stem = dir + QFileInfo(filename).completeBaseName() + u'_' + safeVersion;
  QString name = stem + QStringLiteral(".show");
  for (int n = 2; QFileInfo::exists(name); ++n) {
    if (!content.isEmpty() && sameContent(name, content)) {
      exists = true;
      return name;
    }
    if (n > 999)
      return QString();
    name = stem + QStringLiteral(" (%1).show").arg(n);
  }
  return name;
}
} // namespace

bool verifyFileVersion(const QString &version, const QString &filename,
                       bool &LoadDefaultWizardTemplates, const QString &localVersion) {
  LoadDefaultWizardTemplates = false;
  if (CompareVersionText(version, StoredVersionText(localVersion)) > 0) {
    TMessageDialogRequest request;
    request.PromptText = lErrInvalidVersion;
    request.Title = lAttention;
    request.ButtonCount = 2;
    request.Button1Caption = lYes;
    request.Button1ModalResult = mrYes;
    request.Button2Caption = lNo;
    request.Button2ModalResult = mrNo;
    request.DefaultResult = mrNo;
    return ShowMessageDialog(request) == mrYes;
  }
  if (CompareVersionText(version, QStringLiteral("54")) <= 0) {
    LoadDefaultWizardTemplates = true;
    bool copied = false;
    const QString copyName = oldShowCopyName(filename, version, copied);
    if (!copyName.isEmpty() && (copied || QFile::copy(filename, copyName))) {
      pMsg(lVersion54Warning + copyName);
    } else {
      // No copy was made: warn about the wizards without claiming a copy (the text's last line).
      qCWarning(lcDMXUtils).noquote() << "could not copy the old show" << filename << "to" << copyName;
      QString warning = lVersion54Warning;
      while (warning.endsWith(u'\r'))
        warning.chop(1);
      const qsizetype lastLine = warning.lastIndexOf(u'\r');
      if (lastLine > 0)
        warning.truncate(lastLine);
      pMsg(warning);
    }
  }
  return true;
}

bool verifyFileVersion(const QString &version, const QString &filename,
                       bool &LoadDefaultWizardTemplates) {
  return verifyFileVersion(version, filename, LoadDefaultWizardTemplates, wpVersion);
}
