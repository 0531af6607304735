#pragma once
// The three show-wide orders the main window keeps for the show file's root attributes: the
// parameter order ("parameterOrder"), the wizard order ("wizOrder") and the description order
// of the parameter faders ("descriptionOrder"). Each is read and written as text by its owner;
// a new show restores its default.

#include "engine/ShowFile.h"

#include <functional>

class TShowAttrTextFunctions final : public IShowAttrText {
public:
  std::function<QString()> Get;
  std::function<void(const QString &)> Set;
  std::function<void()> NewShow;
  QString GetAttrText() const override { return Get ? Get() : QString(); }
  void SetAttrText(const QString &text) override {
    if (Set)
      Set(text);
  }
  void NewShowAttr() override {
    if (NewShow)
      NewShow();
  }
};

class TMainParameterOrders {
public:
  TShowAttrTextFunctions ParameterOrder, WizardOrder, DescriptionOrder;
};
