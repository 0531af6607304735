/*
 * Builds a show file that loads many engines at once, opens it on a test desk and keeps it moving.
 * The section functions each return a piece of XML that BusyDeskShowXml joins; they refer to one
 * another by device name, page and scene index, so these have to change together. The TBusyDesk
 * constructor opens the show, saves the settings needed to restore families, starts everything and
 * warms it up. After that a caller alternates Cycle and BetweenCycles, switches engine families
 * with SetFamily and asks Missing whether the engines agree with the switches.
 */
#include "common/BusyDesk.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include "common/DeskHarness.h"
#include "common/LifecycleTestUtil.h"
#include "engine/BPM.h"
#include "model/classProcessOutput.h"
#include "engine/classSubDimmers.h"
#include "extrafunctions/classExtraFunctionController.h"
#include "freeform/classFreeFormFader.h"
#include "freeform/frFreeForm.h"
#include "ledfx/GifTestWriter.h"
#include "ledfx/engine/classGIFlibrary.h"
#include "ledfx/engine/SuperFastEffectController.h"
#include "ledfx/engine/SuperLEDPanelModel.h"
#include "mainwindow/frMain.h"
#include "model/classMinMax.h"
#include "pads/classPad.h"
#include "pads/classPads.h"
#include "scenes/classPlaybackController.h"
#include "scenes/classSceneListController.h"
#include "scenes/classSceneLists.h"
#include "wizards/classWizard.h"
#include "wizards/classWizardConfig.h"
#include "wizards/classWizardController.h"

