#pragma once
// The passive controls of a free-form panel: a text (fixed, the shown page's name, or one text
// per page), a coloured frame that groups controls, and a fixture preview that shows the main
// window's fixture map with its live colours five times a second. None has an input of its own.
// User-interface thread only.

#include "freeform/classXMLInterface.h"
#include "platform/WinColor.h"

#include <QHash>
#include <QImage>
#include <QStaticText>
#include <QLabel>
#include <QStringList>
#include <QWidget>

class QTimer;
class TDeviceSelectorModel;
class IColorSource;

// Every preview stops repainting and refitting while the show's fixtures are rebuilt.
extern bool FreeFromPreviewBlockUpdate;

// What the panel's geometry code needs of every control: the design rectangle, kept apart from
// the actual bounds that run mode scales.
class IFreeFormDesignGeometry {
public:
  virtual ~IFreeFormDesignGeometry() = default;
  virtual TFreeFormDesignRect DesignRect() const = 0;
  virtual void SetDesignRect(const TFreeFormDesignRect &r) = 0;
};

class TFreeFormLabel final : public QLabel, public IXMLInterface, public IFreeFormDesignGeometry {
public:
  explicit TFreeFormLabel(QWidget *owner);

  void SetStaticText(const QString &v);
  void SetMode(int32_t v);
  void SetCurrentPage(int32_t v);
  void SetCurrentPageName(const QString &v);
  void SetFontName(const QString &v) { FFontName = v; }
  void SetFontSize(int32_t v) { FFontSize = v; }
  void SetFontColor(TColor v) { FFontColor = v; }
  void SetTextList(const QStringList &v) { FTextList = v; }
  void UpdateCaption();

  const QString &StaticText() const { return FStaticText; }
  int32_t Mode() const { return FMode; }
  const QString &FontName() const { return FFontName; }
  int32_t FontSize() const { return FFontSize; }
  TColor FontColor() const { return FFontColor; }
  const QStringList &TextList() const { return FTextList; }

  void Define(TXMLNode node) override;
  // The text is written with the page count of its panel: see getXML(node, pageCount).
  void getXML(TXMLNode) override {}
  void getXML(TXMLNode node, int pageCount) const;
  TFreeFormDesignRect DesignRect() const override { return FoRect; }
  void SetDesignRect(const TFreeFormDesignRect &r) override { FoRect = r; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  int32_t FFontSize = 20;
  QString FFontName = QStringLiteral("Arial");
  TColor FFontColor = clBlue;
  TFreeFormDesignRect FoRect;
  QStringList FTextList;
  int32_t FMode = 0;
  QString FStaticText;
  QString FCurrentPageName;
  int32_t FCurrentPage = 0;
};

class TFreeFormShape final : public QWidget, public IXMLInterface, public IFreeFormDesignGeometry {
public:
  explicit TFreeFormShape(QWidget *owner);
  void SetBrushColor(TColor c);
  TColor BrushColor() const { return FBrushColor; }
  void Define(TXMLNode node) override;
  void getXML(TXMLNode node) override;
  TFreeFormDesignRect DesignRect() const override { return FoRect; }
  void SetDesignRect(const TFreeFormDesignRect &r) override { FoRect = r; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  TFreeFormDesignRect FoRect;
  TColor FBrushColor = clWhite;
};

class TFreeFormPreview final : public QWidget, public IXMLInterface, public IFreeFormDesignGeometry {
public:
  explicit TFreeFormPreview(QWidget *owner);

  // The main window's fixture map and the colour of its LED generator (not owned).
  void SetDeviceSelector(const TDeviceSelectorModel *map, const IColorSource *colors);
  void SetInitX(int32_t v) { FInitX = v; }
  void SetInitY(int32_t v) { FInitY = v; }
  void SetZoom(int32_t z);
  int32_t InitX() const { return FInitX; }
  int32_t InitY() const { return FInitY; }
  int32_t Zoom() const { return FZoom; }
  int32_t ZoomUpdateCounter() const { return FZoomUpdateCounter; }
  QTimer *Timer() const { return FTimer; }

  void ZoomFit();
  void UpdateBackground();
  void TimerUpdate();
  void DoPaintBuffer();
  const QImage &Buffer() const { return FBuffer; }
  const QImage &ScaledBackground() const { return FBackgroundPictureBitmapResizedZoom; }
  // Buffer repaints done by the clock (tests see whether the block flag holds).
  int PaintCount() const { return FPaintCount; }

  void Define(TXMLNode node) override;
  void getXML(TXMLNode node) override;
  TFreeFormDesignRect DesignRect() const override { return FoRect; }
  void SetDesignRect(const TFreeFormDesignRect &r) override { FoRect = r; }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  QRect FImgSrc{0, 0, 32, 32};
  const TDeviceSelectorModel *FDeviceSelector = nullptr;
  const IColorSource *FColors = nullptr;
  int32_t FInitY = 0, FZoom = 100, FInitX = 0;
  QTimer *FTimer = nullptr;
  int32_t FZoomUpdateCounter = 0;
  TFreeFormDesignRect FoRect;
  QImage FBackgroundPictureBitmapResizedZoom;
  QImage FBuffer;
  int FPaintCount = 0;
  qint64 FBackgroundKey = 0;
  QHash<QString, QStaticText> FNames;
  // The names and cell frames, which change only with the map, the zoom or the size: drawn once
  // into a see-through layer that every repaint lays over the live colours.
  QImage FStaticLayer;
  size_t FStaticKey = 0;
  void paintStaticLayer(int cell);
};
