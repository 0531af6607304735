/*
 * Prints the patch as one HTML table through calls on the report object, and holds two rules that
 * the PDF fixture list uses too: which fixture types have light data, and how a missing group
 * reads. Each row opens, gets nine cells in the header's order and closes, so a value that does
 * not apply still needs a cell of its own.
 */
#include "vis3d/editor/PatchReportHTML.h"

#include "ui/WizardGroupNames.h"
#include "model/DMXColors.h"
#include "model/classDevice.h"
#include "model/classDevices.h"
#include "scenes/classHTMLExport.h"
#include "ui/language.h"
#include "ui/language1.h"
#include "vis3d/editor/classDeviceLightColor.h"

bool PatchReportHasLightData(TFixtureType t) {
  switch (t) {
  case ftScan:
  case ftMovingHead:
  case ftLEDRGBRound:
  case ftLEDRGBRect:
  case ftLED1Round:
  case ftLED1Rect:
  case ftStrobe:
  case ftMiniBrut:
  case ftRibalta:
    return true;
  default:
    return false;
  }
}

// A negative WizardGroup means no group; 0 is already a valid one.
QString PatchReportGroupText(const TDevice &device, const IWizardGroupNames *groupNames) {
  return device.WizardGroup >= 0 ? WizardGroupDisplayName(groupNames, device.WizardGroup) : lWizardNoGroup;
}

namespace {

const QString PATCH_REPORT_BLANK = QStringLiteral(" ");

} // namespace

void ExportPatchHTMLTable(THTMLExport &report, const TDevices &devices, const IWizardGroupNames *groupNames) {
  report.StartTable();
  report.StartRow();
  for (const QString &header : {lName, lManufacturer + u'/' + lModel, lUniverse, lChannel, lWizardGroup,
                                llbFixtureType, lLumens, lAngle, lColor})
    report.Col(header);
  report.EndRow();
  for (int i = 0; i < devices.Count(); ++i) {
    const TDevice &d = *devices.Get(i);
    if (d.IsForSuperColor || d.OnlyFor3D)
      continue;
    report.StartRow();
    report.Col(d.DeviceName);
    report.Col(d.Manufacturer + u'/' + d.Model);
    // StartChannel counts from 1 across universes of 512 channels: 512 gives universe 0, channel
    // 512, and 513 gives universe 1, channel 1.
    report.Col(QString::number((d.StartChannel - 1) / 512));
    report.Col(QString::number((d.StartChannel - 1) % 512 + 1));
    report.Col(PatchReportGroupText(d, groupNames));
    report.Col(d.GetFixTypeForReport());
    const bool light = PatchReportHasLightData(d.FixType);
    // Blank text stands in for missing values, because leaving out the Col call would shift the
    // later cells one column to the left.
    report.Col(light ? d.GetLightIntensityForReport() : PATCH_REPORT_BLANK);
    report.Col(light ? d.GetOpeningAngleForReport() : PATCH_REPORT_BLANK);
    if (d.FixType == ftLED1Round || d.FixType == ftLED1Rect || d.FixType == ftMiniBrut) {
      uint8_t r = 0, g = 0, b = 0;
      GetRGB(d.Color3d, r, g, b);
      report.Col(DeviceLightColors.FindColor(r, g, b), true, d.Color3d);
    } else if (d.FixType == ftStrobe) {
      report.Col(QString());
    } else {
      report.Col(PATCH_REPORT_BLANK);
    }
    report.EndRow();
  }
  report.EndTable();
}