namespace {

// Channel places of a moving head (1-based within the fixture).
enum : int {
  // The order has to match the channel numbers written out in devicesSection, for instance
  // DimmerChannel 5 and ZoomChannel 16. An absolute channel is the fixture's start plus the place
  // minus 1.
  hPan = 1, hFinePan, hTilt, hFineTilt, hDimmer, hStrobe, hRed, hGreen, hBlue, hWhite, hColorI, hGoboI, hGoboRot,
  hPrisma, hFocus, hZoom
};

// Absolute channels count from 1 across all universes. With the 16 channels of a head's device
// entry, head 2 of universe 1 starts at 512 + 1 + 32 = 545.
int headStart(int universe, int head) { return universe * 512 + 1 + head * BUSY_HEAD_CHANNELS; }
// The pars of a universe follow directly after its heads, so heads and pars together must fit into
// 512 channels, or the last pars would run into the next universe's first head.
int parStart(int universe, int par) {
  return universe * 512 + 1 + BUSY_HEADS_PER_UNIVERSE * BUSY_HEAD_CHANNELS + par * BUSY_PAR_CHANNELS;
}
// The name is the key by which scene values and limits find their device, so each section has to
// take it from here. The numbers in it count from 1: universe 0, head 0 is Head_1_1.
QString headName(int universe, int head) { return QStringLiteral("Head_%1_%2").arg(universe + 1).arg(head + 1); }
QString parName(int universe, int par) { return QStringLiteral("Par_%1_%2").arg(universe + 1).arg(par + 1); }
// Heads belong to wizard groups 0..15, pars to 16..19.
int headGroup(int head) { return head % 16; }
// Four groups share the pars of each universe in turn, so par 5 is in group 17, and a group
// reaches across universes.
int parGroup(int par) { return 16 + par % 4; }

QString devicesSection() {
  QString xml = QStringLiteral("<devices>");
  for (int u = 0; u < BUSY_UNIVERSES; ++u) {
    for (int h = 0; h < BUSY_HEADS_PER_UNIVERSE; ++h)
      xml += QStringLiteral("<device name=\"%1\" StartChannel=\"%2\" ChannelCount=\"16\" FixtureType=\"3\" "
                            "PanAvailable=\"True\" PanChannel=\"1\" FinePanAvailable=\"True\" FinePanChannel=\"2\" "
                            "TiltAvailable=\"True\" TiltChannel=\"3\" FineTiltAvailable=\"True\" FineTiltChannel=\"4\" "
                            "DimmerAvailable=\"True\" DimmerChannel=\"5\" StrobeAvailable=\"True\" StrobeChannel=\"6\" "
                            "IsRGB=\"true\" CChannel=\"7\" MChannel=\"8\" YChannel=\"9\" WhiteAvailable=\"True\" "
                            "WhiteChannel=\"10\" ColorIAvailable=\"True\" ColorIChannel=\"11\" GoboIAvailable=\"True\" "
                            "GoboIChannel=\"12\" GoboRotAvailable=\"True\" GoboRotChannel=\"13\" "
                            "PrismaAvailable=\"True\" PrismaChannel=\"14\" FocusAvailable=\"True\" FocusChannel=\"15\" "
                            "ZoomAvailable=\"True\" ZoomChannel=\"16\" WizardGroup=\"%3\"/>")
                 .arg(headName(u, h))
                 .arg(headStart(u, h))
                 .arg(headGroup(h));
    for (int p = 0; p < BUSY_PARS_PER_UNIVERSE; ++p)
      xml += QStringLiteral("<device name=\"%1\" StartChannel=\"%2\" ChannelCount=\"4\" FixtureType=\"1\" "
                            "DimmerAvailable=\"True\" DimmerChannel=\"1\" IsRGB=\"true\" CChannel=\"2\" MChannel=\"3\" "
                            "YChannel=\"4\" WizardGroup=\"%3\"/>")
                 .arg(parName(u, p))
                 .arg(parStart(u, p))
                 .arg(parGroup(p));
  }
  // Four RGB panels, a quarter of the canvas each, one after another in the extended output.
  const int cols = BUSY_LED_WIDTH / 2, rows = BUSY_LED_HEIGHT / 2;
  // A panel takes three channels for each pixel, and the next one starts right after it. The names
  // Panel_1 onwards are repeated in ledFramesSection, which places the panels on the canvas.
  for (int i = 0; i < BUSY_LED_PANELS; ++i)
    xml += QStringLiteral("<device name=\"Panel_%1\" StartChannel=\"%2\" ChannelCount=\"%3\" FixtureType=\"8\" "
                          "LedFrameCols=\"%4\" LedFrameRows=\"%5\" LedFrameColorMode=\"2\"/>")
               .arg(i + 1)
               .arg(BUSY_LED_FIRST_CHANNEL + i * cols * rows * 3)
               .arg(cols * rows * 3)
               .arg(cols)
               .arg(rows);
  return xml + QStringLiteral("</devices>");
}

// The position comes from the canvas size in the options, while the panel size stays fixed, so a
// larger canvas moves the panels apart. Panel 4 has i = 3: column 1, row 1, the lower right
// corner.
QString ledFramesSection(const TBusyShowOptions &options) {
  QString xml = QStringLiteral("<ledFramesConfig>");
  // Each panel in its corner of the canvas.
  for (int i = 0; i < BUSY_LED_PANELS; ++i)
    xml += QStringLiteral("<ledFrameConfig posX=\"%1\" posY=\"%2\" active=\"false\" ledFrameName=\"Panel_%3\"/>")
               .arg((i % 2) * (options.LedWidth - BUSY_LED_WIDTH / 2))
               .arg((i / 2) * (options.LedHeight - BUSY_LED_HEIGHT / 2))
               .arg(i + 1);
  return xml + QStringLiteral("</ledFramesConfig>");
}

// The channel is the place within the fixture, counted from 1, and is written as a negative
// paramId: the dimmer, place 5, becomes -5. Passing an absolute channel here would name the wrong
// parameter.
QString item(const QString &device, int channel, int value) {
  return QStringLiteral("<item deviceName=\"%1\" paramId=\"%2\" active=\"1\" value=\"%3\"/>")
      .arg(device)
      .arg(-channel)
      .arg(value);
}

// The wizards of scene A, one per group: what each group of a busy rig does.
QString groupWizard(int group) {
  // Starts with a comma because it is added to the end of an item list. The patterns for
  // remainders 2 and 3 do without it and carry their own speed alone.
  const QString bpm = QStringLiteral(",UseMasterBPM=1");
  // Neighbouring groups get different work: group 7 has remainder 2 and so the pan/tilt pattern.
  // The pars' groups 16 to 19 get remainders 1 to 4.
  switch (group % 5) {
  case 0:  // a dimmer chase
    return QStringLiteral("Dimmer=\"Solo=1,Off=0,ValueOn=255,ValueOff=0,EffectId=1,Speed=5,AlternateCountOn=2,"
                          "AlternateCountOff=1,DoFadeIn=1,DoFadeOut=1,DoFadeTimeIn=4,DoFadeTimeOut=8%1\"")
        .arg(bpm);
  case 1:  // a colour pattern with the dimmers up
    return QStringLiteral("Dimmer=\"Solo=1,Off=0,ValueOn=255,ValueOff=0,EffectId=0\" Color=\"List=Red|Green|Blue|"
                          "White,Solo=1,Off=0,EffectId=0,Speed=5,Alternate=2,DoFadeIn=1,DoFadeOut=1,UseRGB=1,"
                          "UseWhite=1%1\"")
        .arg(bpm);
  case 2:  // a pan/tilt pattern
    return QStringLiteral("Dimmer=\"Solo=1,Off=0,ValueOn=255,ValueOff=0,EffectId=4,Speed=5\" PanTilt=\"Solo=1,"
                          "Off=0,EffectId=2,Speed=6,Smooth=1,Zoom=100,SpinPoints=9,SpinIncrease=20,SpinLens=800,"
                          "SpinLockLens=0,SpinStyle=7,DimmerEffect=1,StayStartPosition=2,AlternateCount=2\"");
  case 3:  // the continuous colour fade
    return QStringLiteral("Color=\"List=Red|Green|Blue|White,Solo=1,Off=0,EffectId=3,Speed=5,Alternate=1,"
                          "UseRGB=1,UseWhite=1\" Dimmer=\"Solo=1,Off=0,ValueOn=255,ValueOff=0,EffectId=2,Speed=5,"
                          "DoFadeIn=1,DoFadeOut=1,DoFadeTimeIn=4,DoFadeTimeOut=8\"");
  default:  // gobo and zoom waves
    return QStringLiteral("Gobo=\"Solo=1,Off=0,ValueOn=255,ValueOff=0,EffectId=3,Mirror=1,Speed=20,Increase=60\" "
                          "Zoom=\"Solo=1,Off=0,ValueOn=255,ValueOff=0,EffectId=5,Speed=5,VList=255%0%128%64\" "
                          "Dimmer=\"Solo=1,Off=0,ValueOn=255,ValueOff=0,EffectId=1,Speed=3,AlternateCountOn=1,"
                          "AlternateCountOff=1%1\"")
        .arg(bpm);
  }
}

// The LED configuration of scene A: the left deck plays the script and the GIF, the right one the
// plasma and fire; the master mixes both decks.
QString ledConfig(const QString &gifPath) {
  // The quotes are written as entities because this text sits inside an XML attribute; the path is
  // escaped for the same reason. TBusyDesk turns the quotes back when it hands the text straight
  // to the panel model. Effect 999 with the script name Shapes needs the script of that name in
  // the show, and Missing recognises the left deck by that 999.
  return QStringLiteral("&quot;MLMixerMixMode=1&quot;,&quot;MLMixerCrossfaderPosition=0&quot;,"
                        "&quot;MRMixerMixMode=1&quot;,&quot;MRMixerCrossfaderPosition=0&quot;,"
                        "&quot;MMMixerMixMode=1&quot;,&quot;MMMixerCrossfaderPosition=0&quot;,"
                        "&quot;MLLEffectId=999&quot;,&quot;MLLScript=Shapes&quot;,"
                        "&quot;MLREffectId=14&quot;,&quot;MLRGIF=%1&quot;,"
                        "&quot;MRLEffectId=3&quot;,&quot;MRREffectId=4&quot;,")
      .arg(gifPath.toHtmlEscaped());
}

// A scene's LED configuration that puts all four decks on one effect (additive mixers in the
// middle), as the show file holds it.
QString decksConfig(int effectId) {
  // The two loops write three mixers and four effect slots, each entry ending in a comma as in
  // ledConfig. No script or GIF is named, so this suits effects that need neither.
  QString config;
  for (const char *mixer : {"ML", "MR", "MM"})
    config += QStringLiteral("&quot;%1MixerMixMode=1&quot;,&quot;%1MixerCrossfaderPosition=0&quot;,").arg(QLatin1String(mixer));
  for (const char *slot : {"MLL", "MLR", "MRL", "MRR"})
    config += QStringLiteral("&quot;%1EffectId=%2&quot;,").arg(QLatin1String(slot)).arg(effectId);
  return config;
}

// Two effect pads of scene A: a sine over the heads' zoom and focus, a ramp over the pars' colours.
QString padsConfig() {
  // The lists hold absolute channels, unlike the scene values, hence the start plus place minus 1.
  // Every second head gives its zoom and focus; each par gives start + 1 and start + 2, its colour
  // channels 2 and 3, which leaves out the dimmer at the start itself.
  QStringList zoom, pars;
  for (int u = 0; u < BUSY_UNIVERSES; ++u) {
    for (int h = 0; h < BUSY_HEADS_PER_UNIVERSE; h += 2)
      zoom << QString::number(headStart(u, h) + hZoom - 1) << QString::number(headStart(u, h) + hFocus - 1);
    for (int p = 0; p < BUSY_PARS_PER_UNIVERSE; ++p)
      pars << QString::number(parStart(u, p) + 1) << QString::number(parStart(u, p) + 2);
  }
  // Both lists go in with one arg call, which fills the markers in a single pass. Missing and
  // SetFamily count on exactly these two pads, at places 0 and 1.
  return QStringLiteral("<padsConfig><padConfig Enabled=\"true\" PadKind=\"3\" Interval=\"1\" Buffer=\"10\" "
                        "SelectedChannels=\"%1\"/><padConfig Enabled=\"true\" PadKind=\"4\" Interval=\"1\" "
                        "Buffer=\"5\" SelectedChannels=\"%2\"/></padsConfig>")
      .arg(zoom.join(u','), pars.join(u','));
}

// The colour wizard of a pars' group in matrix mode: an effect of its own (the effect's items as
// the show writes them), or the LED panel's picture when none is given.
QString matrixColour(const QString &effectItems) {
  return effectItems.isEmpty()
             ? QStringLiteral("Color=\"Solo=1,Off=0,EffectId=4,UseMatrixGlobal=1\"")
             : QStringLiteral("Color=\"Solo=1,Off=0,EffectId=4,MatrixEffect=$colwiz%1$\"").arg(effectItems);
}

// The matrix effects of the list's steps, in turn: a plasma, a scroll, arrows, the panel's picture.
QString stepMatrixColour(int step) {
  // The empty last entry makes matrixColour choose the panel's picture. Step 5 takes entry 1, the
  // scroll; as a step's wizard group also goes by step % 4, each effect stays with one group.
  static const char *const effects[] = {"EffectId=3", "EffectId=6", "EffectId=19", ""};
  return matrixColour(QLatin1String(effects[step % 4]));
}

QString statesSection(const QString &gifPath, const TBusyShowOptions &options) {
  QString xml = QStringLiteral("<states>");
  // Scene A of the main page: the heads' white and colour wheel, the wizards, the pads, the LEDs.
  // Scene B (the deck scenes' night): the same with four Plasma decks.
  const auto mainScene = [&](int index, const QString &name, const QString &leds) {
    // The LED text is filled in last. A chained arg searches the text put in before it as well, so
    // a percent sign in the GIF's path could otherwise be taken for a marker.
    xml += QStringLiteral("<state name=\"%1\" stageIndex=\"0\" stateIndex=\"%2\" superfastLEDMode=\"0\" "
                          "superfastLEDConfig=\"%3\"><valuesManualDeviceKeyValueList><values>")
               .arg(name)
               .arg(index)
               .arg(leds);
    // Neighbouring heads get different levels, so a mixed-up head shows in the output: head 9 has
    // white 49 and colour wheel 10.
    for (int u = 0; u < BUSY_UNIVERSES; ++u)
      for (int h = 0; h < BUSY_HEADS_PER_UNIVERSE; ++h)
        xml += item(headName(u, h), hWhite, 40 + h) + item(headName(u, h), hColorI, 10 * (h % 8));
    xml += QStringLiteral("</values></valuesManualDeviceKeyValueList><wizards>");
    // Twenty groups, the heads' 0 to 15 and the pars' 16 to 19. Missing expects a running wizard
    // in each one, so a group left without a wizard here would be reported.
    for (int g = 0; g < 20; ++g) {
      QString wizard = groupWizard(g);
      // The pars' groups: plasma and arrows of their own, then the panel's picture twice.
      if (options.MatrixWizards && g >= 16)
        wizard = QStringLiteral("Dimmer=\"Solo=1,Off=0,ValueOn=255,ValueOff=0,EffectId=0\" ") +
                 matrixColour(g == 16 ? QStringLiteral("EffectId=3") : g == 17 ? QStringLiteral("EffectId=19") : QString());
      xml += QStringLiteral("<wizard id=\"%1\" %2/>").arg(g).arg(wizard);
    }
    xml += QStringLiteral("</wizards><wizardMaster/>") + padsConfig() + QStringLiteral("</state>");
  };
  // Index 0 is the scene the TBusyDesk constructor clicks, so the Night scene has to stay in this
  // place.
  mainScene(0, QStringLiteral("Night"), ledConfig(gifPath));
  if (options.DeckScenes)
    mainScene(1, QStringLiteral("Night B"), decksConfig(3));

  // The playback pool's scenes (pages 2 and 3): each sets every channel of 64 heads.
  for (int s = 0; s < BUSY_PLAYBACKS; ++s) {
    // The page and scene arithmetic is repeated in startPlaybacks and stopPlaybacks and must stay
    // the same there. Playback 17 is stage 2, state 1.
    xml += QStringLiteral("<state name=\"Look %1\" stageIndex=\"%2\" stateIndex=\"%3\"><valuesManualDeviceKeyValueList>"
                          "<values>")
               .arg(s + 1)
               .arg(1 + s / 16)
               .arg(s % 16);
    for (int k = 0; k < 64; ++k) {
      // Each look takes the next 64 heads and starts again at the first head after the last one:
      // look 0 has heads 0 to 63, look 1 begins at 64. Once the looks wrap, several playbacks work
      // on the same heads.
      const int head = (s * 64 + k) % (BUSY_UNIVERSES * BUSY_HEADS_PER_UNIVERSE);
      const QString name = headName(head / BUSY_HEADS_PER_UNIVERSE, head % BUSY_HEADS_PER_UNIVERSE);
      // The levels follow from the indexes alone, so each run has the same output: look 1, k = 2,
      // channel 3 gives 31 + 14 + 39 = 84.
      for (int c = 1; c <= BUSY_HEAD_CHANNELS; ++c)
        xml += item(name, c, (s * 31 + k * 7 + c * 13) % 256);
    }
    xml += QStringLiteral("</values></valuesManualDeviceKeyValueList><wizards/><wizardMaster/><padsConfig/></state>");
  }

  // The list's steps (page 4): every par's colour and a chase of one group each.
  for (int s = 0; s < BUSY_LIST_STEPS; ++s) {
    // With the deck scenes, the steps' decks go from Scroll to Plasma and back at every GO.
    const QString leds = options.DeckScenes ? QStringLiteral(" superfastLEDMode=\"0\" superfastLEDConfig=\"%1\"")
                                                  .arg(decksConfig(s % 2 == 0 ? 6 : 3))
                                            : QString();
    // Stage 4 and the state index are what listSection refers to. The third marker stands directly
    // after a closing quote, so the LED attributes bring their own leading space, and without deck
    // scenes nothing is added.
    xml += QStringLiteral("<state name=\"Step %1\" stageIndex=\"4\" stateIndex=\"%2\"%3><valuesManualDeviceKeyValueList>"
                          "<values>")
               .arg(s + 1)
               .arg(s)
               .arg(leds);
    for (int u = 0; u < BUSY_UNIVERSES; ++u)
      for (int p = 0; p < BUSY_PARS_PER_UNIVERSE; ++p)
        for (int c = 1; c <= BUSY_PAR_CHANNELS; ++c)
          xml += item(parName(u, p), c, (s * 53 + p * 11 + c * 29) % 256);
    // Step 6 runs its chase on group 18 at speed 2. The scene sets all pars, while the wizard
    // moves a single group of them.
    xml += QStringLiteral("</values></valuesManualDeviceKeyValueList><wizards><wizard id=\"%1\" Dimmer=\"Solo=1,"
                          "Off=0,EffectId=1,Speed=%2,AlternateCountOn=1,AlternateCountOff=1,ValueOn=255,"
                          "ValueOff=0\"%3/></wizards><wizardMaster/><padsConfig/></state>")
               .arg(16 + s % 4)
               .arg(1 + s % 5)
               .arg(options.MatrixWizards ? QLatin1Char(' ') + stepMatrixColour(s) : QString());
  }
  return xml + QStringLiteral("</states>");
}

QString listSection() {
  // One list entry for each step scene, in order. Its name is the one startList asks for, and the
  // page index 4 has to match the stage index of the steps. The fade marker appears twice and a
  // single arg fills both, so fade in and fade out are equal.
  QString xml = QStringLiteral("<scenesLists><list name=\"Night\" midiid=\"0\" mididata1=\"0\">");
  for (int s = 0; s < BUSY_LIST_STEPS; ++s)
    xml += QStringLiteral("<scene stopTime=\"0\" fadeIn=\"%1\" fadeOut=\"%1\" fadeType=\"1\" tc=\"-1\" notes=\"\">"
                          "<items><item pageIndex=\"4\" sceneIndex=\"%2\"/></items></scene>")
               .arg(BUSY_LIST_FADE)
               .arg(s);
  return xml + QStringLiteral("</list></scenesLists>");
}

// An extra function that sets the given channels to one level.
QString manualValues(const QString &name, const std::vector<int> &channels, int value) {
  // Takes absolute channels counted from 1, not places within a fixture. An empty list gives a
  // function without items.
  QString items;
  for (int c : channels)
    items += QStringLiteral("<item channel=\"%1\" value=\"%2\"/>").arg(c).arg(value);
  return QStringLiteral("<extraFunction functionType=\"1\" name=\"%1\"><extraFunctionManualValue><macro "
                        "macroname=\"\"><items>%2</items></macro></extraFunctionManualValue></extraFunction>")
      .arg(name, items);
}

// Cue i sets the strobe and prism of the heads of three universes.
QString cuesSection() {
  QString xml = QStringLiteral("<extraFunctionsCues columnCount=\"4\" rowCount=\"4\"><pages><page name=\"Page 1\" "
                               "onlyOne=\"false\"/></pages>");
  for (int i = 0; i < BUSY_CUES; ++i) {
    // Cue 2 covers universes 6 to 8 at level 40. No two cues share a channel, and the rig needs at
    // least three universes for each cue, or the channels would lie beyond those of the heads.
    std::vector<int> channels;
    for (int u = 3 * i; u < 3 * i + 3; ++u)
      for (int h = 0; h < BUSY_HEADS_PER_UNIVERSE; ++h)
        channels.insert(channels.end(), {headStart(u, h) + hStrobe - 1, headStart(u, h) + hPrisma - 1});
    xml += manualValues(QStringLiteral("Cue %1").arg(i + 1), channels, 20 + 10 * i);
  }
  return xml + QStringLiteral("</extraFunctionsCues>");
}

// Free-form panel 1: eight faders, each on the gobo rotation of six universes' heads.
QString freeFormSection() {
  // The functions and the controls grow side by side: fader f refers to its function by position
  // through extraFunctionIndex, so both have to be added in the same pass and order.
  QString functions, controls;
  for (int f = 0; f < BUSY_PANEL_FADERS; ++f) {
    // Fader 2 drives universes 12 to 17. The faders' channels do not overlap, so each fader's
    // movement can be told apart in the output.
    std::vector<int> channels;
    for (int u = 6 * f; u < 6 * f + 6; ++u)
      for (int h = 0; h < BUSY_HEADS_PER_UNIVERSE; ++h)
        channels.push_back(headStart(u, h) + hGoboRot - 1);
    functions += manualValues(QStringLiteral("Rot %1").arg(f + 1), channels, 255);
    controls += QStringLiteral("<control left=\"%1\" top=\"10\" width=\"45\" height=\"200\" tag=\"%2\" "
                               "MIDIFeedbackData=\"0\" MIDIFeedbackData1=\"0\" MIDIFeedbackData2Off=\"0\" "
                               "MIDIFeedbackData2On=\"0\" MIDIFeedbackColorTable=\"0\" class=\"TFreeFormFaderEF\" "
                               "extraFunctionIndex=\"%2\" executePage0=\"false\"/>")
                    .arg(10 + 60 * f)
                    .arg(f);
  }
  // The number fills the lowest marker first; the second call then puts both texts in together.
  // The row count equals the number of functions, one column wide.
  return QStringLiteral("<freeForm0 freeFormName=\"Faders\" freeFormActive=\"true\" freeFormShowPagePanel=\"true\" "
                        "freeFormMIDIId=\"1\" freeFormSnapToGrid=\"false\" top=\"10\" left=\"20\" width=\"600\" "
                        "height=\"400\" eWidth=\"580\" eHeight=\"360\"><controls><extraFunctions columnCount=\"1\" "
                        "rowCount=\"%1\"><pages><page name=\"One\" onlyOne=\"false\"/></pages>%2</extraFunctions>%3"
                        "</controls></freeForm0>")
      .arg(BUSY_PANEL_FADERS)
      .arg(functions, controls);
}

// Sub-dimmers 1..4 govern groups 0..9 in pairs (at 70..85 %); the limits keep every head's
// dimmer within 10..240 and its pan within 20..235.
QString subDimmersSection() {
  // Five entries, as many as TSaved::subLevels holds: entry 4 governs groups 8 and 9 at 82. The
  // levels run from 70 to 82, all below 100, which is how Missing tells that the sub-dimmers are
  // at work.
  QString xml = QStringLiteral("<subdimmers>");
  for (int i = 0; i < 5; ++i)
    xml += QStringLiteral("<subdimmer name=\"Sub %1\" fixtures=\"\" groups=\"%2,%3\" forFixtures=\"false\" "
                          "level=\"%4\"/>")
               .arg(i + 1)
               .arg(2 * i)
               .arg(2 * i + 1)
               .arg(70 + 3 * i);
  return xml + QStringLiteral("</subdimmers>");
}

QString limitsSection() {
  // Both tables name the same two parameters of each head, so a limited channel has a lower and an
  // upper bound. The pars and the remaining head channels are not listed.
  QString low, high;
  for (int u = 0; u < BUSY_UNIVERSES; ++u)
    for (int h = 0; h < BUSY_HEADS_PER_UNIVERSE; ++h) {
      low += item(headName(u, h), hDimmer, 10) + item(headName(u, h), hPan, 20);
      high += item(headName(u, h), hDimmer, 240) + item(headName(u, h), hPan, 235);
    }
  return QStringLiteral("<minmaxtable><minDeviceKeyValueList><values>%1</values></minDeviceKeyValueList>"
                        "<maxDeviceKeyValueList><values>%2</values></maxDeviceKeyValueList></minmaxtable>")
      .arg(low, high);
}

// The LED script of the left deck: sixteen filled circles and stars that move over the canvas.
const char *const kShapesScript =
    "var t: integer; procedure OnExecute(w, h: integer); var i: integer; begin t := t + 1; DoClear; "
    "for i := 0 to 15 do begin SetColorRGB(i * 16, 255 - i * 16, (t * 4) mod 256); "
    "DoCircle((t * (i + 1)) mod w, (i * 16) mod h, 12, true); "
    "DoStar(w - 1 - (t * 2 + i * 9) mod w, (i * 37) mod h, 20, true); end; end;";

}  // namespace

