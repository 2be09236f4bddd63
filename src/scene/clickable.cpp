/*
 * Turns a table entry into a reacting part of the scene and decides when its animation may run.
 * Read looks up the sets and, for an "animation" action, the sequencer that RestartIfReady later
 * restarts. There are two separate checks: PassesGate asks the enabling set's animation, IsReady
 * the part's own. RestartIfReady makes just the second, so a caller that honours the gate has to
 * ask PassesGate as well.
 */
#include "scene/clickable.h"

#include "fw/script.h"
#include "shell/fatal.h"
#include "shell/sequencer.h"
#include "shell/table_readers.h"
#include "toolkit/keyed_animation.h"
#include "toolkit/visual_item_manager.h"
#include "toolkit/visual_item_set.h"

namespace morvanto {
namespace {

// Used when an entry names no enabling set. The lookup is optional, so if the scene has no set of
// this name the result is null and the gate stays open.
constexpr const char* kUndefinedReference = "__undefined";

// The sequencer of the set's animation that "action_to_do_params" names.
boost::shared_ptr<Sequencer> AnimationSequencer(VisualItemSet& set, const std::string& which) {
  auto of = [](const boost::shared_ptr<KeyedAnimation>& a) {
    return a ? a->GetSequencer() : boost::shared_ptr<Sequencer>();
  };
  // Takes the front animation of a list. An empty list gives an empty sequencer, which Read turns
  // into a fatal error.
  auto first = [&](const std::vector<boost::shared_ptr<KeyedAnimation>>& list) {
    return list.empty() ? boost::shared_ptr<Sequencer>() : of(list.front());
  };
  if (which == "animation") return set.GetAnimationSequencer();
  if (which == "animation_extended") return of(set.GetExtendedAnimation());
  if (which == "transparency") return first(set.GetTransparencyAnimations());
  if (which == "scale") return first(set.GetScaleAnimations());
  if (which == "position") return first(set.GetPositionAnimations());
  if (which == "rotation") return first(set.GetRotationAnimations());
  if (which == "tint") return of(set.GetTintAnimation());
  return boost::shared_ptr<Sequencer>();
}

}  // namespace

std::unique_ptr<Clickable> Clickable::Read(const TLuaTable* entry, VisualItemManager& scene,
                                           Action* action) {
  const std::string name =
      ReadRequiredString(entry, "name", "Name of the clickable item malformed or missing");
  const std::string todo =
      ReadRequiredString(entry, "action_to_do", "Action of the clickable item malformed or missing");
  const std::string params = entry->GetString("action_to_do_params", "animation");
  const std::string type = ReadRequiredString(
      entry, "action_type", "Action type of the clickable item malformed or missing");

  std::unique_ptr<Clickable> clickable(new Clickable());
  clickable->set = scene.GetSet(name);
  clickable->sound = entry->GetString("sound", "");
  clickable->starsToAdd = TruncToInt(entry->GetNumber("stars_to_add", 0));
  clickable->particle = entry->GetString("particle", "");
  clickable->interruptible = entry->GetString("interuptable", "false") == "true";
  clickable->warning = entry->GetString("warning_particles", "false") == "true";
  const std::string enabling = entry->GetString("enabling_reference", kUndefinedReference);
  clickable->enablingSet = scene.GetSet(enabling, true);
  clickable->animStart = float(entry->GetNumber("animstart", 0.0));
  clickable->animEnd = float(entry->GetNumber("animend", 1.0));
  if (todo == "animation") {
    clickable->sequencer = AnimationSequencer(*clickable->set, params);
    FatalIf(!clickable->sequencer, "not enough parameters for the animation supplied");
  }
  // An unknown type is not an error here: it is reported as kOther, and the caller may pass null
  // if it does not care.
  if (action != nullptr)
    *action = type == "click" ? kClick : type == "mouseover" ? kMouseOver : kOther;
  return clickable;
}

bool Clickable::PassesGate() const {
  if (enablingSet == nullptr) return true;
  const boost::shared_ptr<Sequencer> gate = enablingSet->GetAnySequencer();
  if (!gate) return true;
  if (gate->IsRunning()) {
    // Both ends count: with a range of 0.25 to 0.5, a progress of 0.5 passes and 0.6 is held back.
    const float p = gate->GetProgress();
    return p >= animStart && p <= animEnd;
  }
  // A one-shot that has ended counts as finished, not as held back.
  return gate->IsFinished() || !gate->IsPaused();
}

bool Clickable::IsReady() const {
  // Without a sequencer the answer is false, which also keeps RestartIfReady from using a null
  // pointer.
  return sequencer && (sequencer->IsPaused() || sequencer->GetProgress() >= 1.0f || interruptible);
}

void Clickable::RestartIfReady() {
  if (IsReady()) sequencer->Restart();
}

}  // namespace morvanto
