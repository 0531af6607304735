// The pure rules of the main window's keyboard: action-queue entries, the joystick's pad moves,
// digit pages, scene letters, shifted symbols, the track-bar value of a command and the joystick
// device's byte stream.
#include <gtest/gtest.h>

#include "mainwindow/MainCommands.h"
#include "mainwindow/MainKeyTimer.h"
#include "platform/Joystick.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <random>
#include <vector>

TEST(ActionEntry, EachEntryAsksForWhatItSays) {
  struct Case {
    QString entry;
    TActionEntryKind kind;
    QString name;
  } cases[] = {
      {"TIMELINE_STARTShow1", aekTimelineStart, "Show1"},
      {"TIMELINE_LIST_STARTSet A", aekTimelineListStart, "Set A"},
      {"TIMELINE_STOP", aekTimelineStop, ""},
      {"TIMELINE_STOPX", aekDrop, ""},
      {"AB01", aekCommand, ""},
      {"ABCDE", aekCommand, ""},
      {"ABCDEF", aekDrop, ""},
      {"", aekDrop, ""},
      {QString(5000, QChar(u'\u00e9')), aekDrop, ""},
      {QStringLiteral("TIMELINE_START") + QString(300, QChar(u'x')), aekTimelineStart, QString(300, QChar(u'x'))},
  };
  for (const Case &c : cases) {
    QString name = QStringLiteral("stale");
    EXPECT_EQ(ClassifyActionEntry(c.entry, name), c.kind) << c.entry.left(30).toStdString();
    EXPECT_EQ(name, c.name) << c.entry.left(30).toStdString();
  }
}

TEST(JoystickPad, DeflectionMovesByTheSensitivitysFactorAndStaysInRange) {
  struct Case {
    uint16_t coordinate, axis;
    int sensibility;
    uint16_t expected;
  } cases[] = {
      {0x1000, 0xFFFF, 1, 0x1000 + 4096},  // 32768 / 8
      {0xF800, 0xFFFF, 1, 0xFFFF},         // clamped
      {0x1000, 0xFFFF, 2, 0x1000 + 655},   // 32768 / 50
      {0x1000, 0xFFFF, 0, 0x1000 + 163},   // 32768 / 200
      {0x1000, 0xFFFF, 7, 0x1000 + 163},
      {0x0100, 0x0000, 1, 0x0000},         // -32767 / 8 = -4095, clamped at 0
      {0x2000, 0x0000, 1, 0x2000 - 4095},
      {0x2000, 0x7FFF, 1, 0x2000},         // centred: no move
      {0x2000, 0x8003, 1, 0x2000},         // 4 / 8 truncates to 0
  };
  for (const Case &c : cases)
    EXPECT_EQ(JoystickMove(c.coordinate, c.axis, c.sensibility), c.expected)
        << c.coordinate << " " << c.axis << " " << c.sensibility;
}