// The names stand in the order of TBusyFamily, so a new family needs its name at the same place. A
// value outside the families gives an empty text instead of reading past the array.
const char *BusyFamilyName(TBusyFamily family) {
  static const char *const names[BUSY_FAMILY_COUNT] = {"wizards", "playbacks", "scene list",  "LED decks",
                                                        "pads",    "cues",      "free-form",   "sub-dimmers",
                                                        "limits"};
  return family >= 0 && family < BUSY_FAMILY_COUNT ? names[family] : "";
}

// One Art-Net output for each universe, sent to the local machine. The number fills both universe
// attributes, so the desk's universe and the Art-Net universe are equal.
QString BusyDeskInterfaces() {
  QString interfaces = QStringLiteral("<interfaces simple=\"False\" simpleIP=\"\">");
  for (int u = 0; u < BUSY_UNIVERSES; ++u)
    interfaces += QStringLiteral("<interface port=\"127.0.0.1\" destination=\"127.0.0.1\" "
                                 "interfacetype=\"Art-Net Controller (OUTPUT)\" universe=\"%1\" "
                                 "universeartnet=\"%1\" halfspeed=\"False\" notes=\"busy\"/>")
                      .arg(u);
  return interfaces + QStringLiteral("</interfaces>");
}

QString BusyDeskConfig() { return QuietConfig({}, BusyDeskInterfaces()); }

