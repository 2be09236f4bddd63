// Sequencers: the time sources of everything that moves. A sequencer turns the
// milliseconds of a framework clock (or of another sequencer, or of a sound) into a
// progress from 0 to 1 that animations, effects and screens read once per frame after
// the owner has called Update. All times are unsigned 32-bit milliseconds; differences
// of clock readings are taken modulo 2^32.
#pragma once

#include <cstdint>

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include "fw/time.h"
#include "fw/types.h"
#include "shell/event.h"

class TLuaTable;

namespace morvanto {

class Sequencer : public boost::enable_shared_from_this<Sequencer> {
 public:
  Sequencer() = default;
  Sequencer(const Sequencer&) = delete;
  Sequencer& operator=(const Sequencer&) = delete;
  // Unsubscribes the finished event's listeners without deleting them.
  virtual ~Sequencer();

  virtual void SetSpeed(float speed) = 0;
  // Whether this sequencer keeps its own time: one that follows a master or a sound stops
  // the program when asked to pause, resume or change speed.
  virtual bool HasOwnTime() const { return true; }
  virtual void Pause() = 0;
  // Continues from now: time that passed while paused is not counted.
  virtual void Resume() = 0;
  virtual bool IsPaused() const = 0;
  // Jumps a one-shot sequencer to its end without raising the finished event.
  virtual void Finish() = 0;
  virtual void SetProgress(float progress) = 0;
  virtual void Restart() = 0;
  // Reads the time source and advances; the owner calls it once per frame.
  virtual void Update() = 0;
  virtual float GetProgress() const = 0;
  // Milliseconds within the current loop.
  virtual uint32_t GetTime() const = 0;
  virtual uint32_t GetLoopIndex() const = 0;
  virtual void SetLoopIndex(uint32_t index) = 0;
  virtual bool IsFinished() const = 0;

  bool IsRunning() const { return !IsPaused() && !IsFinished(); }

  // Raised with this sequencer when a one-shot run reaches its end during Update.
  Event<Sequencer*>& GetFinishedEvent() { return mFinished; }

 protected:
  // Raises the finished event. A listener may drop the last reference to this
  // sequencer; it stays alive until the event is over, but the caller must not touch
  // its members afterwards (return right away).
  void RaiseFinished();

  Event<Sequencer*> mFinished;
};

// A listener of sequencer events that forwards to its owner.
template <typename C, typename T>
class SequencerDelegate : public MemberDelegate<C, T> {
 public:
  using MemberDelegate<C, T>::MemberDelegate;
};

// A clock-driven timer: one-shot, or looping with a gap between the end of one loop and
// the start of the next (progress stays 1.0 during the gap).
class BasicSequencer : public Sequencer {
 public:
  // `lastTime` is the clock reading the sequencer counts from: a running sequencer made
  // with an earlier time already covers the time from then to now.
  BasicSequencer(uint32_t duration, uint32_t gap, TClock* clock, uint32_t lastTime,
                 bool oneShot, bool paused);

  void SetSpeed(float speed) override { mSpeed = speed; }
  void Pause() override { mPaused = true; }
  void Resume() override;
  bool IsPaused() const override { return mPaused; }
  void Finish() override;
  void SetProgress(float progress) override;
  void Restart() override;
  void Update() override;
  float GetProgress() const override;
  uint32_t GetTime() const override;
  uint32_t GetLoopIndex() const override { return mLoopIndex; }
  void SetLoopIndex(uint32_t index) override { mLoopIndex = index; }
  bool IsFinished() const override;

  uint32_t GetDuration() const { return mDuration; }
  uint32_t GetGap() const { return mGap; }
  bool IsOneShot() const { return mOneShot; }

 protected:
  uint32_t ClockNow() const;

  uint32_t mDuration;
  uint32_t mGap;
  bool mOneShot;
  bool mPaused;
  float mSpeed = 1.0f;
  TClock* mClock;
  // Kept wider than the clock so that a long frame at a high speed cannot wrap it; it
  // never exceeds duration + gap.
  uint64_t mPosition = 0;
  uint32_t mLoopIndex = 0;
  uint32_t mLastTime;
};

// The same timer, whose progress runs backwards on every odd loop.
class PingPongSequencer : public BasicSequencer {
 public:
  PingPongSequencer(uint32_t duration, uint32_t gap, TClock* clock, uint32_t lastTime,
                    bool oneShot);
  float GetProgress() const override;
};

// A progress mapped from a master sequencer: the window start..end of the master's
// progress, scaled by the multiplier, then wrapped (looping) or clamped to 0..1.
// Updating it updates the master; a master shared by several dependents advances once
// per frame because the later updates see no elapsed time.
class DependentSequencer : public Sequencer {
 public:
  DependentSequencer(const boost::shared_ptr<Sequencer>& master, float startProgress,
                     float endProgress, float multiplier, bool looping);

