#pragma once
// The patch as an HTML report: one table, a header row and one row per real fixture (the LED
// generator and 3D-only fixtures left out) with its address, group, type, light data and colour.

class IWizardGroupNames;
class TDevices;
class THTMLExport;

// Writes the table (StartTable .. EndTable) into the report; the report escapes every cell.
void ExportPatchHTMLTable(THTMLExport &report, const TDevices &devices, const IWizardGroupNames *groupNames);
