/*
 * Defines the one shared array; it starts empty, so readers must accept size zero.
 */
#include "ledfx/engine/SuperFastFrameInfo.h"

std::vector<TSuperFastFrameInfo> SuperFastFrameInfoArray;
