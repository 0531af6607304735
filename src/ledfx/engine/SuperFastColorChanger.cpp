/*
 * Works out three colours that move on with each call of the changer's Calculate: a slow drift, a
 * random jump, and a single colour that is fixed or runs through timed steps with fades. Times are
 * therefore counted in calls, not milliseconds. Step edits take the steps from editable() and hand
 * them to publish(), while a reader works on one steps() result throughout. Setting a colour
 * directly also clears the steps, because a running list would overwrite it at the next Calculate.
 */
#include "ledfx/engine/SuperFastColorChanger.h"

#include "platform/CommaText.h"
#include "platform/Random.h"
#include "platform/Rtl.h"

#include <algorithm>

TSuperFastColorComplexItemList::TSuperFastColorComplexItemList() : FSteps(std::make_shared<const TSteps>()) {}

TSuperFastColorComplexItem TSuperFastColorComplexItemList::Item(int32_t index) const {
  const auto s = steps();
  // Checked against the same steps the item is read from, so an edit in between cannot make the
  // index invalid; out of range gives a default item.
  if (index < 0 || index >= static_cast<int32_t>(s->Items.size()))
    return {};
  return s->Items[static_cast<size_t>(index)];
}

void TSuperFastColorComplexItemList::AddColor(uint8_t r, uint8_t g, uint8_t b, int32_t time) {
  auto s = editable();
  s->Items.push_back({Color32(r, g, b), time});
  publish(std::move(s));
}

void TSuperFastColorComplexItemList::DeleteColor(int32_t index) {
  if (index < 0 || index >= Count())
    return;
  auto s = editable();
  s->Items.erase(s->Items.begin() + index);
  publish(std::move(s));
}

void TSuperFastColorComplexItemList::UpdateColor(int32_t index, uint8_t r, uint8_t g, uint8_t b) {
  if (index < 0 || index >= Count())
    return;
  auto s = editable();
  s->Items[static_cast<size_t>(index)].FColor = Color32(r, g, b);
  publish(std::move(s));
}

void TSuperFastColorComplexItemList::UpdateTime(int32_t index, int32_t time) {
  if (index < 0 || index >= Count())
    return;
  auto s = editable();
  s->Items[static_cast<size_t>(index)].FTime = time;
  publish(std::move(s));
}

void TSuperFastColorComplexItemList::SetFadeTime(int32_t value) {
  auto s = editable();
  s->FadeTime = value;
  publish(std::move(s));
}

void TSuperFastColorComplexItemList::Clear() {
  if (steps()->Items.empty())
    return;
  auto s = std::make_shared<TSteps>();
  // The fade time outlives the items. FSingleColor is left alone too, so the last colour shown
  // stays.
  s->FadeTime = FadeTime();
  publish(std::move(s));
}

void TSuperFastColorComplexItemList::Calculate() {
  const auto s = steps();
  const auto &items = s->Items;
  const int32_t count = static_cast<int32_t>(items.size());
  // A lone step has no next one to fade to, so with fewer than two FSingleColor stays as it was
  // set.
  if (count < 2)
    return;
  int32_t current = FExecuteCurrentItem.load(std::memory_order_relaxed);
  int32_t spent = FExecuteCurrentItemCount.load(std::memory_order_relaxed);
  // The position is kept across edits: at step 4 of a list cut down to 3 steps it would point past
  // the end, so the run starts over.
  if (current < 0 || current >= count) {
    current = 0;
    spent = 0;
  }
  const TSuperFastColorComplexItem &cur = items[static_cast<size_t>(current)];
  const TSuperFastColorComplexItem &next = items[static_cast<size_t>((current + 1) % count)];
  // A step lasts at least one call and a fade of no length is a hard cut: a stored time of 0
  // would otherwise never end its step and a fade of 0 would then be divided by.
  const int32_t time = std::max(cur.FTime, 1);
  const int32_t fade = std::max(s->FadeTime, 0);
  // With time 40 and fade 10 the plain colour shows while spent is 0 to 30, then e runs from 1 to
  // 9 over the last nine calls. A fade longer than its step starts part of the way in: time 10 and
  // fade 40 begin at e = 30.
  const int64_t d = int64_t(time) - fade - spent;
  if (d < 0 && fade > 0) {
    const int64_t e = -d;
    const auto channel = [&](int shift) {
      const int32_t c = int32_t((cur.FColor >> shift) & 0xFF);
      const int32_t n = int32_t((next.FColor >> shift) & 0xFF);
      // The division comes first and drops the remainder: 0 to 255 over 10 moves 25 a call and
      // reaches 225 at e = 9, and the next step brings 255. A step shortened while it runs can
      // push e past the fade, which the clamp catches.
      return uint8_t(std::clamp<int64_t>(c + e * ((n - c) / fade), 0, 255));
    };
    FSingleColor.store(Color32(channel(16), channel(8), channel(0)), std::memory_order_relaxed);
  } else {
    FSingleColor.store(cur.FColor, std::memory_order_relaxed);
  }
  ++spent;
  // Not a test for equality, since an edit may have set the time below what is already spent.
  if (spent >= time) {
    current = (current + 1) % count;
    spent = 0;
  }
  FExecuteCurrentItem.store(current, std::memory_order_relaxed);
  FExecuteCurrentItemCount.store(spent, std::memory_order_relaxed);
}

