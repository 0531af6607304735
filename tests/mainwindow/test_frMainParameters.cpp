// The parameter-fader panel of the real main window (offscreen, through the desk harness): which
// faders a selection gets, what they write into the manual edit buffer, and the three show-wide
// orders in the show file.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <memory>
#include <set>
#include <QTimer>

#include "common/DeskHarness.h"
#include "common/DeskOperator.h"
#include "model/ChannelProcessing.h"
#include "model/ManualLevelQueue.h"
#include "engine/ParametersUtils.h"
#include "engine/ShowFile.h"
#include "mainwindow/controls/classDeviceSelector.h"
#include "mainwindow/controls/classParameterFader.h"
#include "mainwindow/frMain.h"
#include "model/ChannelDefinition.h"
#include "model/DMXPublic.h"
#include "model/PublishedOutput.h"
#include "pads/classPads.h"
#include "ui/ActionPopupMenu.h"
#include "ui/sBitBtn.h"
#include "wizards/WizardsUtils.h"

namespace {

// One fixture node: name, start channel, channel count, role attributes, channel descriptions
// and child elements.
QString device(const QString &name, int start, int count, const QString &roles, const QStringList &descs = {},
               const QString &children = {}) {
  QString desc = QStringLiteral("<ChannelDescription>");
  for (int i = 0; i < count; ++i)
    desc += QStringLiteral("<desc>%1</desc>").arg(i < descs.size() ? descs[i] : QStringLiteral("-"));
  desc += QStringLiteral("</ChannelDescription>");
  return QStringLiteral("<device name=\"%1\" StartChannel=\"%2\" ChannelCount=\"%3\" %4>%5%6</device>")
      .arg(name)
      .arg(start)
      .arg(count)
      .arg(roles, desc, children);
}

QString devices(const QStringList &nodes) { return QStringLiteral("<devices>") + nodes.join(QString()) + "</devices>"; }

const QString kHeadRoles = QStringLiteral(
    "PanAvailable=\"True\" PanChannel=\"1\" FinePanAvailable=\"True\" FinePanChannel=\"2\" TiltAvailable=\"True\" "
    "TiltChannel=\"3\" DimmerAvailable=\"True\" DimmerChannel=\"4\" ColorIAvailable=\"True\" ColorIChannel=\"5\"");
const QString kDimmerRoles = QStringLiteral("DimmerAvailable=\"True\" DimmerChannel=\"1\"");
const QString kRGBRoles = QStringLiteral("IsRGB=\"true\" CChannel=\"1\" MChannel=\"2\" YChannel=\"3\"");
// Ten function types without fine partners.
const QString kTenRoles = QStringLiteral(
    "PanAvailable=\"True\" PanChannel=\"1\" TiltAvailable=\"True\" TiltChannel=\"2\" DimmerAvailable=\"True\" "
    "DimmerChannel=\"3\" StrobeAvailable=\"True\" StrobeChannel=\"4\" ColorIAvailable=\"True\" ColorIChannel=\"5\" "
    "GoboIAvailable=\"True\" GoboIChannel=\"6\" PrismaAvailable=\"True\" PrismaChannel=\"7\" FocusAvailable=\"True\" "
    "FocusChannel=\"8\" ZoomAvailable=\"True\" ZoomChannel=\"9\" FrostAvailable=\"True\" FrostChannel=\"10\"");
const QString kResetMacro = QStringLiteral(
    "<macros><macro macroname=\"Reset\"><items><item channel=\"5\" value=\"200\"/></items></macro></macros>");

QString redPreset(int value, int fine = 0) {
  return QStringLiteral("<colori><parameter name=\"Red\" value=\"%1\" maxvalue=\"%2\" valuefine=\"%3\" "
                        "maxvaluefine=\"255\" colori=\"255\" image=\"X\"/></colori>")
      .arg(value)
      .arg(value + 10)
      .arg(fine);
}

std::vector<int> functionTypes(TfrmMain &main) {
  std::vector<int> types;
  for (TParameterFader *f : main.parameterFaderBySequence)
    if (f)
      types.push_back(f->ChannelType());
  return types;
}

QStringList descriptionTexts(TfrmMain &main) {
  std::vector<TParameterFader *> faders;
  for (QObject *o : main.pnlD->children())
    if (auto *f = dynamic_cast<TParameterFader *>(o))
      faders.push_back(f);
  std::sort(faders.begin(), faders.end(), [](auto *a, auto *b) { return a->y() < b->y(); });
  QStringList texts;
  for (auto *f : faders)
    texts << f->Description();
  return texts;
}

TParameterFader *descriptionFader(TfrmMain &main, const QString &text) {
  for (QObject *o : main.pnlD->children())
    if (auto *f = dynamic_cast<TParameterFader *>(o); f && f->Description() == text)
      return f;
  return nullptr;
}

const QString kDefaultOrder =
    QStringLiteral("16,11,5,6,21,22,23,24,25,28,1,3,17,31,33,7,8,18,20,9,19,13,14,15,10,12,37,38,39,40,29,30");

// The hand-set level of a channel as the next tick sees it: the levels the faders queued for it
// applied first (these cases run no timer thread; the case's thread stands in for the tick).
int32_t manual(int channel) {
  ManualLevelQueue().ApplyTo(POEditDMXManual);
  return POEditDMXManual.channels[static_cast<size_t>(channel)];
}

void select(TfrmMain &main, const QStringList &names) {
  main.DeviceSelector->ClearSelection();
  for (const QString &n : names)
    ASSERT_TRUE(main.DeviceSelector->Select(n)) << n.toStdString();
  main.ProcessList(0, 9999);
}

void click(QWidget &w, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), w.mapToGlobal(QPointF(at)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), w.mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &release);
}