TEST(KeyMap, DigitKeysChooseThePagesNamedAfterTheirModifiers) {
  using M = Qt::KeyboardModifiers;
  struct Case {
    int key;
    M modifiers;
    int page;
  } cases[] = {
      {Qt::Key_1, Qt::NoModifier, 0},
      {Qt::Key_0, Qt::NoModifier, 9},
      {Qt::Key_1, Qt::ShiftModifier, 10},
      {Qt::Key_2, Qt::ControlModifier, 21},  // "C2"
      {Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier, 39},  // "CS10"
      {Qt::Key_3, Qt::AltModifier, -1},  // Alt chooses a wizard, not a page
      {Qt::Key_3, Qt::AltModifier | Qt::ControlModifier, 2},  // other sets add nothing
      {Qt::Key_5, Qt::KeypadModifier, 4},
      {Qt::Key_A, Qt::NoModifier, -1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(DigitKeyPage(c.key, c.modifiers), c.page) << c.key << " " << int(c.modifiers);
}

TEST(KeyMap, SceneLettersAndShiftedSymbols) {
  const int letters[] = {Qt::Key_A, Qt::Key_S, Qt::Key_D, Qt::Key_F, Qt::Key_G, Qt::Key_H, Qt::Key_J, Qt::Key_K,
                         Qt::Key_L, Qt::Key_Z, Qt::Key_X, Qt::Key_C, Qt::Key_V, Qt::Key_B, Qt::Key_N, Qt::Key_M};
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(SceneLetterIndex(letters[i]), i);
  EXPECT_EQ(SceneLetterIndex(Qt::Key_Q), -1);
  EXPECT_EQ(SceneLetterIndex(Qt::Key_O), -1);
  EXPECT_EQ(KeyWithoutShift(Qt::Key_ParenRight), Qt::Key_0);
  EXPECT_EQ(KeyWithoutShift(Qt::Key_Exclam), Qt::Key_1);
  EXPECT_EQ(KeyWithoutShift(Qt::Key_Less), Qt::Key_Comma);
  EXPECT_EQ(KeyWithoutShift(Qt::Key_Greater), Qt::Key_Period);
  EXPECT_EQ(KeyWithoutShift(Qt::Key_A), Qt::Key_A);
}

// The command value on a track bar: vertical and positive horizontal bars as before; a negative
// horizontal bar now stays inside its range (-10..10 used to give -11..9).
TEST(SetTrackBar, ValuesGivePositionsInsideEveryBar) {
  struct Case {
    int min, max;
    bool vertical;
    int64_t value;
    int expected;
  } cases[] = {
      {0, 100, true, 255, 0},
      {0, 100, true, 0, 100},
      {0, 100, false, 255, 100},
      {0, 100, false, 0, 0},
      {-10, 10, false, 0, -10},
      {-10, 10, false, 127, 0},
      {-10, 10, false, 13, -9},  // -10 + 260 div 254
      {-10, 10, false, 254, 10},
      {-10, 10, false, 255, 10},
      {-127, 127, false, 0, -127},
      {-127, 127, false, 127, 0},
      {-127, 127, false, 254, 127},
      {-127, 127, false, 255, 127},
      {-127, 127, false, 1000000, 127},
      {-127, 127, false, -1000000, -127},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(TrackBarPosition(c.min, c.max, c.vertical, c.value), c.expected)
        << c.min << ".." << c.max << " v=" << c.value;
  }
}

// The old formula's positions on the -127..127 bars, unchanged by the mend.
TEST(SetTrackBar, TheSymmetricBarsKeepTheirPositions) {
  for (int v = 0; v <= 255; ++v) {
    const int64_t old = std::clamp<int64_t>((127 - int64_t(-127) * v) / 127 - 127 - 1, -127, 127);
    EXPECT_EQ(TrackBarPosition(-127, 127, false, v), old) << v;
  }
}

namespace {
std::vector<uint8_t> record(int16_t value, uint8_t type, uint8_t number) {
  std::vector<uint8_t> r(8, 0);
  r[4] = uint8_t(uint16_t(value) & 0xFF);
  r[5] = uint8_t(uint16_t(value) >> 8);
  r[6] = type;
  r[7] = number;
  return r;
}
}  // namespace

TEST(Joystick, RecordsMoveTheAxesWhateverTheirSplit) {
  TJoystickDecoder d;
  EXPECT_EQ(d.X(), 0x7FFF);
  EXPECT_EQ(d.Y(), 0x7FFF);
  std::vector<uint8_t> stream;
  for (const auto &r : {record(32767, 2, 0), record(-32767, 0x82, 1), record(1000, 1, 0), record(5, 2, 7)})
    stream.insert(stream.end(), r.begin(), r.end());
  // One byte at a time: a record is only taken when whole.
  for (uint8_t b : stream)
    d.Feed(&b, 1);
  EXPECT_EQ(d.X(), 0xFFFE);  // the button record and the third axis leave the axes alone
  EXPECT_EQ(d.Y(), 0);
  d.Feed(record(0, 2, 0).data(), 8);
  EXPECT_EQ(d.X(), 0x7FFF);
  EXPECT_EQ(TJoystickDecoder::AxisPosition(-32768), 0);
}

TEST(Joystick, BytesOfAnyKindOnlyEverMoveTheAxes) {
  TJoystickDecoder d;
  std::mt19937 random(71);
  std::vector<uint8_t> noise(4099);
  for (uint8_t &b : noise)
    b = uint8_t(random());
  for (size_t at = 0; at < noise.size();) {
    const size_t n = std::min<size_t>(noise.size() - at, random() % 23);
    d.Feed(noise.data() + at, n);
    at += n;
  }
  d.Feed(nullptr, 0);
  // The same bytes read as whole 8-byte records: only the last axis record of axis 0 and of axis 1
  // (whatever its initial-state flag) sets a position; buttons, other axes and the unfinished
  // tail leave them.
  int expectedX = 0x7FFF, expectedY = 0x7FFF;
  for (size_t r = 0; r + 8 <= noise.size(); r += 8) {
    const auto value = int16_t(uint16_t(noise[r + 4]) | uint16_t(noise[r + 5]) << 8);
    if ((noise[r + 6] & 0x7F) != 2)
      continue;
    if (noise[r + 7] == 0)
      expectedX = TJoystickDecoder::AxisPosition(value);
    else if (noise[r + 7] == 1)
      expectedY = TJoystickDecoder::AxisPosition(value);
  }
  EXPECT_EQ(d.X(), expectedX);
  EXPECT_EQ(d.Y(), expectedY);
}

TEST(Joystick, AnAbsentOrVanishingDeviceLeavesTheAxesCentred) {
  TJoystick j;
  EXPECT_FALSE(j.Start(QStringLiteral("/nonexistent/js0")));
  EXPECT_FALSE(j.Active());
  EXPECT_EQ(j.X(), 0x7FFF);
  // A plain file reads to its end: the device is taken as gone and the axes centre again.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("js0"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  const auto r = record(32767, 2, 0);
  f.write(reinterpret_cast<const char *>(r.data()), 8);
  f.close();
  ASSERT_TRUE(j.Start(path));
  EXPECT_TRUE(j.Active());
  j.Stop();
  EXPECT_FALSE(j.Active());
  EXPECT_EQ(j.X(), 0x7FFF);
}

#include "mainwindow/MainApplication.h"
#include "platform/MessageHooks.h"
#include "ui/language.h"
#include <stdexcept>

TEST(ApplicationErrors, AnExceptionFromAHandlerIsShownAndTheProgramGoesOn) {
  TScopedMessageCapture messages;
  EXPECT_FALSE(DeliverReportingExceptions([]() -> bool { throw std::runtime_error("disk full"); }));
  EXPECT_FALSE(DeliverReportingExceptions([]() -> bool { throw 42; }));
  EXPECT_TRUE(DeliverReportingExceptions([] { return true; }));
  // A fault the desk has no words for is told as the desk's "unknown error".
  EXPECT_EQ(messages.errors, (QStringList{"disk full", lErrUnknown}));
}

#include "mainwindow/classFixReset.h"
#include "model/DMXPublic.h"

TEST(FixResetMenuItem, StartsClearAndHandsItselfOnWhenClicked) {
  TFixResetMenuItem item(nullptr);
  EXPECT_EQ(item.FixResetMenuType, frtDefault);
  EXPECT_TRUE(item.Channels().empty());
  // Only output channels are ever reset: 0 and the first extended channel are left out.
  item.AddChannel(0, 9);
  item.AddChannel(CHANNEL_COUNT_CONST + 1, 9);
  item.AddChannel(CHANNEL_COUNT_CONST, 7);
  ASSERT_EQ(item.Channels().size(), 1u);
  EXPECT_EQ(item.Channels()[0].Channel, CHANNEL_COUNT_CONST);
  EXPECT_EQ(item.Channels()[0].Value, 7);
  TFixResetMenuItem *clicked = nullptr;
  item.SetOnFixReset([&](TFixResetMenuItem &i) { clicked = &i; });
  item.trigger();
  EXPECT_EQ(clicked, &item);
}
