// The per-scene running indices. The gameplay objects and collection lists of a scene
// find their areas of the screen record by the order in which they were created: each
// takes the next index of its kind from a process-wide counter. The counters start at 0
// and the scene's destructor sets them back to 0, so a scene that creates its objects in
// the same order on every load finds its state where it left it.
#pragma once

#include <cstdint>

namespace morvanto {

enum class SceneIndex {
  kCollectionList,  // collection lists (the record keeps 7)
  kItemVector,      // item vectors (the record keeps 16)
  kFindGameplay,    // find-gameplay objects (the record keeps 10)
  kCount
};

// The counter's next index, then counts it.
uint32_t TakeSceneIndex(SceneIndex kind);
// The index the next object of that kind would take.
uint32_t PeekSceneIndex(SceneIndex kind);
void ResetSceneIndex(SceneIndex kind);
void ResetSceneIndices();

}  // namespace morvanto
