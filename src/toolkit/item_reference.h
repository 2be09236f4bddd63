// A reference entry of an item table as read: it places copies of the items of the
// shared global-items library whose names end in "_" + reference (see docs/content.md,
// "Item tables").
#pragma once

#include <string>

namespace morvanto {

struct ItemReference {
  std::string name;       // the set name the copies take
  std::string reference;  // the library name it matches
  int x = 0, y = 0;       // where the copies' images go
  std::string mask;       // alpha file (in the referring table's folder) for masked copies
};

}  // namespace morvanto
