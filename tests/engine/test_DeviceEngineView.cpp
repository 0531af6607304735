// The engine's view of real fixtures: role channels, colour setters and a pipeline pass.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "EngineTestUtil.h"
#include "engine/DeviceEngineView.h"
#include "engine/OutputPipeline.h"
#include "model/classDevice.h"

namespace {

class DeviceEngineViewTest : public ::testing::Test {
protected:
  DeviceEngineViewTest() {
    fixtures.push_back(std::make_unique<TDevice>());  // the LED generator's pseudo-fixture
    fixtures[0]->IsForSuperColor = true;
    fixtures[0]->StartChannel = -2;
    auto led = std::make_unique<TDevice>();
    led->DeviceName = "Led";
    led->StartChannel = 101;
    led->ChannelCount = 5;
    led->SetChannelAvailable(CHANNEL_DIMMER, true);
    led->ChannelType[CHANNEL_DIMMER] = 1;
    led->SetChannelAvailable(CHANNEL_CYANRED, true);  // stands for the three mixing channels
    led->ChannelType[CHANNEL_CYANRED] = 2;
    led->ChannelType[CHANNEL_MAGENTAGREEN] = 3;
    led->ChannelType[CHANNEL_YELLOWBLUE] = 4;
    led->DimmerChannels.Add(4);  // fixture channel 5 (0-based list) is an extra dimmer
    led->FUseVirtualDimmer = true;
    fixtures.push_back(std::move(led));
  }
  TEngineStateScope state;
  std::vector<std::unique_ptr<TDevice>> fixtures;
  TDeviceEngineView view{[this] { return int(fixtures.size()); }, [this](int i) { return fixtures[size_t(i)].get(); },
                         [](int i) { return i == 1; }};
};

TEST_F(DeviceEngineViewTest, RoleChannelsAndSetters) {
  EXPECT_EQ(view.DeviceCount(), 2);
  EXPECT_EQ(view.ChannelOfType(1, CHANNEL_DIMMER), 101);
  EXPECT_EQ(view.ChannelOfType(1, CHANNEL_YELLOWBLUE), 104);
  EXPECT_EQ(view.ChannelOfType(1, CHANNEL_WHITE), 0);
  EXPECT_EQ(view.ChannelOfType(1, 99), 0);
  EXPECT_TRUE(view.IsSelected(1));
  EXPECT_TRUE(view.IsForSuperColor(0));
  view.SetRGB(1, POMaster, 10, 20, 300);
  EXPECT_EQ(POMaster.channels[102], 10);
  EXPECT_EQ(POMaster.channels[104], 255);
  view.SetDimmersValue(1, POMaster, 128);
  EXPECT_EQ(POMaster.channels[105], 128);
}

// The LED fixture's dimmer at 20 % and its three mixing channels at 255, 100 and 0.
struct TDimmedColourScene : IOutputSource {
  void Render(TSourceContext &ctx) override {
    ctx.master->channels[101] = 51;
    ctx.master->channels[102] = 255;
    ctx.master->channels[103] = 100;
    ctx.master->channels[104] = 0;
  }
};

TEST_F(DeviceEngineViewTest, VirtualDimmerThroughThePipeline) {
  std::atomic<bool> can{true};
  TOutputPipeline pipeline(can, nullptr, &view);
  TDimmedColourScene scene;
  pipeline.SetSource(osEditDMX, &scene);
  pipeline.ProcessDMX();
  EXPECT_EQ(POMasterOutput.channels[102], 51);
  EXPECT_EQ(POMasterOutput.channels[103], 20);
}

// The one-look answer the tick uses agrees with the two flags, and follows a fixture whose flags
// change between cycles (the view keeps nothing of its own).
TEST_F(DeviceEngineViewTest, ColourMixingFollowsTheFlagsBetweenCycles) {
  std::atomic<bool> can{true};
  TOutputPipeline pipeline(can, nullptr, &view);
  TDimmedColourScene scene;
  pipeline.SetSource(osEditDMX, &scene);
  struct TCase {
    bool virtualDimmer, cmy;
    uint8_t mixing;
    int32_t red, green, blue;  // channels 102..104 on the wire
  };
  const TCase cases[] = {
      {false, false, 0, 255, 100, 0},
      {true, false, IEngineDevices::mixVirtualDimmer, 51, 20, 0},
      {false, true, IEngineDevices::mixCMY, 0, 155, 255},
      {true, true, IEngineDevices::mixVirtualDimmer | IEngineDevices::mixCMY, 204, 235, 255},
      {false, false, 0, 255, 100, 0},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(testing::Message() << "virtual " << c.virtualDimmer << " cmy " << c.cmy);
    fixtures[1]->FUseVirtualDimmer = c.virtualDimmer;
    fixtures[1]->FUseColorAsCMY = c.cmy;
    EXPECT_EQ(view.ColourMixing(1), c.mixing);
    EXPECT_EQ(view.ColourMixing(1), view.IEngineDevices::ColourMixing(1));
    pipeline.ProcessDMX();
    EXPECT_EQ(POMasterOutput.channels[102], c.red);
    EXPECT_EQ(POMasterOutput.channels[103], c.green);
    EXPECT_EQ(POMasterOutput.channels[104], c.blue);
  }
}

}  // namespace
