// A full-screen window that plays a movie, or else a slideshow of images with their
// voices, and then returns to the main loop. Clicks and Escape advance it, but not within
// a second of its start or of the last accepted one.
#pragma once

#include <list>
#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

#include "shell/escape_handler.h"

class TClock;
class TFlashHost;

namespace morvanto {

class ExtendedSoundInstance;
class Image;
class Sequencer;

class Cinematic : public EscapeHandler {
  FW_DECLARE_WINDOW(Cinematic)
 public:
  Cinematic();
  ~Cinematic() override;
  void Init(TWindowStyle& style) override;
  void Draw() override;
  bool OnTaskAnimate() override;
  bool OnMouseDown(const TPoint& point) override;
  bool OnEscape(int key) override;

  static constexpr uint32_t kClickGuardMs = 1000;

 private:
  bool Advance();
  void StopMovie();
  void Leave();

  std::string mFlashFile;
  std::list<std::string> mImages;
  std::list<std::string> mVoices;
  std::unique_ptr<Image> mImage;
  std::unique_ptr<TFlashHost> mFlash;
  boost::shared_ptr<Sequencer> mGuard;
  bool mAdvance = false;
  boost::shared_ptr<ExtendedSoundInstance> mVoice;
};

}  // namespace morvanto
