#pragma once
// The letters A..Z of one free-form panel: each letter presses or switches at most one control
// and each control has at most one letter. Stored in the panel's "keyboard" element by tag.
// Qt's key codes for A..Z are the same 65..90 that the file stores.
// User-interface thread only.

#include "model/XMLUtil.h"
#include "ui/sBitBtn.h"

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

class QWidget;
class QRadioButton;
class QPushButton;

inline constexpr int FREE_FORM_KEY_FIRST = 65, FREE_FORM_KEY_LAST = 90;

class TFreeFormKeyboardManager {
public:
  void Reset() { Keys.fill(nullptr); }
  int Count() const;
  // A key outside A..Z only removes the control's letter.
  void AssignKeyForComponent(QWidget *control, int key);
  int GetKeyForComponent(const QWidget *control) const;
  QString GetDescriptionForKey(int key) const;
  bool ProcessKeyDown(int key) const { return Control(key) != nullptr; }
  bool ProcessKeyUp(int key) const { return Control(key) != nullptr; }
  QWidget *Control(int key) const;
  // Binds each "id" of A..Z to the control with that tag; other ids, and tags no control holds,
  // leave the letter free.
  void Define(TXMLNode node, const std::function<QWidget *(int64_t tag)> &componentByTag);
  void getXML(TXMLNode node) const;

  std::array<QWidget *, FREE_FORM_KEY_LAST - FREE_FORM_KEY_FIRST + 1> Keys{};
};

// "Keyboard activation": picks the letter of one control.
class TfrmFreeFormKeyboard final : public QDialog {
public:
  explicit TfrmFreeFormKeyboard(QWidget *owner);
  // Fills the dialog for the control; the caller shows it and, on OK, calls Apply.
  void Setup(TFreeFormKeyboardManager *manager, QWidget *control);
  // The chosen letter (the last checked of A..Z), or -1 for "None".
  int ChosenKey() const;
  void Apply();
  QRadioButton *RadioButton(int key) const;

  QRadioButton *rbNone = nullptr;
  TsBitBtn *btOk = nullptr, *btCancel = nullptr;

protected:
  void keyPressEvent(QKeyEvent *event) override;

private:
  std::array<QRadioButton *, FREE_FORM_KEY_LAST - FREE_FORM_KEY_FIRST + 1> FRadioButtons{};
  TFreeFormKeyboardManager *FKeyManager = nullptr;
  QWidget *FComp = nullptr;
};
