/*
 * Maps universe and channel pairs to flat addresses and uses those to read and change the action
 * sets of a TActionsList. An address of 0 means "no such channel", and the functions that take an
 * input channel refuse it, so a bad universe or channel ends as an empty result or a refusal. The
 * single edits share one lookup by channel, and the defaults are built on InputDMXAddAction. The
 * bulk assignment and the import check their whole input before they touch the set.
 */
#include "bindings/InputDMXEditing.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>

#include "bindings/classAction.h"
#include "model/XMLUtil.h"
#include "model/classDevices.h"
#include "ui/language.h"
#include "ui/language1.h"

Q_DECLARE_LOGGING_CATEGORY(lcBindings)

int32_t InputDMXChannel(int32_t universe, int32_t channel) {
  // Channels count from 1, so the first address is 1 and 0 stays free to mean "out of range".
  // Universe 1, channel 10 gives 1 * 512 + 10 = 522.
  if (universe < 0 || universe >= INPUT_DMX_UNIVERSE_COUNT || channel < 1 || channel > 512)
    return 0;
  return universe * 512 + channel;
}

// Same arithmetic as InputDMXChannel but with the output universe limit, so universe 20 is valid
// here and gives 0 there.
int32_t InputDMXDestination(int32_t universe, int32_t channel) {
  if (universe < 0 || universe >= OUTPUT_DMX_UNIVERSE_COUNT || channel < 1 || channel > 512)
    return 0;
  return universe * 512 + channel;
}

QString InputDMXChannelRowText(const TActionsList &list, int32_t universe, int32_t channel) {
  QString text = QString::number(channel);
  const int32_t input = InputDMXChannel(universe, channel);
  // Outside the address range there is no set to look up, and the row shows the bare number.
  if (input == 0)
    return text;
  // A channel with three actions reads "5 - [3]". An emptied set still shows "[0]", which tells it
  // apart from a channel that has no set.
  if (const TActions *set = list.GetActionsByChannel(static_cast<uint16_t>(input)))
    text += QStringLiteral(" - [%1]").arg(set->actions.size());
  return text;
}

TInputDMXActionRow InputDMXActionRow(const TAction &action, const TDevices *devices) {
  TInputDMXActionRow row;
  row.code = action.action;
  row.destination = action.destinationChannel;
  row.description = ActionGetDescription(action.action);
  // Truncating toward zero, so that destination 0 shows universe 0 and channel 0.
  const int32_t d = action.destinationChannel;
  // Subtracting 1 first keeps channel 512 in its own universe: 512 gives 0 and 512, while 513
  // gives 1 and 1. For destination 0, -1 / 512 is 0 and -1 % 512 + 1 is 0.
  row.universe = (d - 1) / 512;
  row.channel = (d - 1) % 512 + 1;
  if (devices && d != 0)
    row.channelDescription = devices->GetFullChannelDescription(d);
  return row;
}

std::vector<TInputDMXActionRow> InputDMXActionRows(const TActionsList &list, int32_t inputChannel,
                                                   const TDevices *devices) {
  std::vector<TInputDMXActionRow> rows;
  // Checked before the cast below, because a value beyond 16 bits would wrap round to some other
  // channel's set.
  if (inputChannel < 1 || inputChannel > CHANNEL_COUNT_INPUT_CONST)
    return rows;
  const TActions *set = list.GetActionsByChannel(static_cast<uint16_t>(inputChannel));
  if (!set)
    return rows;
  rows.reserve(set->actions.size());
  for (const auto &a : set->actions)
    rows.push_back(InputDMXActionRow(*a, devices));
  // Only the rows are sorted, not the set. Actions with the same code share one description, so
  // several channel copies compare equal and the stable sort leaves them in set order.
  std::stable_sort(rows.begin(), rows.end(), [](const TInputDMXActionRow &a, const TInputDMXActionRow &b) {
    return QString::compare(a.description, b.description, Qt::CaseInsensitive) < 0;
  });
  return rows;
}