  // Time control belongs to the master: these stop the program.
  bool HasOwnTime() const override { return false; }
  void SetSpeed(float speed) override;
  void Pause() override;
  void Resume() override;
  bool IsPaused() const override { return false; }
  void Finish() override {}
  void SetProgress(float) override {}
  void Restart() override {}
  void Update() override;
  float GetProgress() const override { return mProgress; }
  uint32_t GetTime() const override;
  uint32_t GetLoopIndex() const override;
  void SetLoopIndex(uint32_t index) override;
  bool IsFinished() const override { return false; }

  const boost::shared_ptr<Sequencer>& GetMaster() const { return mMaster; }

 private:
  boost::shared_ptr<Sequencer> mMaster;
  float mStart;
  float mEnd;
  float mMultiplier;
  bool mLooping;
  float mProgress = 0.0f;
};

// What a sound sequencer needs of the sound it follows: the milliseconds since the sound
// last fired. An ambient sound provides it.
class TriggeredSound {
 public:
  virtual ~TriggeredSound() = default;
  virtual uint32_t GetTimeSinceTrigger() const = 0;
};

// Where a sound sequencer read from a table looks its sound up by name (the screen's
// ambient sounds); null when there is none of that name.
class TriggeredSoundSource {
 public:
  virtual ~TriggeredSoundSource() = default;
  virtual TriggeredSound* FindTriggeredSound(const str& name) = 0;
};

// A progress that follows the time since a sound last fired: 0 to 1 over the duration,
// then 1. The sound is not owned and must outlive the sequencer.
class SoundSequencer : public Sequencer {
 public:
  SoundSequencer(const TriggeredSound* sound, uint32_t duration);

  // The sound keeps the time: time control stops the program.
  bool HasOwnTime() const override { return false; }
  void SetSpeed(float speed) override;
  void Pause() override;
  void Resume() override;
  bool IsPaused() const override { return false; }
  void Finish() override {}
  void SetProgress(float) override {}
  void Restart() override {}
  void Update() override;
  float GetProgress() const override { return mProgress; }
  uint32_t GetTime() const override { return mTime; }
  uint32_t GetLoopIndex() const override;
  void SetLoopIndex(uint32_t index) override;
  bool IsFinished() const override { return false; }

 private:
  const TriggeredSound* mSound;
  uint32_t mDuration;
  float mProgress = 0.0f;
  uint32_t mTime = 0;
};

// Factories. Each sequencer has run Update once when it is returned.

// Counts from the clock's time now.
boost::shared_ptr<Sequencer> CreateBasicSequencer(uint32_t duration, uint32_t gap,
                                                  TClock* clock, bool oneShot, bool paused);
// Counts from `startTime`.
boost::shared_ptr<Sequencer> CreateBasicSequencerAt(uint32_t duration, uint32_t gap,
                                                    TClock* clock, uint32_t startTime,
                                                    bool oneShot, bool paused);
boost::shared_ptr<Sequencer> CreatePingPongSequencer(uint32_t duration, uint32_t gap,
                                                     TClock* clock, uint32_t startTime,
                                                     bool oneShot);

// Table factories; a bad value stops the program with a message naming it.
// Keys "animation_duration", "time_between_animations" (ms, not negative) and
// "one_shot"; the sequencer runs and counts from `startTime`.
boost::shared_ptr<Sequencer> CreateBasicSequencerFromTable(const TLuaTable* table,
                                                           TClock* clock,
                                                           uint32_t startTime);
// Keys "start_progress" (0..1), "end_progress" (start_progress..1), "multiplier"
// (-100000..100000) and "looping".
boost::shared_ptr<Sequencer> CreateDependentSequencer(
    const TLuaTable* table, const boost::shared_ptr<Sequencer>& master);
// Keys "ambient_sound" (required, a sound `sounds` knows) and "animation_duration".
boost::shared_ptr<Sequencer> CreateSoundSequencer(const TLuaTable* table,
                                                  TriggeredSoundSource* sounds);

}  // namespace morvanto