TBusyShowOptions BusyLedNight() {
  TBusyShowOptions options;
  options.LedWidth = options.LedHeight = 800;
  options.MatrixWizards = true;
  options.DeckScenes = true;
  return options;
}

QString BusyDeskShowXml(const QString &gifPath, const TBusyShowOptions &options) {
  // The script's name has to be the one ledConfig gives the left deck. Its source sits in an
  // attribute and is therefore escaped.
  const QString sections = devicesSection() + statesSection(gifPath, options) + listSection() + cuesSection() +
                           freeFormSection() + subDimmersSection() + limitsSection() + ledFramesSection(options) +
                           QStringLiteral("<genscripts><script scriptName=\"Shapes\" sourceCode=\"%1\"/></genscripts>")
                               .arg(QString::fromLatin1(kShapesScript).toHtmlEscaped());
  return DeskShowXml(sections, QStringLiteral("channelcount=\"%1\" channelcountext=\"262144\" ledgeneratorwidth=\"%2\" "
                                              "ledgeneratorheight=\"%3\" ledgeneratormergeframes=\"true\" "
                                              "clockTime=\"25\" activeState=\"15\" windowfreeformvisible0=\"true\"")
                                   .arg(BUSY_UNIVERSES * 512)
                                   .arg(options.LedWidth)
                                   .arg(options.LedHeight));
}

