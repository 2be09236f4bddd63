// Named groups of interchangeable sounds: playing a group plays one of its sounds, drawn
// at random, so content can vary a sound (several takes of one click) without any code
// naming a file. The sound manager owns the global database; screens own their own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "fw/script.h"
#include "fw/types.h"
#include "shell/extended_sound.h"

namespace morvanto {

class SoundDatabase {
 public:
  using Group = std::vector<boost::shared_ptr<ExtendedSound>>;

  // Every pair of the table is one group: the key (as a string) names it, the value is an
  // array of file names (empty strings skipped). A null table adds nothing.
  void Load(const TLuaTable* table);
  // Adds one group. A name the database already holds stops the program with "Name '<name>'
  // used more than once for single sound database"; so does a file list that is not a
  // table, and (through ExtendedSound) a file that cannot be opened.
  void LoadGroup(const str& name, const TLuaTable* files);

  // One sound of the group, drawn with the sound manager's generator; empty when the group
  // is missing or empty.
  boost::shared_ptr<ExtendedSoundInstance> Play(const str& name, bool loop, float volume,
                                                int channel, uint32_t fadeInMs);
  // The group exists (also when it is empty). Names are case-sensitive.
  bool Contains(const str& name) const;
  // The group's sounds in file-list order, or null.
  const Group* GetGroup(const str& name) const;
  size_t GetGroupCount() const { return mGroups.size(); }

 private:
  std::map<str, Group> mGroups;
};

// Calls `member` with (key in its string form, value as a table) for every pair of the
// table, in the order of TLuaTable::GetNext; the value table lives only for the call. A
// value that is not a table reaches the member as null; a null table calls nothing.
template <class C>
void ForEachKeyedEntry(const TLuaTable* table, C* object,
                       void (C::*member)(const str&, const TLuaTable*)) {
  if (table == nullptr) return;
  TLuaObjectWrapper key, value;
  while (table->GetNext(key, value)) {
    std::unique_ptr<TLuaTable> entry(value.AsTable());
    (object->*member)(key.AsString(), entry.get());
  }
}

}  // namespace morvanto