QString TSuperFastColorComplexItemList::GetAsString() const {
  const auto s = steps();
  if (s->Items.empty())
    return QString::number(SingleColor());
  // The fade time comes first, then a colour and a time for each step, so two steps give five
  // numbers. A fixed colour is one number alone, which is how SetAsString tells them apart.
  QString text = QString::number(s->FadeTime);
  for (const auto &item : s->Items)
    text += u',' + QString::number(item.FColor) + u',' + QString::number(item.FTime);
  return text;
}

void TSuperFastColorComplexItemList::SetAsString(const QString &text) {
  auto s = std::make_shared<TSteps>();
  s->FadeTime = FadeTime();
  TColor32 single = clBlack32;
  const QStringList items = CommaTextToList(text);
  int64_t v = 0;
  // Text with no items or just two fits neither form and leaves black with no steps, as does a
  // single item that is not a number.
  if (items.size() == 1) {
    if (TryStrToInt64(text, v))
      single = static_cast<TColor32>(v);
  } else if (items.size() > 2) {
    s->FadeTime = StrToIntDef(items[0], 0);
    for (qsizetype i = 1; i < items.size(); i += 2) {
      TSuperFastColorComplexItem step;
      step.FColor = TryStrToInt64(items[i], v) ? static_cast<TColor32>(v) : 0;
      // A last colour without a time keeps the item's default; a time that cannot be read becomes
      // 40.
      if (i + 1 < items.size())
        step.FTime = StrToIntDef(items[i + 1], 40);
      s->Items.push_back(step);
    }
    // The first step's colour shows until Calculate runs. A list of one step is the same as a
    // fixed colour, so its step is dropped.
    single = s->Items.front().FColor;
    if (s->Items.size() == 1)
      s->Items.clear();
  }
  publish(std::move(s));
  FSingleColor.store(single, std::memory_order_relaxed);
}

TSuperFastColorChanger::TSuperFastColorChanger() {
  const TColor32 slow = GetRandomSolidColor();
  FSlowR = RedComponent(slow);
  FSlowG = GreenComponent(slow);
  FSlowB = BlueComponent(slow);
  SetRGB(0, 0, 0);
  // Fills the shown slow and fast colours before anything reads them.
  Calculate();
}

// Each channel is fully on or off and black is drawn again, which leaves seven possible colours.
TColor32 TSuperFastColorChanger::GetRandomSolidColor() {
  TRandomGenerator &random = GlobalRandom();
  for (;;) {
    const uint8_t r = random.RandomFloat() >= 0.5 ? 255 : 0;
    const uint8_t g = random.RandomFloat() >= 0.5 ? 255 : 0;
    const uint8_t b = random.RandomFloat() >= 0.5 ? 255 : 0;
    if (r || g || b)
      return Color32(r, g, b);
  }
}