// Eight frames of diagonal colour bands. The hue rises by one for each 8 steps of x + y and by 32
// for each frame: at x + y = 80, frame 2 has 10 + 64 = 74. Each frame differs from the one before,
// so a GIF that stands still can be noticed. Returns false if the file could not be written.
bool BusyDeskWriteGif(const QString &path) {
  std::vector<QImage> frames;
  for (int f = 0; f < 8; ++f) {
    QImage frame(BUSY_LED_WIDTH, BUSY_LED_HEIGHT, QImage::Format_RGB32);
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x)
        frame.setPixel(x, y, QColor::fromHsv(((x + y) / 8 + f * 32) % 360, 255, 255).rgb());
    frames.push_back(frame);
  }
  return giftest::WriteGif(path, frames);
}

// ---------------------------------------------------------------------------------------------

struct TBusyDesk::TSaved {
  // Taken once in the constructor while the scene and its limits are in force. SetFamily restores
  // wizards, LED decks, limits and sub-dimmers from here; the other families are started again or
  // just enabled.
  TWizardConfigs wizards;
  TWizardConfig master;
  QString ledConfig;
  std::vector<int32_t> minTable, maxTable;
  std::array<uint8_t, 5> subLevels{};
};

TBusyDesk::TBusyDesk() : FSaved(std::make_unique<TSaved>()) {
  TDeskOptions options;
  options.Config = BusyDeskConfig();
  FDesk = std::make_unique<TDeskHarness>(options);
  // A long run keeps no datagram: the pool counts them.
  FDesk->Pool().KeepNone = true;
  const QString gif = FDesk->Path(QStringLiteral("busy.gif"));
  // A failure is noted and the setup goes on, so the caller gets the whole list of problems at the
  // end rather than the first one.
  if (!BusyDeskWriteGif(gif))
    FProblems << QStringLiteral("the GIF cannot be written");
  FDesk->OpenShowXml(BusyDeskShowXml(gif), QStringLiteral("busy.show"));
  // The GIF's frames are decoded on the library's worker and put in place by the interface
  // thread: decoded before the scene asks for them, every run shows them from the same cycle on,
  // however busy the machine is (else the output depends on when the worker got the processor).
  GetGIFLibInstance()->GetGifFile(gif);
  // Waiting comes before installing: InstallFinished can put in place just what the worker has
  // completed by then.
  GetGIFLibInstance()->WaitIdle();
  GetGIFLibInstance()->InstallFinished();
  TfrmMain &main = Main();
  FProblems << FDesk->Messages.errors;
  RecalcBPM(128, 1);

  // Scene A of the main page, clicked.
  DeskClickScene(main, 0);
  FDesk->Tick(2);
  // Saved after the scene was clicked and two cycles have run, so the configurations are those of
  // the scene and not of an empty desk. Saving later, with a family switched off, would store the
  // stopped state.
  main.WizardController->SaveConfigurations(FSaved->wizards, FSaved->master);
  // The model is given this text directly, not through an XML reader, so the quote entities have
  // to become plain quotes first.
  FSaved->ledConfig = ledConfig(gif).replace(QStringLiteral("&quot;"), QStringLiteral("\""));
  FSaved->minTable.assign(channelMinTable.channels.begin(), channelMinTable.channels.end());
  FSaved->maxTable.assign(channelMaxTable.channels.begin(), channelMaxTable.channels.end());
  for (size_t i = 0; i < FSaved->subLevels.size(); ++i)
    FSaved->subLevels[i] = (*main.subDimmers)[static_cast<int>(i)].Level();

  startPlaybacks();
  for (int i = 0; i < BUSY_CUES; ++i)
    main.CuesExtraFunctionController->Activate(0, i);
  startList();
  // Has to come before the warm-up: BetweenCycles looks at these switches, and with them off
  // neither the faders nor the list would move during it.
  FOn.fill(true);
  // Warm: every engine has run, buffers have their sizes.
  for (int i = 0; i < 200; ++i) {
    Cycle();
    BetweenCycles(i);
  }

  // With every switch on, this lists each engine that is not fully running after the warm-up, so a
  // broken show section appears as a problem at construction.
  FProblems << Missing();
}

