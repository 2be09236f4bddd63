/*
 * Turns scene sets into hidden shapes: LoadRegionItems resolves each table entry to a set and
 * passes it to MouseRegionList::Add, whose new MouseRegion switches the set off.
 */
#include "scene/mouse_region.h"

#include <memory>

#include "fw/script.h"
#include "shell/fatal.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {

MouseRegion::MouseRegion(VisualItemSet& set) {
  set.SetEnabled(false);
  set.SetSelectable(false);
  mName = set.GetName();
  mImage = VisualItemSet::GetCurrentImage(&set);
}

MouseRegionList::~MouseRegionList() {
  // The vector base would free only the pointers, so the regions are deleted here.
  for (MouseRegion* region : *this) delete region;
  clear();
}

MouseRegion* MouseRegionList::Add(VisualItemSet* set) {
  if (!set) return nullptr;
  push_back(new MouseRegion(*set));
  return back();
}

void LoadRegionItems(const TLuaTable* table, const VisualItemManager& sceneManager,
                     MouseRegionList& regions) {
  if (!table) return;
  const int count = table->GetSize();
  for (int i = 1; i <= count; ++i) {
    std::unique_ptr<TLuaTable> entry(table->GetTable(i));
    FatalIf(!entry, "Malformed list-item table entry");
    // A missing name becomes an empty one, which skips the lookup and ends in the same fatal stop
    // as an unknown set.
    const std::string name = entry->GetString("item_set", "");
    VisualItemSet* set = name.empty() ? nullptr : sceneManager.GetSet(name, true);
    FatalIf(!set, "Region item set '%s' not found", name.c_str());
    regions.Add(set);
  }
}

}  // namespace morvanto