struct PanelCase {
  const char *what;
  QStringList fixtures;
  QStringList selection;
  std::function<void(TfrmMain &)> before;  // before the rebuild
  std::function<void(TfrmMain &)> check;
};

TEST(ParameterPanel, WhatASelectionGetsAndWhatTheFadersWrite) {
  const PanelCase cases[] = {
      {"a moving head and a dimmer share only the dimmer",
       {device("Head", 1, 5, kHeadRoles), device("Dim", 20, 1, kDimmerRoles)},
       {"Head", "Dim"},
       {},
       [](TfrmMain &m) { EXPECT_EQ(functionTypes(m), std::vector<int>{CHANNEL_DIMMER}); }},
      {"a moving head alone: its types in the show's order, fine pan without a fader of its own",
       {device("Head", 1, 5, kHeadRoles)},
       {"Head"},
       {},
       [](TfrmMain &m) {
         EXPECT_EQ(functionTypes(m), (std::vector<int>{CHANNEL_DIMMER, CHANNEL_COLOR1, CHANNEL_PAN, CHANNEL_TILT}));
         EXPECT_EQ(m.ParameterActionCodes, (QStringList{"XF07,XF31", "XF01,XF32", "XF17,XF33", "XF19,XF34"}));
       }},
      {"the colour filter: colour types only and no macro buttons",
       {device("Head", 1, 5, kHeadRoles, {}, kResetMacro)},
       {"Head"},
       [](TfrmMain &m) { m.findChild<QAbstractButton *>("btccColor")->click(); },
       [](TfrmMain &m) {
         EXPECT_EQ(m.GetCurrentChannelCat(), ccColor);
         EXPECT_EQ(functionTypes(m), std::vector<int>{CHANNEL_COLOR1});
         EXPECT_TRUE(m.pnlF->findChildren<TsBitBtn *>().isEmpty());
         EXPECT_EQ(m.FMacros, QStringList{"Reset"});
       }},
      {"a macro button sets the macro into the manual buffer",
       {device("Head", 1, 5, kHeadRoles, {}, kResetMacro)},
       {"Head"},
       {},
       [](TfrmMain &m) {
         const auto buttons = m.pnlF->findChildren<TsBitBtn *>();
         ASSERT_EQ(buttons.size(), 1);
         EXPECT_EQ(buttons[0]->text(), "Reset");
         buttons[0]->click();
         EXPECT_EQ(manual(5), 200);
       }},
      {"\"Fine\" down: the pan fader writes only the fine pan channel",
       {device("Head", 1, 5, kHeadRoles)},
       {"Head"},
       {},
       [](TfrmMain &m) {
         TParameterFader *pan = m.parameterFaderByFunction[CHANNEL_PAN];
         ASSERT_TRUE(pan);
         EXPECT_TRUE(pan->CanShift());
         m.findChild<QAbstractButton *>("btParameterFine")->click();
         pan->SetFineValue(77);
         EXPECT_EQ(manual(2), 77);
         EXPECT_EQ(manual(1), -1);
         m.findChild<QAbstractButton *>("btParameterFine")->click();
         pan->SetValue(120);
         EXPECT_EQ(manual(1), 120);
       }},
      {"one description fader moves both channels of the same text and starts at the last one met",
       {device("A", 1, 2, kDimmerRoles, {"Dim", "Shutter"}), device("B", 10, 2, kDimmerRoles, {"Dim", "Shutter"})},
       {"A", "B"},
       [](TfrmMain &) {
         // The edit levels of the last cycle, as the output hands them to the windows.
         auto edit = std::make_unique<TDMXArray>();
         edit->fill(-1);
         (*edit)[2] = 30;
         (*edit)[11] = 40;
         PublishedOutput().Publish(*edit, POMasterOutput.channels, POMasterOutput3D.channels, ChannelsInUse(),
                                   ChannelsInUse());
       },
       [](TfrmMain &m) {
         EXPECT_EQ(descriptionTexts(m), (QStringList{"Dim", "Shutter"}));
         TParameterFader *shutter = descriptionFader(m, "Shutter");
         ASSERT_TRUE(shutter);
         EXPECT_EQ(shutter->Value(), 40);
         EXPECT_EQ(manual(2), -1);  // first values are shown, not written
         shutter->SetValue(99);
         EXPECT_EQ(manual(2), 99);
         EXPECT_EQ(manual(11), 99);
         EXPECT_EQ(manual(1), -1);
       }},
      {"a listed description in another letter case comes first",
       {device("A", 1, 3, kDimmerRoles, {"Pan", "Tilt", "Shutter"})},
       {"A"},
       [](TfrmMain &m) { m.wParameterDescriptionOrder = QStringList{"SHUTTER", "nothing"}; },
       [](TfrmMain &m) { EXPECT_EQ(descriptionTexts(m), (QStringList{"Shutter", "Pan", "Tilt"})); }},
      {"the chart's red sets red high, green and blue low, and writes all three",
       {device("Rgb", 30, 3, kRGBRoles)},
       {"Rgb"},
       {},
       [](TfrmMain &m) {
         ASSERT_EQ(functionTypes(m), (std::vector<int>{CHANNEL_CYANRED, CHANNEL_MAGENTAGREEN, CHANNEL_YELLOWBLUE}));
         ASSERT_FALSE(m.imgColor->isHidden());
         click(*m.imgColor, QPoint(0, m.imgColor->height() / 2));
         EXPECT_GE(manual(30), 250);
         EXPECT_LE(manual(31), 5);
         EXPECT_LE(manual(32), 5);
         EXPECT_EQ(m.parameterFaderByFunction[CHANNEL_CYANRED]->Value(), manual(30));
       }},
      {"the off area writes -1 and releases the channel",
       {device("Dim", 7, 1, kDimmerRoles)},
       {"Dim"},
       {},
       [](TfrmMain &m) {
         TParameterFader *dimmer = m.parameterFaderByFunction[CHANNEL_DIMMER];
         ASSERT_TRUE(dimmer);
         dimmer->SetValue(180);
         EXPECT_EQ(manual(7), 180);
         click(*dimmer, dimmer->Layout().Off.center());
         EXPECT_EQ(dimmer->Value(), -1);
         EXPECT_EQ(manual(7), -1);
       }},
      {"a preset button writes each fixture's own value of that name",
       {device("A", 1, 5, kHeadRoles, {}, redPreset(16)), device("B", 10, 5, kHeadRoles, {}, redPreset(40)),
        device("C", 20, 6, kHeadRoles + " ctCHANNEL_COLOR1FINE=\"6\" caCHANNEL_COLOR1FINE=\"true\"", {},
               redPreset(60, 7)),
        device("D", 30, 5, kHeadRoles)},
       {"A", "B", "C", "D"},
       {},
       [](TfrmMain &m) {
         TParameterFader *colour = m.parameterFaderByFunction[CHANNEL_COLOR1];
         ASSERT_TRUE(colour);
         m.OnParameterFaderButtonClick(colour, CHANNEL_COLOR1, "Red");
         EXPECT_EQ(colour->Value(), 16);
         EXPECT_EQ(colour->FineValue(), 7);
         EXPECT_EQ(manual(5), 16);
         EXPECT_EQ(manual(14), 40);
         EXPECT_EQ(manual(24), 60);
         EXPECT_EQ(manual(25), 7);
         // A fixture without the name takes the fader's value.
         EXPECT_EQ(manual(34), 16);
       }},
      {"an effect mark puts the fixtures' channels on that effect pad and takes them off again",
       {device("A", 1, 5, kHeadRoles), device("B", 10, 5, kHeadRoles)},
       {"A", "B"},
       {},
       [](TfrmMain &m) {
         TParameterFader *dimmer = m.parameterFaderByFunction[CHANNEL_DIMMER];
         ASSERT_TRUE(dimmer);
         dimmer->SetEffect(2);
         m.OnParameterFaderEffectClick(dimmer);
         EXPECT_EQ(m.Pads->GetEffectPad(4), 2);
         EXPECT_EQ(m.Pads->GetEffectPad(13), 2);
         m.ProcessList(0, 9999);
         EXPECT_EQ(m.parameterFaderByFunction[CHANNEL_DIMMER]->Effect(), 2);
         dimmer = m.parameterFaderByFunction[CHANNEL_DIMMER];
         dimmer->SetEffect(0);
         m.OnParameterFaderEffectClick(dimmer);
         EXPECT_EQ(m.Pads->GetEffectPad(4), 0);
       }},
      {"an empty selection: both panels empty, no scroll range",
       {device("Dim", 7, 1, kDimmerRoles)},
       {},
       {},
       [](TfrmMain &m) {
         EXPECT_TRUE(functionTypes(m).empty());
         EXPECT_TRUE(descriptionTexts(m).isEmpty());
         EXPECT_EQ(m.vFunctions->maximum(), 0);
         EXPECT_EQ(m.vDescriptions->maximum(), 0);
       }},
      {"a fixture at 24,570 with 10 channels writes nothing past 24,576",
       {device("Edge", 24570, 10, QStringLiteral("DimmerAvailable=\"True\" DimmerChannel=\"1\" PanAvailable=\"True\" "
                                                 "PanChannel=\"10\""),
               {"Dim", "", "", "", "", "", "", "", "", "Pan"})},
       {"Edge"},
       {},
       [](TfrmMain &m) {
         EXPECT_EQ(functionTypes(m), (std::vector<int>{CHANNEL_DIMMER, CHANNEL_PAN}));
         // Its last channel lies outside the output: no description faders.
         EXPECT_TRUE(descriptionTexts(m).isEmpty());
         m.parameterFaderByFunction[CHANNEL_PAN]->SetValue(50);
         m.parameterFaderByFunction[CHANNEL_DIMMER]->SetValue(60);
         EXPECT_EQ(manual(24570), 60);
         for (int c = 24571; c <= CHANNEL_COUNT_CONST; ++c)
           EXPECT_EQ(manual(c), -1) << c;
       }},
      {"a fixture ending on 24,576 has its description faders",
       {device("Last", 24567, 10, kDimmerRoles, {"A", "", "", "", "", "", "", "", "", "Z"})},
       {"Last"},
       {},
       [](TfrmMain &m) {
         EXPECT_EQ(descriptionTexts(m), (QStringList{"A", "Z"}));
         descriptionFader(m, "Z")->SetValue(5);
         EXPECT_EQ(manual(24576), 5);
       }},
  };
  for (const PanelCase &c : cases) {
    SCOPED_TRACE(c.what);
    TDeskHarness desk;
    TfrmMain &main = desk.Main();
    desk.OpenShowXml(devices(c.fixtures));
    if (c.before)
      c.before(main);
    select(main, c.selection);
    c.check(main);
  }
}