// Every refusal that depends on the arguments comes before a set is created, so a refused call
// leaves no empty set behind.
bool InputDMXAddAction(TActionsList &list, int32_t inputChannel, const QString &code, int32_t destination) {
  if (inputChannel < 1 || inputChannel > CHANNEL_COUNT_INPUT_CONST || code.isEmpty())
    return false;
  const bool copy = code == DMX_INPUT_CHANNEL_COPY;
  if (copy && (destination < 1 || destination > CHANNEL_COUNT_CONST))
    return false;
  TAction candidate;
  candidate.action = code;
  // A destination passed with any other code is dropped, so "FF01" given with 7 and "FF01" given
  // with 0 count as the same action.
  candidate.destinationChannel = copy ? static_cast<uint16_t>(destination) : 0;
  const auto channel = static_cast<uint16_t>(inputChannel);
  TActions *set = list.GetActionsByChannel(channel);
  if (!set) {
    list.actionslist.push_back(std::make_unique<TActions>());
    set = list.actionslist.back().get();
    // The channel number is what ties the new set to its input; without it, the set would not
    // belong to the channel being edited.
    set->channel = channel;
  }
  // Copies skip this test, so one input may copy to several outputs, and adding the same copy
  // twice keeps both.
  if (!copy && set->HasAction(candidate))
    return false;
  set->AddAction(code).destinationChannel = candidate.destinationChannel;
  return true;
}

// The list is const but the action returned is not: callers can change it in place. The pointer
// belongs to the set and must not be used after the action is removed.
TAction *InputDMXFindAction(const TActionsList &list, int32_t inputChannel, const QString &code, int32_t destination) {
  if (inputChannel < 1 || inputChannel > CHANNEL_COUNT_INPUT_CONST)
    return nullptr;
  const TActions *set = list.GetActionsByChannel(static_cast<uint16_t>(inputChannel));
  if (!set)
    return nullptr;
  for (const auto &a : set->actions)
    if (a->destinationChannel == destination && a->action == code)
      return a.get();
  return nullptr;
}

bool InputDMXRemoveAction(TActionsList &list, int32_t inputChannel, const QString &code, int32_t destination) {
  const TAction *found = InputDMXFindAction(list, inputChannel, code, destination);
  if (!found)
    return false;
  TActions *set = list.GetActionsByChannel(static_cast<uint16_t>(inputChannel));
  // Looks for the very object that was found, not for equal fields, so of two identical copies
  // just the first one goes. The set exists here because the action was found in it.
  const auto it = std::find_if(set->actions.begin(), set->actions.end(), [found](const auto &a) { return a.get() == found; });
  set->actions.erase(it);
  return true;
}

void InputDMXDefault16(TActionsList &list, int32_t universe) {
  if (universe < 0 || universe >= INPUT_DMX_UNIVERSE_COUNT)
    return;
  // The number is padded to two digits, giving "FF01" for i = 0 and "FF16" for i = 15. Running it
  // again adds nothing, since repeated codes are refused.
  for (int32_t i = 0; i < 16; ++i)
    InputDMXAddAction(list, InputDMXChannel(universe, i + 1), QStringLiteral("FF%1").arg(i + 1, 2, 10, QLatin1Char('0')), 0);
}

void InputDMXDefault512(TActionsList &list, int32_t universe, const std::function<void(int32_t)> &progress) {
  if (universe < 0 || universe >= INPUT_DMX_UNIVERSE_COUNT)
    return;
  for (int32_t i = 0; i < 512; ++i) {
    // The input universe number is also a valid output universe, because there are 16 of the one
    // and 48 of the other. Copies are not checked for repeats, so a second run adds a second copy
    // to each channel.
    InputDMXAddAction(list, InputDMXChannel(universe, i + 1), DMX_INPUT_CHANNEL_COPY,
                      InputDMXDestination(universe, i + 1));
    if (i % 10 == 0 && progress)
      progress(i + 1);
  }
}

bool InputDMXApplySpecial(TActionsList &list, const QStringList &codes, int32_t start, int32_t universe,
                          bool removeOld, QString &error) {
  // The operator reads why in the desk's language; the log keeps it in English.
  const auto refuse = [&error](const QString &text, const QStringList &values = {}) {
    error = FillPlaceholderList(text, values);
    qCInfo(lcBindings).noquote() << "bulk assignment refused:" << FillPlaceholderList(EnglishText(text), values);
    return false;
  };
  // The number of picks is settled first because the highest allowed start depends on it.
  const auto picks = static_cast<int32_t>(codes.size());
  if (picks == 0)
    return refuse(lErrInputDMXNoActionPicked);
  if (universe < 0 || universe >= INPUT_DMX_UNIVERSE_COUNT)
    return refuse(lErrInputDMXUniverseOutside,
                  {QString::number(universe), QString::number(INPUT_DMX_UNIVERSE_COUNT - 1)});
  if (start < 1 || start > InputDMXSpecialMaxStart(picks))
    return refuse(lErrInputDMXStartOutside, {QString::number(start), QString::number(InputDMXSpecialMaxStart(picks)),
                                             QString::number(picks)});
  // The last check before anything changes: an empty code found later would leave the old actions
  // removed and the new ones half assigned.
  if (std::any_of(codes.begin(), codes.end(), [](const QString &c) { return c.isEmpty(); }))
    return refuse(lErrInputDMXActionWithoutCode);
  if (removeOld)
    list.RemoveActionsExceptChannelCopy();
  // Four picks from start 10 in universe 1 go to input channels 522 to 525. The start check keeps
  // start + i inside the universe, so no pick spills into the next one.
  for (int32_t i = 0; i < picks; ++i)
    list.AddToDMXChannel(static_cast<uint16_t>(InputDMXChannel(universe, start + i)), codes[i]);
  return true;
}

