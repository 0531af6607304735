#pragma once
// The wizard colour chooser: 32 colour squares from which the operator picks one colour of the
// colour table: the 24 fixed colours in two rows of twelve, "Custom" 1 to 4 and "Live" 1 to 4 in
// two blocks of 2 x 2 with their digits. The chosen square wears a frame; at most one does. A
// press on a square, or on the digit that lies on it, chooses it and fires the change event;
// choosing by code (SetSelectedColor) never fires it.
//
// User-interface thread only.

#include <QWidget>
#include <array>
#include <functional>

class QLabel;
class TWizardColorShape;

class TfrmChooseWizardColor : public QWidget {
  Q_OBJECT
public:
  static constexpr int COLOR_COUNT = 32;
  using TNotifyEvent = std::function<void(TfrmChooseWizardColor *sender)>;

  explicit TfrmChooseWizardColor(QWidget *owner = nullptr);
  ~TfrmChooseWizardColor() override;

  // The chosen colour; with none chosen, colour 0 becomes the chosen one and 0 is returned.
  int GetSelectedColor();
  // Chooses colour index; an index outside 0..31 leaves none chosen. Fires nothing.
  void SetSelectedColor(int index);
  void SetOnChangeColor(TNotifyEvent event) { FOnChangeColor = std::move(event); }
  // Whether square index wears the frame (no side effect, unlike GetSelectedColor).
  bool IsChosen(int index) const;

  // The squares, element i showing colour i (sh1 .. sh32), and the digits of the two blocks
  // (lb25 .. lb32, lying on squares 24 .. 31).
  std::array<TWizardColorShape *, COLOR_COUNT> colors{};
  std::array<QLabel *, 8> digits{};
  QLabel *sLabel1 = nullptr, *sLabel2 = nullptr;

  // A press on square index (or its digit): the operator's choice.
  void ShapeMouseDown(int index);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  TNotifyEvent FOnChangeColor;
};

// One square of the chooser: its colour, and a 3-pixel frame while it is the chosen one.
class TWizardColorShape : public QWidget {
  Q_OBJECT
public:
  TWizardColorShape(TfrmChooseWizardColor &owner, int index);
  int Index() const { return FIndex; }
  bool Solid() const { return FSolid; }
  void SetSolid(bool solid);
  QColor Brush() const { return FBrush; }

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

private:
  TfrmChooseWizardColor &FOwner;
  int FIndex;
  QColor FBrush;
  bool FSolid = false;
};