TEST(ParameterPanel, ControllerPagingFallsBackToTheFirstPage) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  desk.OpenShowXml(devices({device("Ten", 1, 10, kTenRoles)}));
  select(main, {"Ten"});
  ASSERT_EQ(functionTypes(main).size(), 10u);
  EXPECT_FALSE(main.parametersHasMorePages);

  // A page past the end shows the first page and puts the controller back on it.
  struct Case {
    int page, limit;
    size_t shown;
    bool more;
    int pageAfter;
  } cases[] = {{3, 8, 8, true, 0}, {0, 8, 8, true, 0}, {1, 8, 2, true, 1}, {0, 9999, 10, false, 0}};
  for (const Case &c : cases) {
    main.parametersPage = c.page;
    main.ProcessList(c.page, c.limit);
    EXPECT_EQ(functionTypes(main).size(), c.shown) << c.page << "/" << c.limit;
    EXPECT_EQ(main.parametersHasMorePages, c.more) << c.page << "/" << c.limit;
    EXPECT_EQ(main.parametersPage, c.pageAfter) << c.page << "/" << c.limit;
  }
}

// A binding menu that fails while the faders are registered.
class TFailingMenu final : public IActionPopupMenu {
public:
  void AddActionMenuButton(QAbstractButton *, const QString &) override {}
  void AddActionMenuFader(QWidget *, const QString &) override { throw std::runtime_error("menu failed"); }
};