QString InputDMXExportFileName(const QString &fileName) {
  // "show" becomes "show.dmxinputaction", and "show.DMXINPUTACTION" gets the ending added as well.
  if (fileName.endsWith(DMX_INPUT_ACTION_EXT, Qt::CaseSensitive))
    return fileName;
  return fileName + DMX_INPUT_ACTION_EXT;
}

bool InputDMXExportFile(const TActionsList &list, const QString &fileName, QString &written, QString &error) {
  // Set before saving, so the caller knows the name that was tried even when the save fails.
  written = InputDMXExportFileName(fileName);
  return SaveBindingFile(list, bfkDMX, written, error);
}

bool InputDMXImportFile(TActionsList &list, const QString &fileName, QString &error) {
  const QFileInfo info(fileName);
  // These file checks run before the parser, so a folder, an empty file or a huge one gets a
  // message of its own and is not loaded.
  if (!info.isFile()) {
    error = QStringLiteral("\"%1\" is not a file that can be read.").arg(fileName);
    return false;
  }
  if (info.size() == 0) {
    error = QStringLiteral("\"%1\" is empty.").arg(fileName);
    return false;
  }
  if (info.size() > DMX_INPUT_FILE_MAX_BYTES) {
    error = QStringLiteral("\"%1\" is too large for a DMX input binding file (%2 bytes, at most %3).")
                .arg(fileName)
                .arg(info.size())
                .arg(DMX_INPUT_FILE_MAX_BYTES);
    return false;
  }
  try {
    TXMLDocument doc = GetNewXMLDocument();
    ReadKorvaneXMLFile(doc, fileName);
    const TXMLNode root = DocumentElement(doc);
    // The root name tells the kinds of binding file apart; well-formed XML of another kind stops
    // here.
    if (!root || std::strcmp(root.name(), BindingFileRoot(bfkDMX)) != 0) {
      error = QStringLiteral("\"%1\" is not a DMX input binding file (its root element is not \"%2\").")
                  .arg(fileName, QLatin1String(BindingFileRoot(bfkDMX)));
      return false;
    }
    // Read aside first: the set is replaced only by a file whose every entry could be taken.
    TActionsList trial;
    trial.importXML(root);
    QStringList problems = trial.LastReadReport().Problems;
    // The destination field is 16 bits wide and can hold numbers above the last output channel, so
    // the range is checked separately from the problems the reader reports.
    for (const auto &set : trial.actionslist)
      for (const auto &a : set->actions)
        if (a->destinationChannel > CHANNEL_COUNT_CONST)
          problems << QStringLiteral("input channel %1: action \"%2\" copies to channel %3, beyond %4")
                          .arg(set->channel)
                          .arg(a->action)
                          .arg(a->destinationChannel)
                          .arg(CHANNEL_COUNT_CONST);
    if (!problems.isEmpty()) {
      // The message gives the full count but lists five problems at most: with 12 it says 12,
      // shows five lines and ends with "...".
      const qsizetype shown = std::min<qsizetype>(problems.size(), 5);
      error = QStringLiteral("\"%1\" was not imported: %2 of its entries cannot be taken:\n%3")
                  .arg(fileName)
                  .arg(problems.size())
                  .arg(problems.mid(0, shown).join(QLatin1Char('\n')));
      if (shown < problems.size())
        error += QStringLiteral("\n...");
      return false;
    }
    // Reads the same root a second time, now into the real set, once the trial read has raised no
    // problem.
    list.importXML(root);
  } catch (const std::exception &e) {
    error = QStringLiteral("\"%1\" cannot be read: %2").arg(fileName, QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}