// Defined here and not in the header because destroying the unique_ptr to TSaved needs the
// complete type, which exists in this source file alone.
TBusyDesk::~TBusyDesk() = default;

TfrmMain &TBusyDesk::Main() { return FDesk->Main(); }

// Runs one output cycle and nothing else. Fader moves, the list's GO and the event queue belong to
// BetweenCycles, so the two have to be called in turn for the show to keep moving.
void TBusyDesk::Cycle() { FDesk->TickOutput(1); }

// The cycle number drives all movement, so the same sequence of numbers repeats the same operator
// actions. Cycle 0 already counts as a GO.
void TBusyDesk::BetweenCycles(int64_t cycle) {
  TfrmMain &main = Main();
  if (FOn[bfFreeForm] && main.freeForms[0]) {
    // The operator rides the faders: each moves a step, in its own direction.
    int f = 0;
    // Every child widget is visited, but f rises just for real faders, so their speeds do not
    // depend on what other controls the panel holds.
    for (QWidget *widget : main.freeForms[0]->findChildren<QWidget *>()) {
      // The panel's controls have no meta-object of their own: findChildren cannot tell them.
      auto *fader = dynamic_cast<TFreeFormFaderEF *>(widget);
      if (!fader)
        continue;
      // At least 1, because the next line takes a remainder by twice this value and a fader with
      // equal limits would divide by zero.
      const int32_t span = std::max(fader->Max() - fader->Min(), 1);
      // A triangle wave, faster for each further fader. With a span of 100 the first fader is at
      // 30 in cycle 30; in cycle 130 the phase passes the span and it is on its way back at 200 -
      // 130 = 70. The second fader is at 60 in cycle 30.
      const int64_t phase = (cycle * (f + 1)) % (2 * span);
      fader->SetValue(fader->Min() + static_cast<int32_t>(phase < span ? phase : 2 * span - phase));
      ++f;
    }
  }
  if (FOn[bfSceneList] && cycle % BUSY_GO_EVERY == 0) {
    TSceneListController &player = *main.SceneListPlayer;
    // A GO is given just while no change is under way; a skipped one is not made up for but waits
    // for the next multiple of BUSY_GO_EVERY.
    if (player.ListMode() == lmNoChange)
      player.GoForward(false, 0);
  }
  // Runs on each call, whatever families are on, so work queued for the interface thread does not
  // pile up between cycles.
  FDesk->ProcessEvents();
}