TEST(ParameterPanel, AFailedRebuildLeavesThePanelUsable) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  desk.OpenShowXml(devices({device("Dim", 7, 1, kDimmerRoles)}));
  main.NewParametersActionMenu = [] { return std::make_unique<TFailingMenu>(); };
  main.DeviceSelector->Select("Dim");
  EXPECT_THROW(main.ProcessList(0, 9999), std::runtime_error);
  EXPECT_FALSE(main.wRefreshing);
  EXPECT_TRUE(main.wCanChange);
  main.NewParametersActionMenu = nullptr;
  main.ProcessList(0, 9999);
  EXPECT_EQ(functionTypes(main), std::vector<int>{CHANNEL_DIMMER});
}

TEST(ParameterPanel, AStoredOrderWithStrangeEntriesShowsEachTypeOnce) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  QStringList order = kDefaultOrder.split(u',');
  order[0] = "11";   // the dimmer twice
  order[1] = "99";   // no type
  order[3] = "-4";
  desk.OpenShowXml(DeskShowXml(devices({device("Head", 1, 5, kHeadRoles)}),
                               QStringLiteral("parameterOrder=\"%1\"").arg(order.join(u','))));
  EXPECT_EQ(GetParameterOrder(), order.join(u','));
  select(main, {"Head"});
  EXPECT_EQ(functionTypes(main), (std::vector<int>{CHANNEL_DIMMER, CHANNEL_COLOR1, CHANNEL_PAN, CHANNEL_TILT}));
}

