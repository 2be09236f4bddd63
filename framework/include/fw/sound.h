// Sound output. (Being filled in: TSound, TSoundInstance, TSoundCallBack.)
#pragma once

#include <string>

class TSoundManager {
 public:
  // --- platform hooks -----------------------------------------------------------------
  // `headless`: no audio device; the mixer runs on the virtual clock.
  static TSoundManager* Create(bool headless);
  static void Destroy(TSoundManager* manager);
  // Once per frame from the frame pump: mixes up to now (headless) and delivers
  // completion calls on the main thread.
  void Update();
  // Writes everything mixed from now on into a WAV file (closed at Destroy).
  bool SetCaptureFile(const std::string& path);
};