void TBusyDesk::startPlaybacks() {
  TfrmMain &main = Main();
  // The levels lie between 30 and 100 and are never 0, which is the level stopPlaybacks uses to
  // take a playback out. Playback 10 gets 30 + 70 = 100, playback 11 gets 30 + 77 % 71 = 36.
  for (int s = 0; s < BUSY_PLAYBACKS; ++s)
    main.PlaybackPool->ChangePlaybackSceneByIndex(1 + s / 16, s % 16, 30 + (s * 7) % 71);
}

void TBusyDesk::stopPlaybacks() {
  // Every fader down: each playback leaves the pool and its place is free again.
  TfrmMain &main = Main();
  for (int s = 0; s < BUSY_PLAYBACKS; ++s)
    main.PlaybackPool->ChangePlaybackSceneByIndex(1 + s / 16, s % 16, 0);
}

// Compares what the engines do with what the switches say and returns one line for each family
// that differs, in either direction. An empty list means that all families are as asked.
QStringList TBusyDesk::Missing() {
  TfrmMain &main = Main();
  QStringList missing;
  const auto expect = [&](TBusyFamily family, bool runs, const QString &what) {
    if (runs != FamilyOn(family))
      missing << QStringLiteral("%1 %2: %3").arg(QLatin1String(BusyFamilyName(family)),
                                                 FamilyOn(family) ? QStringLiteral("asked for")
                                                                  : QStringLiteral("switched off"),
                                                 what);
  };
  int wizards = 0;
  // The test is strict both ways. Switched on, 19 running wizards count as not running and are
  // reported; switched off, even 3 left over count as running and are reported too. Playbacks,
  // pads and cues are judged the same way.
  for (int g = 0; g < 20; ++g)
    if (main.WizardController->Wizard(g)->GetActiveCount() > 0)
      ++wizards;
  expect(bfWizards, wizards == 20 || (!FamilyOn(bfWizards) && wizards > 0),
         QStringLiteral("%1 of 20 group wizards run").arg(wizards));
  const int playbacks = main.PlaybackPool->InUseCount();
  expect(bfPlaybacks, playbacks == BUSY_PLAYBACKS || (!FamilyOn(bfPlaybacks) && playbacks > 0),
         QStringLiteral("%1 of %2 playbacks up").arg(playbacks).arg(BUSY_PLAYBACKS));
  const TSceneListController &player = *main.SceneListPlayer;
  // A deck counts when it runs and its dimmer is above 0, so a deck that runs but gives no light
  // does not pass for a playing list. Either deck will do, since the steps change between them.
  const bool listPlays = (player.DeckARunning() && player.DeckADimmer() > 0) ||
                         (player.DeckBRunning() && player.DeckBDimmer() > 0);
  expect(bfSceneList, listPlays, listPlays ? QStringLiteral("the list plays") : QStringLiteral("the list does not play"));
  // The left deck's first slot stands for the whole family: ledConfig gives it effect 999, and
  // switching the decks off gives it 0.
  const bool script = main.SuperFastEffectController->ContainerLL().EffectId() == 999;
  expect(bfLEDDecks, script,
         script ? QStringLiteral("the left deck runs the script") : QStringLiteral("the left deck does not run the script"));
  int pads = 0;
  for (int p = 0; p < 2; ++p)
    if (main.Pads->Get(p)->GetEnabled())
      ++pads;
  expect(bfPads, pads == 2 || (!FamilyOn(bfPads) && pads > 0), QStringLiteral("%1 of 2 pads run").arg(pads));
  int cues = 0;
  for (TExtraFunction *f : main.CuesExtraFunctionController->ExecutionListSnapshot())
    if (f->FFunctionType != tefOff)
      ++cues;
  expect(bfCues, cues == BUSY_CUES || (!FamilyOn(bfCues) && cues > 0),
         QStringLiteral("%1 of %2 cues run").arg(cues).arg(BUSY_CUES));
  const bool panel = main.freeForms[0] && main.freeForms[0]->FreeFormActive();
  expect(bfFreeForm, panel, panel ? QStringLiteral("the panel is active") : QStringLiteral("the panel is not active"));
  int subs = 0;
  // Full is 100, the level SetFamily sets when it switches the family off, so one level below it
  // is enough to show that the sub-dimmers take part.
  for (size_t i = 0; i < FSaved->subLevels.size(); ++i)
    if ((*main.subDimmers)[static_cast<int>(i)].Level() < 100)
      ++subs;
  expect(bfSubDimmers, subs > 0, QStringLiteral("%1 sub-dimmers below full").arg(subs));
  int limited = 0;
  // Starts at 1 because channels count from 1. The range 0 to 255 limits nothing, so a channel
  // counts as soon as either bound differs from that.
  for (size_t c = 1; c < channelMinTable.channels.size(); ++c)
    if (channelMinTable.channels[c] != 0 || channelMaxTable.channels[c] != 255)
      ++limited;
  expect(bfLimits, limited > 0, QStringLiteral("%1 channels limited").arg(limited));
  return missing;
}

