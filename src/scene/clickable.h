// A clickable part of a scene (an entry of the style's "clickable_parts"): a decoration
// that animates, sounds or sparkles when it is clicked ("click") or hovered ("mouseover").
// A click clickable may hand out stars, once per profile: the profile's taken-star bits
// remember it (bit i of the screen's mask for the screen's click clickable i).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

class TLuaTable;

namespace morvanto {

class Sequencer;
class VisualItemManager;
class VisualItemSet;

struct Clickable {
  enum Action { kClick, kMouseOver, kOther };

  // Reads one entry, looking its sets up in the scene manager. The name, the action and
  // the action type are required ("Name of the clickable item malformed or missing",
  // "Action of the clickable item malformed or missing", "Action type of the clickable
  // item malformed or missing"); the named set must exist ("Set with name '%s' not
  // found"); an "animation" action needs the named animation on the set ("not enough
  // parameters for the animation supplied"). `action` tells which list it belongs to (an
  // action type other than "click" and "mouseover" belongs to none).
  static std::unique_ptr<Clickable> Read(const TLuaTable* entry, VisualItemManager& scene,
                                         Action* action);

  // Whether the enabling set lets a click through: its animation (any of its animations)
  // running with its progress from anim start to anim end, or finished; a paused one
  // holds the click back. Without an enabling set, or one without animations, always.
  bool PassesGate() const;
  // Whether the animation may start again: it is paused, at its end, or interruptible.
  bool IsReady() const;
  // Restarts the animation when it is ready.
  void RestartIfReady();

  VisualItemSet* set = nullptr;  // not owned
  int32_t starsToAdd = 0;
  boost::shared_ptr<Sequencer> sequencer;  // empty unless the action is "animation"
  std::string sound;
  std::string particle;
  bool interruptible = false;
  // Still to be discovered: takes part in the warning sparkles until its first click.
  bool warning = false;
  VisualItemSet* enablingSet = nullptr;  // not owned
  float animStart = 0.0f;
  float animEnd = 1.0f;
};

using ClickableList = std::vector<std::unique_ptr<Clickable>>;

}  // namespace morvanto
