#pragma once
// Fixtures from the text files of two other consoles: Avolites personalities (".R20") and
// Regia fixture files (".FXT"). The readers fill a fixture's manufacturer, model, channel
// count and channel texts and, for Avolites, its channel roles, pan/tilt angles and the named
// value ranges of its colour, gobo and prism channels.

#include <QString>
#include <memory>
#include <stdexcept>

class TDevice;

// A text the readers cannot turn into a fixture; the message is also left in the fixture's
// ErrorMessage.
class EFixtureImportError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Field fieldNumber (from 1) of a line split at blanks, with double quotes grouping blanks;
// trimmed; empty when the line has fewer fields.
QString GetStringByPosition(const QString &line, int fieldNumber);
// The same after every "=" and "," became a blank and runs of blanks were reduced to one.
QString GetRegiaStringByPosition(const QString &line, int fieldNumber);

// The colour-code picture of an imported value: the colour its name speaks of, else the
// sequence number drawn as digits.
QString newImage(int sequenceNumber, const QString &valueName);

// Fill the fixture from the whole file text. Throw EFixtureImportError (message also in
// device.ErrorMessage) for a text that cannot describe a fixture.
void LoadFromAvolites(TDevice &device, const QString &text);
void LoadFromRegia(TDevice &device, const QString &text);

// The kinds of console text the import window offers (its file type 1 and 2).
enum TFixtureImportKind { fikAvolites = 1, fikRegia = 2 };
// A new fixture read from the text; nullptr, with the reason in errorMessage, when it fails.
std::unique_ptr<TDevice> ImportFixtureFromText(TFixtureImportKind kind, const QString &text, QString &errorMessage);