void TBusyDesk::startList() {
  TfrmMain &main = Main();
  main.SceneListPlayer->StartSceneList(*main.SceneLists, QStringLiteral("Night"), 0);
  main.SceneListPlayer->GoForward(false, 0);
  // The wait is taken from the same constant as the steps' fade times, plus one cycle, so the
  // second GO does not come right on top of the first. Starting the list therefore also advances
  // the output by that many cycles.
  FDesk->Tick(BUSY_LIST_FADE + 1);
  main.SceneListPlayer->GoForward(false, 0);
}

void TBusyDesk::SetFamily(TBusyFamily family, bool on) {
  // Asking for the present state does nothing, so playbacks or cues are not started a second time
  // and the list does not jump back to its beginning.
  if (FOn[static_cast<size_t>(family)] == on)
    return;
  TfrmMain &main = Main();
  switch (family) {
  case bfWizards:
    if (on)
      main.WizardController->LoadConfigurations(FSaved->wizards, FSaved->master);
    else
      main.WizardController->AllOff();
    break;
  case bfPlaybacks:
    if (on)
      startPlaybacks();
    else
      stopPlaybacks();
    break;
  case bfSceneList:
    if (on)
      startList();
    else
      main.SceneListPlayer->StopAll();
    break;
  // Off is a configuration with effect 0 in all four slots rather than a stopped panel; on brings
  // back the text saved from scene A, script and GIF included.
  case bfLEDDecks:
    // As a scene brings them: made beside the screen's thread, swapped in with the decks' render
    // held back (the ProcessEvents below waits for it).
    main.SuperLEDPanelModel->SetConfigFromScene(
        on ? FSaved->ledConfig
           : QStringLiteral("\"MLLEffectId=0\",\"MLREffectId=0\",\"MRLEffectId=0\",\"MRREffectId=0\""));
    break;
  case bfPads:
    for (int p = 0; p < 2; ++p)
      main.Pads->Get(p)->SetEnabled(on);
    break;
  case bfCues:
    for (int i = 0; i < BUSY_CUES; ++i)
      if (on)
        main.CuesExtraFunctionController->Activate(0, i);
      else
        main.CuesExtraFunctionController->DeActivateRC(0, i);
    break;
  case bfFreeForm:
    if (main.freeForms[0])
      main.freeForms[0]->SetFreeFormActive(on);
    break;
  // Off means full level, not removal: the sub-dimmers stay assigned to their groups but no longer
  // lower anything.
  case bfSubDimmers:
    for (size_t i = 0; i < FSaved->subLevels.size(); ++i)
      (*main.subDimmers)[static_cast<int>(i)].SetLevel(on ? FSaved->subLevels[i] : 100);
    break;
  case bfLimits:
    if (on) {
      // The tables are written in place, whole. The saved copies were made from these same tables,
      // so their lengths agree as long as the tables keep their size.
      std::copy(FSaved->minTable.begin(), FSaved->minTable.end(), channelMinTable.channels.begin());
      std::copy(FSaved->maxTable.begin(), FSaved->maxTable.end(), channelMaxTable.channels.begin());
    } else {
      ResetChannelMinMax();
    }
    break;
  case BUSY_FAMILY_COUNT:
    break;
  }
  // Set after the engine has been switched, so that FamilyOn, and with it Missing, reports the new
  // state from here on.
  FOn[static_cast<size_t>(family)] = on;
  FDesk->ProcessEvents();
}
