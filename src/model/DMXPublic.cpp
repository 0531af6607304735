#include "model/DMXPublic.h"

std::atomic<int32_t> CLOCK_TIME{40};
std::atomic<int32_t> ChannelCount{0};
std::atomic<int32_t> ChannelCountExt{0};
