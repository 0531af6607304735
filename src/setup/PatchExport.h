#pragma once
// Saving one fixture of the patch as a fixture file: a document whose root "devices" holds the
// fixture's "device" node, the layout the fixture import reads back.

#include <QString>

class TDevice;

// The name typed in the save dialog, with ".fixture" added when it has no extension.
QString ExportFixtureFileName(const QString &chosen);
// Writes the fixture file whole (or not at all); false with the reason when it could not.
bool WriteFixtureFile(const TDevice &device, const QString &fileName, QString &error);
