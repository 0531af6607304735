#pragma once
// Small device lists and fixture files for the patch tests.

#include "engine/ShowSections.h"
#include "model/classDevices.h"

#include <QFile>
#include <QString>
#include <memory>

// A list that starts with the LED generator, as every show's does.
inline std::unique_ptr<TDevices> PatchTestDevices() {
  auto devices = std::make_unique<TDevices>();
  devices->AddDevice(CreatePixMixDevice());
  return devices;
}

inline TDevice *AddPatchTestFixture(TDevices &devices, const QString &name, int32_t start, int32_t count,
                                    TFixtureType type = ftDimmer) {
  auto d = std::make_unique<TDevice>();
  d->DeviceName = name;
  d->StartChannel = start;
  d->ChannelCount = count;
  d->FixType = type;
  d->Manufacturer = QStringLiteral("Maker");
  d->Model = QStringLiteral("Model ") + name;
  for (int i = 0; i < count; ++i)
    d->ChannelDesc << QString();
  return devices.AddDevice(std::move(d));
}

inline void WritePatchTestFile(const QString &path, const QByteArray &text) {
  QFile f(path);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(text);
}

// A fixture file of one 8-channel dimmer pack.
inline QByteArray PatchTestFixtureFile(int channels = 8) {
  return QByteArrayLiteral("<?xml version=\"1.0\"?>\n<devices>\n  <device name=\"Pack\" manufacturer=\"Maker\" "
                           "model=\"Pack\" ChannelCount=\"") +
         QByteArray::number(channels) + QByteArrayLiteral("\" StartChannel=\"300\" gridx=\"7\" gridy=\"3\" "
                                                          "WizardGroup=\"4\" PairName=\"Other\"/>\n</devices>\n");
}
