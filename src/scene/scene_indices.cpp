/*
 * Hands out running numbers per kind from one shared array; after a reset the first take answers 0
 * and the next 1.
 */
#include "scene/scene_indices.h"

#include <cstddef>

namespace morvanto {
namespace {

uint32_t gCounters[static_cast<size_t>(SceneIndex::kCount)] = {};

}  // namespace

uint32_t TakeSceneIndex(SceneIndex kind) { return gCounters[static_cast<size_t>(kind)]++; }

uint32_t PeekSceneIndex(SceneIndex kind) { return gCounters[static_cast<size_t>(kind)]; }

void ResetSceneIndex(SceneIndex kind) { gCounters[static_cast<size_t>(kind)] = 0; }

void ResetSceneIndices() {
  for (uint32_t& c : gCounters) c = 0;
}

}  // namespace morvanto
