// Effects: short-lived timed visuals (a pick-up flight, a fade to black, a particle burst)
// with an optional sound, run by an effect list. Each effect owns a paused one-shot
// sequencer of its duration; the list starts it, updates it every frame until it reports
// that it has ended, tells it so and then deletes it (unless it is kept alive), and can
// chain effects so that one starts others when it ends.
#pragma once

#include <cstdint>
#include <list>

#include <boost/shared_ptr.hpp>

#include "fw/time.h"
#include "fw/types.h"
#include "shell/sequencer.h"

namespace morvanto {

class EffectList;
class ExtendedSoundInstance;

class Effect {
 public:
  // A paused one-shot sequencer of `durationMs` on `clock`; `soundName` is a group of the
  // sound database played when the effect starts (empty: silent). A blocking effect is
  // counted by EffectList::Update while it runs.
  Effect(uint32_t durationMs, TClock* clock, bool blocking, const str& soundName);
  Effect(const Effect&) = delete;
  Effect& operator=(const Effect&) = delete;
  // Stops the effect's sound if it still plays. An effect destroyed while an effect list
  // still holds it (a kept-alive effect whose owner lets it go) leaves that list first,
  // so the list never touches it again.
  virtual ~Effect();

  // Called by the list when the effect has ended, before it is dropped.
  virtual void OnFinished() {}
  // Advances the effect; answers whether it still runs.
  virtual bool Update();
  // Restarts the effect's time and plays its sound (channel 988).
  virtual void Start();
  virtual void Draw() = 0;
  // Drawn for every effect of a list before any effect's Draw.
  virtual void PreDraw() {}
  // Ends the effect at its next update.
  virtual void Skip();
  // A kept-alive effect is never deleted by an effect list: its owner deletes it.
  virtual void SetKeepAlive(bool keepAlive) { mKeepAlive = keepAlive; }
  virtual bool IsKeptAlive() const { return mKeepAlive; }

  // The effect's own sequencer; restarting it restarts the effect's time.
  boost::shared_ptr<Sequencer> GetSequencer() const { return mSequencer; }
  bool IsBlocking() const { return mBlocking; }
  const str& GetSoundName() const { return mSoundName; }
  // The instance of the sound started by the last Start (empty when silent).
  const boost::shared_ptr<ExtendedSoundInstance>& GetSoundInstance() const {
    return mSoundInstance;
  }
  // The list that holds the effect (in its effects or in one of its pending chains), or
  // null.
  EffectList* GetList() const { return mList; }

  static constexpr int kSoundChannel = 988;

 protected:
  boost::shared_ptr<Sequencer> mSequencer;
  boost::shared_ptr<ExtendedSoundInstance> mSoundInstance;
  str mSoundName;
  bool mBlocking;
  bool mKeepAlive = false;

 private:
  friend class EffectList;
  EffectList* mList = nullptr;
};

}  // namespace morvanto
