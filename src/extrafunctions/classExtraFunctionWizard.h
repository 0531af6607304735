#pragma once
// The wizard kind (TExtraFunctionWizard): effect wizards that belong to one extra function alone
// (id 99, no wizard controller, flagged as running inside an extra function), each with its own
// parameters and fixture selection. Every output cycle of a run the part runs all of them into
// the function's buffer; the function fades and merges it.
//
// The wizards write into the function's own buffer, which exists only while the function is of
// this kind: the part makes its wizards when it is given the buffer (SetBuffer), and a part
// without one holds none.
//
// Threads: Execute and Resync run on the output cycle; everything else on the user-interface
// thread. The list of wizards is published whole (ExtraFunctionResolvedList.h): a change builds a
// new list and the wizards that leave it are freed once no tick runs them.

#include "extrafunctions/ExtraFunctionResolvedList.h"
#include "model/XMLUtil.h"
#include "wizards/classWizard.h"

#include <QString>
#include <atomic>
#include <memory>
#include <vector>

struct TExtraFunctionContext;
class TWizardFixturePositions;
class TWizardParameterItem;

using TExtraFunctionWizardList = std::vector<std::shared_ptr<TWizard>>;

// The references the wizards of an extra function work with (all but the buffer).
TWizardRefs ExtraFunctionWizardRefs(const TExtraFunctionContext &context);

class TExtraFunctionWizard {
public:
  explicit TExtraFunctionWizard(const TWizardRefs &refs);
  TExtraFunctionWizard(const TExtraFunctionWizard &) = delete;
  TExtraFunctionWizard &operator=(const TExtraFunctionWizard &) = delete;

  // The function's buffer (null: the function has none, and the part no wizards). A part given
  // a buffer holds at least one wizard; a new buffer makes the wizards anew with their settings.
  void SetBuffer(TProcessOutput *buffer);
  bool Bound() const { return FRefs.ProcessOutput != nullptr; }

  std::atomic<bool> CanExecute{true};

  int Count() const;
  TWizard *Item(int i) const;
  void AddNewWizard();
  void Reset();
  void Clear();
  void Assign(const TExtraFunctionWizard &from);
  void Execute(bool audio, bool &finished, bool ledFrameBlackout);
  void SetEditingIndex(int i) { FEditingIndex = i; }
  int EditingIndex() const { return FEditingIndex; }
  TWizard *GetEditingItem();
  void InsertEditingItem();
  void RemoveEditingItem();
  void RefreshChannelAndValuesList();
  // Every wizard starts its effects afresh (the output cycle, at the start of a run).
  void Resync();
  void MatrixResize(uint32_t width, uint32_t height);
  void RenameDevice(const QString &oldName, const QString &newName);
  void RenameGroup(const QString &oldName, const QString &newName);
  void ReplaceWizardGroup(int32_t oldId, int32_t newId);
  void EndReplaceWizardGroup();
  // True when one of the wizards had the preset loaded.
  bool UpdateWizardParameterItem(const TWizardParameterItem &preset, const QString &className = QString());
  bool IsPositionUsedInParam(const TWizardFixturePositions *positions) const;
  void Define(TXMLNode function);
  void getXML(TXMLNode function) const;

private:
  std::shared_ptr<TWizard> newWizard() const;
  // The current list (user-interface thread).
  TExtraFunctionWizardList current() const;
  void publish(TExtraFunctionWizardList list);
  // Copies one wizard's settings onto another.
  static void copyWizard(const TWizard &from, TWizard &to);

  TWizardRefs FRefs;
  int32_t FEditingIndex = 0;
  TPublished<TExtraFunctionWizardList> FList;
};
