// Parallax layers: item sets that scroll horizontally with time, for skies and other
// backdrops. Each layer moves its set by a speed measured in widths of its image per
// second (times a factor). A wrapping layer is drawn twice, side by side, so that it
// scrolls seamlessly; any other layer drifts out of view and comes back from the other
// side at a random distance.
//
// Time is that of the owner window's modal window, so pausing the screen's clock holds
// the layers still. The layers' sets belong to an item manager and get the visibility
// layer 4: the vector draws them itself, and a manager draw without bit 4 leaves them
// out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

class TClock;
class TWindow;

namespace morvanto {

class Sequencer;
class VisualItemManager;
class VisualItemSet;

class ParalaxLayer {
 public:
  // The visibility-layer mask of parallax items.
  static constexpr int kVisibilityLayer = 4;

  ParalaxLayer(VisualItemSet* set, float speed, bool wrap, float factor, unsigned width)
      : set(set), speed(speed), wrap(wrap), factor(factor), width(width) {}
  virtual ~ParalaxLayer() = default;

  // Not owned: the item manager's.
  VisualItemSet* set;
  // Widths of the image per second, before the factor.
  float speed;
  bool wrap;
  // In widths; 0 at creation.
  float position = 0.0f;
  float factor;
  // Pixels one unit of position stands for; 0 takes the current image's width.
  unsigned width;
};

class ParalaxLayerVector : public std::vector<ParalaxLayer> {
 public:
  // Past this many widths a drifting layer comes back from the other side.
  static constexpr float kDriftLimit = 3.0f;
  // It comes back this far out, plus a random part of one width.
  static constexpr float kReentry = 1.2f;
  // A drifting layer slower than this stays where it is.
  static constexpr float kStillSpeed = 0.00001f;

  // Two looping sequencers of these durations on the owner's modal clock (the first is
  // updated with every Update, the second is the owner's to use); the clock is read now,
  // so the first Update covers the time since construction.
  ParalaxLayerVector(uint32_t durationA, uint32_t durationB, TWindow* owner);

  // A layer for the manager's set of that name (the program stops when there is none):
  // its items get visibility layer 4. With a width source, the layer's width is the
  // truncated width of the image of that set's first item. Returns the layer's index.
  size_t AddLayer(const std::string& setName, float speed, bool wrap, float factor,
                  const std::string& widthSource, VisualItemManager* manager);

  // Advances every layer by the modal-clock time since the last reading; once per frame.
  void Update();
  // Draws the layers whose sets are enabled, in order, with layer mask 4.
  void Draw();

  const boost::shared_ptr<Sequencer>& GetSequencerA() const { return mSequencerA; }
  const boost::shared_ptr<Sequencer>& GetSequencerB() const { return mSequencerB; }
  TWindow* GetOwner() const { return mOwner; }

 private:
  TClock* Clock() const;

  boost::shared_ptr<Sequencer> mSequencerA;
  boost::shared_ptr<Sequencer> mSequencerB;
  uint32_t mLastTime = 0;
  // Whether mLastTime is a reading of a clock: an owner not yet inside a modal window
  // has none, and its first reading then starts the count instead of jumping ahead.
  bool mHaveReading = false;
  TWindow* mOwner;
};

}  // namespace morvanto
