// The channel game's food cans: five clones of each kind's template set, taken by the
// cans that are made and given back when they leave the network.
#pragma once

#include <deque>
#include <map>
#include <string>

#include "fw/types.h"

namespace morvanto {

class VisualItemManager;
class VisualItemSet;

class ChannelFoodPools {
 public:
  static constexpr unsigned kClonesPerKind = 5;
  // Where the cans are drawn: clones are clipped to it.
  static const TRect kClip;

  // For kind 1 to 3 the template "channel_pr_food<kind>" (required) is hidden and five
  // clones "<template>+0" to "+4" are made: a set of that name holding a copy of the
  // template's first item, drawn right after it, hidden, clipped, added to `items` (which
  // owns them) and to the kind's pool.
  void Create(VisualItemManager& items);

  // The clone at the front of the template's pool, taken out of it; null when every clone
  // of the kind is in use.
  VisualItemSet* Take(const VisualItemSet* foodTemplate);
  // Gives a clone back, at the end of the pool of the template named by the part of its
  // name before "+". False, and nothing changed, for a set that is no clone of a pool.
  bool GiveBack(VisualItemSet* clone);
  // Takes a particular clone out of its pool (a can rebuilt from a saved game). False
  // when it is in no pool (not a clone, or in use already).
  bool TakeOut(VisualItemSet* clone);
  // Clones of the template free now.
  size_t GetFreeCount(const std::string& templateName) const;

 private:
  // The template name of a clone's name, "" for a name without "+".
  static std::string TemplateName(const std::string& cloneName);

  std::map<std::string, std::deque<VisualItemSet*>> mPools;
};

}  // namespace morvanto