TEST(ParameterPanel, ASelectionChangeRebuildsOnTheSecondTickOfTheTimer) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  desk.OpenShowXml(devices({device("Dim", 7, 1, kDimmerRoles)}));
  main.DeviceSelector->Select("Dim");
  main.DeviceListOnStateChange(main.DeviceSelector.get());
  EXPECT_TRUE(main.tmrProcess->isActive());
  main.tmrProcessTimer();
  EXPECT_TRUE(functionTypes(main).empty());
  EXPECT_TRUE(main.tmrProcess->isActive());
  main.tmrProcessTimer();
  EXPECT_EQ(functionTypes(main), std::vector<int>{CHANNEL_DIMMER});
  EXPECT_FALSE(main.tmrProcess->isActive());
}

// The real program: a moving head at channel 100 with Program down; selecting it and moving pan
// to 200 puts 200 on the wire within two ticks, by the fader and by its action code.
TEST(ParameterPanel, APanMoveReachesTheWire) {
  TDeskHarness desk;
  TfrmMain &main = desk.Main();
  desk.OpenShowXml(devices({device("Head", 100, 5, kHeadRoles)}));
  select(main, {"Head"});
  // The panel may be rebuilt while ticks run (a resize): the fader is looked up each time.
  auto pan = [&main] { return main.parameterFaderByFunction[CHANNEL_PAN]; };
  ASSERT_TRUE(pan());
  pan()->SetValue(200);
  desk.Tick(2);
  EXPECT_EQ(desk.Output(100), 200);
  EXPECT_EQ(desk.Channel(0, 100), 200);
  main.OnExternalCommand("XF17", 90, 0, 3, 0);
  EXPECT_EQ(pan()->Value(), 90);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 100), 90);
  // The off area gives the channel back to the other sources; none sets it, so it takes the
  // show's default level: the middle of pan, from the show's automatic default table.
  pan()->SetValue(-1);
  desk.Tick(2);
  EXPECT_EQ(desk.Channel(0, 100), 127);
}

