/*
 * Keeps the fade, priority and blackout flags of the channel types in step with a show's XML.
 * Reading gathers values in a local copy and overwrites the table only at the end; writing stores
 * the table as it stands and then gives fine types their coarse type's flags. That last step runs
 * at once, or waits in a static list while a TFineTypesAlignedAfterWriting lives. The list and its
 * depth counter have no lock, so scopes and getXML belong on one thread.
 */
#include "model/ChannelFadePriority.h"

#include "platform/Rtl.h"

namespace {

QByteArray attributeName(const char *prefix, int type) {
  return QByteArray(prefix) + QByteArray::number(type);
}

} // namespace

// constinit has it initialised before any dynamic initialiser runs. Until the defaults are filled
// in, all flags are false and all priorities are cpHTP, the zero value.
constinit TChannelFadePriority GlobalChannelFadePriority;

bool ReadChannelBoolean(TXMLNode node, const char *name) {
  const QString text = getAttributeString(node, name, QString());
  double number = 0;
  // Numbers are tried first, so "0" gives false and "2" gives true; other text goes on to the word
  // comparison.
  if (TryXmlToFloat(text, number))
    return number != 0;
  const QString t = TrimText(text);
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
    return true;
  if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
    return false;
  throw EBadValueError(text, vkBoolean, QString::fromLatin1(name));
}

void TChannelFadePriority::AssignTo(TChannelFadePriority &target) const {
  if (&target == this)
    return;
  target.Fade = Fade;
  target.Priority = Priority;
  target.Blackout = Blackout;
}

void TChannelFadePriority::AllLTP() { Priority.fill(cpLTP); }

void TChannelFadePriority::Define(TXMLNode node) {
  // Whatever the node lacks keeps the show's settings.
  TChannelFadePriority read;
  // Seeds from the global table, not from this one, so a type without attributes takes the show's
  // setting and this table's former value is lost.
  GlobalChannelFadePriority.AssignTo(read);

  const TXMLNode e = FindNode(node, "fadePriority");
  // A table written before there were 41 types is ignored as a whole.
  if (!e || !hasAttribute(e, attributeName("fade", LAST_CHANNEL).constData())) {
    // Without a usable section the table still changes: it becomes a copy of the show's.
    read.AssignTo(*this);
    return;
  }
  // Everything is converted into the copy first: a bad value leaves this table untouched.
  for (int t = 0; t <= LAST_CHANNEL; ++t) {
    const QByteArray fade = attributeName("fade", t);
    const QByteArray priority = attributeName("priority", t);
    const QByteArray blackout = attributeName("blackout", t);
    if (hasAttribute(e, fade.constData()))
      read.Fade[t] = ReadChannelBoolean(e, fade.constData());
    // The attribute says whether the type is HTP.
    if (hasAttribute(e, priority.constData()))
      read.Priority[t] = ReadChannelBoolean(e, priority.constData()) ? cpHTP : cpLTP;
    if (hasAttribute(e, blackout.constData()))
      read.Blackout[t] = ReadChannelBoolean(e, blackout.constData());
  }
  read.AssignTo(*this);
}

void TChannelFadePriority::getXML(TXMLNode node) {
  TXMLNode e = AddChild(node, "fadePriority");
  for (int t = 0; t <= LAST_CHANNEL; ++t) {
    setAttributeBoolLower(e, attributeName("fade", t).constData(), Fade[t]);
    // Written as a question, "is it HTP?", so cpHTP, numerically 0, is stored as true. Define
    // reverses this.
    setAttributeBoolLower(e, attributeName("priority", t).constData(), Priority[t] == cpHTP);
    setAttributeBoolLower(e, attributeName("blackout", t).constData(), Blackout[t]);
  }
  // Checked after writing, so the attributes hold the flags from before the alignment.
  if (ChannelFadePriorityFineInLine(*this))
    return;
  if (TFineTypesAlignedAfterWriting::gDepth > 0)
    TFineTypesAlignedAfterWriting::gPending.push_back(this);
  else
    CopyChannelFadePriorityToFine(*this);
}

int TFineTypesAlignedAfterWriting::gDepth = 0;
std::vector<TChannelFadePriority *> TFineTypesAlignedAfterWriting::gPending;

TFineTypesAlignedAfterWriting::TFineTypesAlignedAfterWriting() { ++gDepth; }

TFineTypesAlignedAfterWriting::~TFineTypesAlignedAfterWriting() {
  // A scope left without AlignNow (a save that failed while writing) leaves its tables as they
  // were: changing them here would change them under the running output.
  if (--gDepth == 0)
    gPending.clear();
}

bool TFineTypesAlignedAfterWriting::Pending() const { return !gPending.empty(); }

// Does nothing at depth 2 or more, leaving the list to the outermost scope. Clearing it afterwards
// makes Pending false and a second call a no-op.
void TFineTypesAlignedAfterWriting::AlignNow() {
  if (gDepth > 1)
    return;
  for (TChannelFadePriority *table : gPending)
    CopyChannelFadePriorityToFine(*table);
  gPending.clear();
}

void CopyChannelFadePriorityToFine(TChannelFadePriority &table) {
  for (int t = 0; t <= LAST_CHANNEL; ++t) {
    const int f = GlobalChannelDefinition[t].Fine;
    // Skips types without a partner (-1) and keeps the index inside the 41 entries.
    if (f < 0 || f > LAST_CHANNEL)
      continue;
    table.Fade[f] = table.Fade[t];
    table.Priority[f] = table.Priority[t];
    table.Blackout[f] = table.Blackout[t];
  }
}

// Uses the same partner test as CopyChannelFadePriorityToFine, so true means that the copy would
// change nothing.
bool ChannelFadePriorityFineInLine(const TChannelFadePriority &table) {
  for (int t = 0; t <= LAST_CHANNEL; ++t) {
    const int f = GlobalChannelDefinition[t].Fine;
    if (f < 0 || f > LAST_CHANNEL)
      continue;
    if (table.Fade[f] != table.Fade[t] || table.Priority[f] != table.Priority[t] ||
        table.Blackout[f] != table.Blackout[t])
      return false;
  }
  return true;
}
