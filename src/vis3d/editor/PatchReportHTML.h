#pragma once
// The patch as an HTML report: one table, a header row and one row per real fixture (the LED
// generator and 3D-only fixtures left out) with its address, group, type, light data and colour.

#include "model/classDevice.h"

class IWizardGroupNames;
class TDevices;
class THTMLExport;

// Writes the table (StartTable .. EndTable) into the report; the report escapes every cell.
void ExportPatchHTMLTable(THTMLExport &report, const TDevices &devices, const IWizardGroupNames *groupNames);

// The fixture types whose light output and beam angle the patch reports show.
bool PatchReportHasLightData(TFixtureType t);
// The fixture's wizard group as the patch reports print it ("No group" without one).
QString PatchReportGroupText(const TDevice &device, const IWizardGroupNames *groupNames);