void TSuperFastColorChanger::Calculate() {
  if (FSlowChange) {
    const TColor32 target = GetRandomSolidColor();
    FSlowNR = RedComponent(target);
    FSlowNG = GreenComponent(target);
    FSlowNB = BlueComponent(target);
    FSlowChange = false;
  } else {
    const auto toward = [](uint8_t &c, uint8_t target) {
      if (c > target)
        --c;
      else if (c < target)
        ++c;
    };
    toward(FSlowR, FSlowNR);
    toward(FSlowG, FSlowNG);
    toward(FSlowB, FSlowNB);
    // Targets hold only 0 or 255, so a channel that differs between two of them needs 255 calls,
    // and those that differ arrive together. Drawing the same colour again ends after one call.
    FSlowChange = FSlowR == FSlowNR && FSlowG == FSlowNG && FSlowB == FSlowNB;
  }
  // The count restarts at 0 and must pass 20, so the colour is drawn anew at every 21st call.
  if (++FFastCount > 20) {
    FFastColor = GetRandomSolidColor();
    FFastCount = 0;
  }
  FSlowShown.store(Color32(FSlowR, FSlowG, FSlowB), std::memory_order_relaxed);
  FFastShown.store(FFastColor, std::memory_order_relaxed);
  FCList.Calculate();
}

namespace {
// Set for the rest of the thread's life once marked; it lets SetColor through while the colour is
// held.
thread_local bool tRenderThread = false;
}  // namespace

void TSuperFastColorChanger::MarkRenderThread() { tRenderThread = true; }

bool TSuperFastColorChanger::IsRenderThread() { return tRenderThread; }

void TSuperFastColorChanger::SetColor(TColor32 color) {
  if (FHeld.load(std::memory_order_relaxed) && !tRenderThread) {
    // Bit 32 says that a colour is waiting, so that even colour value 0 differs from the 0 that
    // means none. A later colour replaces an earlier one.
    FHeldColor.store(uint64_t(1) << 32 | color, std::memory_order_relaxed);
    return;
  }
  FCList.Clear();
  FCList.SetSingleColor(color);
}

void TSuperFastColorChanger::Release() {
  // The hold ends before the waiting colour is applied, or SetColor would put it back to wait on
  // an unmarked thread.
  FHeld.store(false, std::memory_order_relaxed);
  if (const uint64_t held = FHeldColor.exchange(0, std::memory_order_relaxed))
    SetColor(static_cast<TColor32>(held));
}

void TSuperFastColorChanger::SetRGB(uint8_t r, uint8_t g, uint8_t b) { SetColor(Color32(r, g, b)); }

void TSuperFastColorChanger::setChannel(int shift, int32_t value) {
  FCList.Clear();
  const TColor32 before = FCList.SingleColor();
  const TColor32 mask = TColor32(0xFF) << shift;
  // Changes one channel of the colour last shown and forces full alpha: 0x80 at shift 8 turns
  // 0xFF102030 into 0xFF108030.
  FCList.SetSingleColor(0xFF000000u | (before & ~mask & 0x00FFFFFFu) | ((TColor32(value) & 0xFF) << shift));
}

void TSuperFastColorChanger::SetChannel(int channel, int32_t value) {
  switch (channel) {
  case 0: SetR(value); break;
  case 1: SetG(value); break;
  case 2: SetB(value); break;
  default: break;
  }
}

void TSuperFastColorChanger::SetR(int32_t value) {
  // The value is kept whole here, while the colour takes its low eight bits: 300 is stored as 300
  // but shows as 44.
  FR.store(value, std::memory_order_relaxed);
  setChannel(16, value);
}

void TSuperFastColorChanger::SetG(int32_t value) {
  FG.store(value, std::memory_order_relaxed);
  setChannel(8, value);
}

void TSuperFastColorChanger::SetB(int32_t value) {
  FB.store(value, std::memory_order_relaxed);
  setChannel(0, value);
}

TColor32 TSuperFastColorChanger::GetScale(TColor32 color) {
  // One draw serves all three channels, so their proportions hold apart from rounding down: k = 50
  // turns 255 into 127.
  const int32_t k = Random(100);
  const auto scale = [k](uint8_t c) { return uint8_t(int32_t(c) * k / 100); };
  return Color32(scale(RedComponent(color)), scale(GreenComponent(color)), scale(BlueComponent(color)));
}

// Level 255 keeps the colour and 0 gives black; in between it rounds down, so 200 at level 128
// becomes 100.
TColor32 TSuperFastColorChanger::FadeOutColor(TColor32 color, uint8_t level) {
  const auto scale = [level](uint8_t c) { return uint8_t(int32_t(c) * level / 255); };
  return Color32(scale(RedComponent(color)), scale(GreenComponent(color)), scale(BlueComponent(color)));
}
