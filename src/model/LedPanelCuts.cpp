/*
 * Keeps a per-thread chain of recorders, each putting its predecessor back when destroyed, so they
 * must end in reverse order.
 */
#include "model/LedPanelCuts.h"

namespace {
thread_local TLedPanelCutRecorder *currentRecorder = nullptr;
} // namespace

TLedPanelCutRecorder::TLedPanelCutRecorder() : FOuter(currentRecorder) { currentRecorder = this; }

TLedPanelCutRecorder::~TLedPanelCutRecorder() { currentRecorder = FOuter; }

TLedPanelCutRecorder *TLedPanelCutRecorder::Current() { return currentRecorder; }
