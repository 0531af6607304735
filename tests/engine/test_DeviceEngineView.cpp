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

TEST_F(DeviceEngineViewTest, VirtualDimmerThroughThePipeline) {
  std::atomic<bool> can{true};
  TOutputPipeline pipeline(can, nullptr, &view);
  struct TScene : IOutputSource {
    void Render(TSourceContext &ctx) override {
      ctx.master->channels[101] = 51;   // dimmer at 20 %
      ctx.master->channels[102] = 255;
      ctx.master->channels[103] = 100;
    }
  } scene;
  pipeline.SetSource(osEditDMX, &scene);
  pipeline.ProcessDMX();
  EXPECT_EQ(POMasterOutput.channels[102], 51);
  EXPECT_EQ(POMasterOutput.channels[103], 20);
}

}  // namespace
