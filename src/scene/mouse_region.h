// Mouse regions: a scene set turned from a picture into a shape. Making a region takes
// its set out of the scene's drawing and clicking (disabled, every item unselectable) and
// keeps the set's name and its current image. The scene makes one for every entry of its
// optional "region_items" table, and the find-type gameplay modes one for the first
// silhouette set of each of their items; what a region does for the scene is that its set
// stays hidden until something else (an item's state) shows it again.
#pragma once

#include <string>
#include <vector>

class TLuaTable;

namespace morvanto {

class Image;
class VisualItemManager;
class VisualItemSet;

class MouseRegion {
 public:
  // Disables the set, makes every item of it unselectable, then copies its name and
  // takes its current image (null when it has none).
  explicit MouseRegion(VisualItemSet& set);
  MouseRegion(const MouseRegion&) = delete;
  MouseRegion& operator=(const MouseRegion&) = delete;
  virtual ~MouseRegion() = default;

  const std::string& GetName() const { return mName; }
  Image* GetImage() const { return mImage; }

 private:
  std::string mName;
  Image* mImage;  // not owned
};

// The regions of one owner, in the order they were made; it owns and deletes them.
class MouseRegionList : public std::vector<MouseRegion*> {
 public:
  MouseRegionList() = default;
  MouseRegionList(const MouseRegionList&) = delete;
  MouseRegionList& operator=(const MouseRegionList&) = delete;
  virtual ~MouseRegionList();

  // A new region of the set, appended; a null set makes none and answers null.
  MouseRegion* Add(VisualItemSet* set);
};

// The scene's "region_items" reader: for every entry 1..n, a region of the scene set named
// by its "item_set". A null table (the style has none) makes no region. An entry that is
// not a table stops the program ("Malformed list-item table entry"), and so does one
// whose "item_set" is missing or names no set of the scene manager ("Region item set '%s'
// not found"): a region is never made of a missing set.
void LoadRegionItems(const TLuaTable* table, const VisualItemManager& sceneManager,
                     MouseRegionList& regions);

}  // namespace morvanto
