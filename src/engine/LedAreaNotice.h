#pragma once
// The notice after a show's open when its LED sizes did not fit: the image area cut to the sides
// the desk makes (1..MAX_LED_PANEL_SIZE), and the panels whose columns or rows passed the area
// as read and were reset to 1. The operator learns what a save would write smaller than the file
// holds.

#include "model/LedPanelCuts.h"
#include "model/XMLUtil.h"

#include <QString>
#include <vector>

// Panels named one by one in the notice; the rest are counted.
inline constexpr size_t LED_AREA_NOTICE_PANELS = 20;

// `width` and `height` are the show's "ledgeneratorwidth" and "ledgeneratorheight" as the file
// gives them (null when absent), compared with the area as read (LEDMaxWidth, LEDMaxHeight);
// `panels` are the panels reset while the fixtures were read. Empty when everything was read as
// written.
QString LedAreaNotice(TXMLAttribute width, TXMLAttribute height, const std::vector<TLedPanelCut> &panels);