QString rootAttribute(const QByteArray &file, const char *name) {
  const QRegularExpression re(QStringLiteral(" %1=\"([^\"]*)\"").arg(QLatin1String(name)));
  const auto m = re.match(QString::fromUtf8(file));
  return m.hasMatch() ? m.captured(1) : QStringLiteral("<missing>");
}

TEST(ParameterPanel, TheThreeOrdersSaveReopenAndResaveUnchanged) {
  TDeskHarness desk;
  QStringList order = kDefaultOrder.split(u',');
  std::reverse(order.begin(), order.end());
  desk.OpenShowXml(DeskShowXml(devices({device("Dim", 7, 1, kDimmerRoles)}),
                               QStringLiteral("parameterOrder=\"%1\" wizOrder=\"4,2\" "
                                              "descriptionOrder=\"&quot;a b&quot;,Shutter\"")
                                   .arg(order.join(u','))));
  EXPECT_EQ(desk.Main().wParameterDescriptionOrder, (QStringList{"a b", "Shutter"}));
  ASSERT_TRUE(desk.SaveAs(desk.Path("shows/first.show")));
  const QByteArray first = DeskReadFile(desk.Path("shows/first.show"));
  EXPECT_EQ(rootAttribute(first, "parameterOrder"), order.join(u','));
  EXPECT_EQ(rootAttribute(first, "wizOrder"), QStringLiteral("4,2") + QStringLiteral(",0").repeated(17));
  EXPECT_EQ(rootAttribute(first, "descriptionOrder"), "&quot;a b&quot;,Shutter");
  ASSERT_TRUE(desk.OpenShow(desk.Path("shows/first.show")));
  ASSERT_TRUE(desk.SaveAs(desk.Path("shows/second.show")));
  EXPECT_EQ(DeskReadFile(desk.Path("shows/second.show")), first);

  // A new show starts from the defaults.
  ASSERT_TRUE(desk.NewShow());
  ASSERT_TRUE(desk.SaveAs(desk.Path("shows/new.show")));
  const QByteArray fresh = DeskReadFile(desk.Path("shows/new.show"));
  EXPECT_EQ(rootAttribute(fresh, "parameterOrder"), kDefaultOrder);
  EXPECT_EQ(rootAttribute(fresh, "wizOrder"), "6,3,7,4,2,5,8,9,10,11,12,13,14,15,16,17,18,19,20");
  EXPECT_EQ(rootAttribute(fresh, "descriptionOrder"), "");
  EXPECT_TRUE(desk.Messages.errors.isEmpty());
}

TEST(ParameterPanel, StoredOrdersOfAnyShapeOpenWithoutAnError) {
  const QString def = kDefaultOrder;
  const QString wizDefault = QStringLiteral("6,3,7,4,2,5,8,9,10,11,12,13,14,15,16,17,18,19,20");
  struct Case {
    QString attributes, parameterOrder, wizOrder;
  } cases[] = {
      {"parameterOrder=\"1,2,3\" wizOrder=\"x\"", def, wizDefault},
      {"parameterOrder=\"\" wizOrder=\"\"", def, wizDefault},
      {"parameterOrder=\"a,b\" wizOrder=\"3,x,7\"", def, "3" + QStringLiteral(",0").repeated(18)},
      {"wizOrder=\"99999999999999\"", def, wizDefault},
  };
  TDeskHarness desk;
  for (const Case &c : cases) {
    desk.OpenShowXml(DeskShowXml(devices({device("Dim", 7, 1, kDimmerRoles)}), c.attributes));
    ASSERT_TRUE(desk.SaveAs(desk.Path("shows/out.show")));
    const QByteArray file = DeskReadFile(desk.Path("shows/out.show"));
    EXPECT_EQ(rootAttribute(file, "parameterOrder"), c.parameterOrder) << c.attributes.toStdString();
    EXPECT_EQ(rootAttribute(file, "wizOrder"), c.wizOrder) << c.attributes.toStdString();
  }
  EXPECT_TRUE(desk.Messages.errors.isEmpty());
}

} // namespace

