/*
 * Scrolls item sets sideways by elapsed clock time. Update turns the time since the last reading
 * into a change of each layer's position, counted in widths, and wraps or re-enters layers that
 * have gone too far. Draw changes no position: it converts widths to pixels and places the current
 * item there, so Update should come first in a frame.
 */
#include "toolkit/parallax.h"

#include <cmath>

#include "fw/platform.h"
#include "fw/time.h"
#include "shell/helpers.h"
#include "toolkit/image.h"
#include "toolkit/keyed_animation.h"
#include "shell/sequencer.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {

ParalaxLayerVector::ParalaxLayerVector(uint32_t durationA, uint32_t durationB, TWindow* owner)
    : mOwner(owner) {
  TClock* clock = Clock();
  mSequencerA = CreateBasicSequencer(durationA, 0, clock, /*oneShot=*/false, /*paused=*/false);
  mSequencerB = CreateBasicSequencer(durationB, 0, clock, /*oneShot=*/false, /*paused=*/false);
  if (clock != nullptr) {
    mLastTime = clock->GetTime();
    mHaveReading = true;
  }
}

// Looked up at each use instead of being stored, so an owner that enters a modal window after
// construction gets its clock from then on.
TClock* ParalaxLayerVector::Clock() const { return GetParentModalClock(mOwner); }

size_t ParalaxLayerVector::AddLayer(const std::string& setName, float speed, bool wrap,
                                    float factor, const std::string& widthSource,
                                    VisualItemManager* manager) {
  VisualItemSet* set = manager->GetSet(setName);
  set->SetVisibilityLayers(ParalaxLayer::kVisibilityLayer);
  unsigned width = 0;
  if (!widthSource.empty()) {
    // A source without an item or image gives no width of its own: the layer then
    // measures by the image it draws.
    const VisualItem* item = manager->GetSet(widthSource)->GetItem(0);
    if (item != nullptr && item->GetImage() != nullptr)
      width = unsigned(std::trunc(item->GetImage()->GetSize().x));
  }
  // Adding a layer may move the vector's elements, so pointers and references to earlier layers
  // become invalid; the returned index stays good. A width of 0, also the result for a source
  // image under one pixel wide, makes Draw use the drawn image's width.
  push_back(ParalaxLayer(set, speed, wrap, factor, width));
  return size() - 1;
}

void ParalaxLayerVector::Update() {
  mSequencerA->Update();
  TClock* clock = Clock();
  uint32_t dt = 0;
  if (clock != nullptr) {
    const uint32_t now = clock->GetTime();
    // The unsigned difference survives the clock's wrap: from 4294967290 to 10 it gives 16 ms.
    if (mHaveReading) dt = now - mLastTime;  // modulo 2^32
    mLastTime = now;
    mHaveReading = true;
  }
  for (ParalaxLayer& layer : *this) {
    // With speed 0.5 and 20 ms the step is 0.01 widths; a factor of 2 makes the position move by
    // 0.02.
    const float step = float(double(layer.speed) * (double(dt) / 1000.0));
    layer.position += layer.factor * step;
    if (layer.wrap) {
      // The remainder keeps the position's sign: Draw fills the other side.
      layer.position = std::fmod(layer.position, 1.0f);
    } else if (std::fabs(layer.speed) < kStillSpeed) {
      // Held still.
    } else if (layer.position > kDriftLimit || layer.position < -kDriftLimit) {
      TPlatform* platform = TPlatform::GetInstance();
      const uint32_t bits = platform != nullptr ? platform->Rand() : 0;
      const float r = float(double(bits) / 4294967296.0);
      // A layer at 3.01 with r = 0.5 comes back at -1.7, one at -3.01 at 1.7. The distance lies
      // between 1.2 and 2.2, inside the drift limit, so the jump does not set off another on the
      // next update. Without a platform r is 0 and the distance is 1.2.
      layer.position = layer.position > kDriftLimit ? -kReentry - r : kReentry + r;
    }
  }
}

void ParalaxLayerVector::Draw() {
  for (const ParalaxLayer& layer : *this) {
    if (layer.set == nullptr || !layer.set->IsEnabled()) continue;
    VisualItem* item = layer.set->GetCurrentItem();
    if (item == nullptr || item->GetImage() == nullptr) continue;
    const float imageWidth = item->GetImage()->GetSize().x;
    const float w = layer.width != 0 ? float(layer.width) : imageWidth;
    const float x = layer.position * w;
    if (layer.wrap) {
      // For an 800-pixel image and width, position 0.25 puts this copy at 200 and the other at
      // -600; position -0.25 gives -200 and 600. The second offset uses the image's own width, not
      // the layer's, so the copies touch even when a width source set another scale.
      item->SetPositionRelative(TVec2(x, 0.0f));
      item->Draw(ParalaxLayer::kVisibilityLayer, true, 0);
      // The copy beside it covers the part the first one left open.
      item->SetPositionRelative(TVec2(x < 0.0f ? x + imageWidth : x - imageWidth, 0.0f));
      item->Draw(ParalaxLayer::kVisibilityLayer, true, 0);
    } else {
      // The set's position animation, if it has one, supplies the base offset and the drift is
      // added to x alone; without one the item drifts along offset zero.
      const VisualItemSet::AnimationPtr path = layer.set->GetPositionAnimation();
      const TVec3 v = path ? path->GetValue() : TVec3(0.0f, 0.0f, 0.0f);
      item->SetPositionRelative(TVec2(v.x + x, v.y));
      item->Draw(ParalaxLayer::kVisibilityLayer, true, 0);
    }
  }
}

}  // namespace morvanto
