/*
 * Lays out three previews side by side and lets a repeating timer drive them. Each visible tick
 * fetches the current images from the controller, matches each preview's canvas size to it and
 * schedules a repaint.
 */
#include "ledfx/engine/SuperFastLEDArea.h"

#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/engine/SuperFastLEDPreview.h"

#include <QHBoxLayout>
#include <QTimer>

TSuperFastLEDArea::TSuperFastLEDArea(QWidget *parent, TSuperFastEffectController &controller)
    : QWidget(parent), FController(controller) {
  setObjectName(QStringLiteral("fSuperLED"));
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  const auto make = [&](const char *name, int stretch) {
    // Parented to this widget, which deletes it; the stretches 1, 2 and 1 give the middle preview
    // about half the width.
    auto *preview = new TSuperFastLEDPreview(this, controller.Width(), controller.Height());
    preview->setObjectName(QLatin1String(name));
    layout->addWidget(preview, stretch);
    return preview;
  };
  FLEDL = make("FLEDL", 1);
  FLEDMaster = make("FLEDMaster", 2);
  FLEDR = make("FLEDR", 1);
  tmrPreview = new QTimer(this);
  tmrPreview->setInterval(50);
  connect(tmrPreview, &QTimer::timeout, this, [this] {
    if (isVisible())
      RefreshPreviews();
  });
  tmrPreview->start();
}

void TSuperFastLEDArea::RefreshPreviews() {
  const std::pair<TSuperFastLEDPreview *, const TSuperFastImage *> previews[] = {
      {FLEDL, &FController.PreviewImageL()},
      {FLEDMaster, &FController.PreviewImageMaster()},
      {FLEDR, &FController.PreviewImageR()}};
  for (auto [preview, image] : previews) {
    if (preview->PreviewWidth() != FController.Width() || preview->PreviewHeight() != FController.Height())
      preview->ResizeWithParameters(FController.Width(), FController.Height());
    // Only the pointer is handed over and update() paints later, so the image must stay alive
    // after this call returns.
    preview->SetPreviewBitmap(image);
    preview->update();
  }
}