namespace {
TEST(ParameterPanel, TheColourChartRunsFromWhiteThroughTheHueToBlackWithAGreyStrip) {
  const QImage chart = TfrmMain::MakeParameterColorChart();
  ASSERT_EQ(chart.size(), QSize(220, 208));
  struct Case {
    QPoint at;
    QColor colour;
  } cases[] = {
      {{0, 0}, Qt::white},          {{100, 0}, Qt::white},      {{0, 207}, Qt::black},
      {{150, 207}, Qt::black},      {{0, 104}, QColor(254, 0, 0)}, {{219, 0}, Qt::white},
      {{219, 207}, Qt::black},      {{215, 104}, QColor(127, 127, 127)},
  };
  for (const Case &c : cases)
    EXPECT_EQ(QColor(chart.pixel(c.at)), c.colour) << c.at.x() << "," << c.at.y();
}
} // namespace

namespace {

// Four dimmers in two rows on the fixture map (beside the LED generator's cell), and a scene whose wizard chases them between 200
// and 40, one on and one off in turn.
QString ChasedDimmers() {
  QString xml = QStringLiteral("<devices>");
  for (int i = 1; i <= 4; ++i)
    xml += QStringLiteral("<device name=\"Dim_%1\" StartChannel=\"%1\" ChannelCount=\"1\" DimmerAvailable=\"True\" "
                          "DimmerChannel=\"1\" WizardGroup=\"0\" gridx=\"%2\" gridy=\"%3\"/>")
               .arg(i)
               .arg(1 + (i - 1) % 2)
               .arg((i - 1) / 2);
  xml += QStringLiteral("</devices><states><state name=\"Chase\" stageIndex=\"0\" stateIndex=\"0\"><wizards>"
                        "<wizard id=\"0\" Dimmer=\"Solo=1,Off=0,EffectId=1,Speed=1,AlternateCountOn=1,"
                        "AlternateCountOff=1,ValueOn=200,ValueOff=40\"/></wizards><wizardMaster/><padsConfig/>"
                        "</state></states>");
  return DeskShowXml(xml);
}

// The output runs on its own timer thread while the selected scene's wizard chases the dimmers on
// the edit-DMX path; the operator picks one dimmer after another on the fixture map and shows the
// dimmer faders: each starts from a level the channel has in the chase, never from the edit
// buffer the tick has just cleared.
TEST(ParameterPanel, EveryFaderStartsFromTheChannelsLevelWhileAChaseRuns) {
  TDeskOptions options;
  options.RealOutputTimer = true;
  TDeskHarness desk(options);
  desk.OpenShowXml(ChasedDimmers());
  TfrmMain &main = desk.Main();
  const auto click = [](QAbstractButton *b) {
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
  };
  DeskClickScene(main, 0);
  std::set<int> chased;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        chased.insert(desk.Channel(0, 1));
        return chased.count(40) && chased.count(200);
      },
      5000))
      << "the chase runs: " << ::testing::PrintToString(chased);

  std::set<int> started;
  for (int round = 0; round < 5; ++round)
    for (int i = 1; i <= 4; ++i) {
      const QString name = QStringLiteral("Dim_%1").arg(i);
      SCOPED_TRACE(name.toStdString());
      ASSERT_TRUE(DeskClickFixture(main, name));
      ASSERT_EQ(main.DeviceSelector->SelectedDevices().size(), 1u);
      click(main.findChild<QAbstractButton *>(QStringLiteral("btccDimmer")));
      const TParameterFader *fader = main.parameterFaderByFunction[CHANNEL_DIMMER];
      ASSERT_NE(fader, nullptr);
      EXPECT_TRUE(fader->Value() == 40 || fader->Value() == 200) << fader->Value();
      started.insert(fader->Value());
      ASSERT_TRUE(DeskClickFixture(main, name));  // off again
      QTest::qWait(40);
    }
  EXPECT_EQ(started, (std::set<int>{40, 200}));
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

