// The movie host. Flash movies cannot be played on this platform: a host can be made for
// any file, but Start always answers false and the host never plays, so a cinematic
// falls back to its slideshow.
#pragma once

#include <string>

class TFlashHost {
 public:
  explicit TFlashHost(const std::string& file);
  ~TFlashHost();
  TFlashHost(const TFlashHost&) = delete;
  TFlashHost& operator=(const TFlashHost&) = delete;

  // Would start the movie (looping, with the player's menu, with a transparent
  // background). Answers false, with a log line: there is no player.
  bool Start(bool loop, bool menu, bool transparent);
  bool IsPlaying() const { return false; }
  // Stopping a host that never played does nothing; it may be called any number of times.
  void Stop();
  const std::string& GetFile() const { return mFile; }

 private:
  std::string mFile;
};
