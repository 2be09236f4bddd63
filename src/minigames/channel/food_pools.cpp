/*
 * Makes a fixed stock of clones for each kind of food and lends them out, so no set is created
 * during play. Create fills one queue per template; Take lends the front clone and GiveBack
 * returns it to the back, while TakeOut removes one particular clone for a saved game. A clone's
 * name leads back to its queue, so names must not change after Create.
 */
#include "minigames/channel/food_pools.h"

#include <algorithm>

#include "minigames/channel/channel_config.h"
#include "shell/fatal.h"
#include "toolkit/visual_item.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {

const TRect ChannelFoodPools::kClip(237, 138, 792, 576);

void ChannelFoodPools::Create(VisualItemManager& items) {
  for (unsigned kind = 1; kind <= kChannelFoodKinds; ++kind) {
    VisualItemSet* foodTemplate = items.GetSet(ChannelSetName(kChannelFoodFormat, kind));
    foodTemplate->SetEnabled(false);
    VisualItem* first = foodTemplate->GetItem(0);
    FatalIf(first == nullptr, "Food set '%s' has no first item", foodTemplate->GetName().c_str());
    std::deque<VisualItemSet*>& pool = mPools[foodTemplate->GetName()];
    pool.clear();
    VisualItem* after = first;
    for (unsigned i = 0; i < kClonesPerKind; ++i) {
      // The part before the plus sign is the template's name, which TemplateName cuts out again to
      // find the pool.
      const std::string name = foodTemplate->GetName() + "+" + std::to_string(i);
      VisualItem* copy = new VisualItem(*first);
      copy->SetName(name);
      copy->SetIndex(0);
      auto* clone = new VisualItemSet(name);
      items.AddSet(clone);
      // Each clone is drawn after the one before, all of them right after the template.
      items.InsertItemAfter(copy, after, true);
      after = copy;
      clone->SetEnabled(false);
      copy->SetClippingRectangle(kClip);
      pool.push_back(clone);
    }
  }
}

std::string ChannelFoodPools::TemplateName(const std::string& cloneName) {
  // A name like "food+3" gives "food"; one without a plus sign gives an empty string.
  const size_t plus = cloneName.find('+');
  return plus == std::string::npos ? std::string() : cloneName.substr(0, plus);
}

VisualItemSet* ChannelFoodPools::Take(const VisualItemSet* foodTemplate) {
  if (foodTemplate == nullptr) return nullptr;
  auto it = mPools.find(foodTemplate->GetName());
  if (it == mPools.end() || it->second.empty()) return nullptr;
  // Taken from the front and returned at the back, so the clone that has been free longest is used
  // next.
  VisualItemSet* clone = it->second.front();
  it->second.pop_front();
  return clone;
}

bool ChannelFoodPools::GiveBack(VisualItemSet* clone) {
  if (clone == nullptr) return false;
  auto it = mPools.find(TemplateName(clone->GetName()));
  if (it == mPools.end()) return false;
  std::deque<VisualItemSet*>& pool = it->second;
  // A clone queued twice could later be lent to two cans at once.
  if (std::find(pool.begin(), pool.end(), clone) != pool.end()) return false;
  pool.push_back(clone);
  return true;
}

bool ChannelFoodPools::TakeOut(VisualItemSet* clone) {
  if (clone == nullptr) return false;
  auto it = mPools.find(TemplateName(clone->GetName()));
  if (it == mPools.end()) return false;
  std::deque<VisualItemSet*>& pool = it->second;
  // False for a clone that is already out, which is how RestoreState notices two saved cans with
  // the same clone.
  auto at = std::find(pool.begin(), pool.end(), clone);
  if (at == pool.end()) return false;
  pool.erase(at);
  return true;
}

size_t ChannelFoodPools::GetFreeCount(const std::string& templateName) const {
  auto it = mPools.find(templateName);
  // An unknown template counts as 0, the same as a pool with every clone lent out.
  return it == mPools.end() ? 0 : it->second.size();
}

}  // namespace morvanto