// The output runs on its own timer thread while the scene's wizard chases the dimmers; the operator
// picks Dim_1 and drags its dimmer fader along the fader's own track: every position's level reaches
// the wire (a hand-set level overrides the chase) through the queue the tick applies, while the
// chase goes on for the other dimmers. The thread checker's build runs it too.
TEST(ParameterPanel, AFaderDraggedWhileAWizardRunsReachesTheWire) {
  TDeskOptions options;
  options.RealOutputTimer = true;
  TDeskHarness desk(options);
  desk.OpenShowXml(ChasedDimmers());
  TfrmMain &main = desk.Main();
  DeskClickScene(main, 0);
  const auto chases = [&desk](int channel) {
    std::set<int> seen;
    return QTest::qWaitFor(
        [&] {
          seen.insert(desk.Channel(0, channel));
          return seen.count(40) && seen.count(200);
        },
        5000);
  };
  ASSERT_TRUE(chases(1)) << "the chase runs";
  ASSERT_TRUE(DeskClickFixture(main, QStringLiteral("Dim_1")));
  auto *dimmers = main.findChild<QAbstractButton *>(QStringLiteral("btccDimmer"));
  ASSERT_NE(dimmers, nullptr);
  QTest::mouseClick(dimmers, Qt::LeftButton, {}, dimmers->rect().center());
  TParameterFader *fader = main.parameterFaderByFunction[CHANNEL_DIMMER];
  ASSERT_NE(fader, nullptr);
  const QRect track = fader->Layout().TrackBar;
  ASSERT_TRUE(track.isValid());
  const auto send = [fader](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), fader->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(fader, &e);
  };
  const int y = track.center().y();
  send(QEvent::MouseButtonPress, QPoint(track.left() + track.width() / 10, y), Qt::LeftButton, Qt::LeftButton);
  std::set<int> levels;
  for (int step = 1; step <= 9; ++step) {
    const QPoint at(track.left() + track.width() * step / 10, y);
    // Small steps between the stops, as a hand drags.
    for (int k = 0; k < 5; ++k)
      send(QEvent::MouseMove, at - QPoint((4 - k) * track.width() / 60, 0), Qt::NoButton, Qt::LeftButton);
    const int level = fader->Value();
    levels.insert(level);
    EXPECT_TRUE(QTest::qWaitFor([&] { return desk.Channel(0, 1) == level; }, 3000))
        << "step " << step << ": the fader shows " << level << ", the wire carries " << desk.Channel(0, 1);
  }
  send(QEvent::MouseButtonRelease, QPoint(track.right() - track.width() / 10, y), Qt::LeftButton, Qt::NoButton);
  EXPECT_GE(levels.size(), 8u) << "the drag moved the fader";
  EXPECT_TRUE(chases(2)) << "the other dimmers go on chasing";
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join('\n').toStdString();
}

} // namespace

// The windows that show levels the output computes, worked by an operator while the output runs on
// its own timer and a wizard, a matrix wizard and a pan/tilt pad write those levels: a fader set
// from the fixture map, a fixture's and a channel group's levels copied in the extra-function
// editor, the scene list's faders moved and paged while it edits a scene. Each gesture does what
// it should; the suite's ThreadSanitizer build runs the same rounds, in which no window may read a
// buffer the tick is writing (scripts/tsan-desk runs them for minutes).
TEST(DeskOperator, TheWindowsThatShowComputedLevelsAreWorkedWhileTheOutputRunsOnItsTimer) {
  TDeskOptions options;
  options.RealOutputTimer = true;
  TDeskHarness desk(options);
  desk.OpenShowXml(DeskOperatorShowXml());
  TDeskOperator hands(desk);
  const QStringList start = hands.Start();
  ASSERT_TRUE(start.isEmpty()) << start.join(u'\n').toStdString();
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    const QStringList problems = hands.Round();
    EXPECT_TRUE(problems.isEmpty()) << "round " << round << ": " << problems.join(u'\n').toStdString();
  }
  EXPECT_EQ(hands.Rounds(), kRounds);
  EXPECT_TRUE(desk.Messages.errors.isEmpty()) << desk.Messages.errors.join(u'\n').toStdString();
}
