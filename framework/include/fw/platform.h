// The platform: display, cursor, the frame pump and the framework's singletons.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "fw/event.h"
#include "fw/task.h"
#include "fw/time.h"
#include "fw/types.h"

class TWindowManager;
class TStringTable;
class TSoundManager;
class TTexture;
class TRenderer;
class TPlatform;

typedef void (*TMainFunction)(TPlatform*, const char*);

// A listener told when the renderer has lost and rebuilt its render targets: whoever
// drew into one draws again.
class TTextureRefreshListener {
 public:
  virtual ~TTextureRefreshListener() = default;
  virtual void OnTexturesRefreshed() = 0;
};

namespace fw {
struct InputEvent;  // one timed event of an input script (fw/input.h)
}

class TPlatform {
 public:
  enum ConfigKey { kPublisherName = 1, kEncryptionKey = 2, kVerboseDebug = 3 };
  enum ExtendedMouseEvents { kMouseWheelUp = 1, kMouseWheelDown = 2 };

  // Configuration, set before the framework starts.
  static void SetConfig(ConfigKey key, const std::string& value);
  static std::string GetConfig(ConfigKey key);

  static TPlatform* GetInstance();

  // Opens the display. Answers false when no mode could be set at all.
  bool SetDisplay(int width, int height, bool fullscreen);
  bool IsFullscreen() const;
  // Switches mode; answers false (and keeps the mode) when refused.
  bool SetFullscreen(bool fullscreen);
  void SetWindowTitle(const std::string& title);
  int GetDisplayWidth() const { return mWidth; }
  int GetDisplayHeight() const { return mHeight; }

  // `hardware` false: the software cursor (drawn by the layer, last, every frame);
  // true: the hardware cursor. The hot spot is the pixel of the image at the mouse point.
  void SetCursor(const boost::shared_ptr<TTexture>& texture, const TPoint& hotSpot,
                 bool hardware);
  void ShowCursor(bool show);
  bool IsCursorShown() const { return mCursorShown; }

  // The next event. When no input event is waiting, runs one frame (tasks, window
  // animation, draw, present) and answers an idle event (type 0).
  void GetEvent(TEvent& event);
  // Queues an event for GetEvent (a posted message, test input).
  void PostEvent(const TEvent& event);
  void PostMessage(const TMessage& message);

  // Runs one frame now (what GetEvent does when idle).
  void RunFrame();
  uint32_t GetFrameCount() const { return mFrames; }

  // Tasks run every frame until orphaned or until Run answers false. The platform owns
  // an adopted task and deletes it when it is orphaned or ends.
  void AdoptTask(TTask* task);
  // Stops running the task and hands it back to the caller, who deletes it.
  void OrphanTask(TTask* task);
  void AdoptTextureRefreshListener(TTextureRefreshListener* listener);
  void RemoveTextureRefreshListener(TTextureRefreshListener* listener);
  // Tells every refresh listener that render targets were rebuilt.
  void NotifyTexturesRefreshed();

  TStringTable* GetStringTable() { return mStrings.get(); }
  TSoundManager* GetSoundManager() { return mSound; }
  TWindowManager* GetWindowManager() { return mWindows; }
  TRenderer* GetRenderer() { return mRenderer; }

  // 32 random bits from the platform's own generator (seeded from the time of start-up,
  // or fixed headless so runs repeat).
  uint32_t Rand();

  TPoint GetMousePosition() const { return mMouse; }
  bool IsHeadless() const { return mOptions.headless; }

  // Command-line options the framework understands.
  struct Options {
    std::string contentDir;
    std::string prefsDir;
    std::string logFile;
    std::string inputFile;
    std::string screenshotFile;
    std::string audioOutFile;
    std::string shotsDir;  // where the input script's `shot NAME` lines write NAME.png
    bool headless = false;
    bool windowed = false;
    uint32_t stepMs = 16;
    long frames = -1;
  };
  // Parses argv; answers false (after printing why) for bad arguments. `--help` prints
  // usage and sets *exitNow.
  static bool ParseOptions(int argc, char** argv, Options* out, bool* exitNow);
  static std::string Usage();

  // Starts the framework with the options, calls main once, and shuts down. Answers the
  // process exit status.
  static int Exec(const Options& options, TMainFunction main);

  // For tests: start and stop the framework without a Main.
  static TPlatform* Startup(const Options& options);
  static void Shutdown();

  // The status the process exits with once Main returns (0 unless set).
  void SetExitStatus(int status) { mExitStatus = status; }
  const Options& GetOptions() const { return mOptions; }

  // The input replay (from --input); null when none. Internal.
  void LoadInputScript(const std::string& path);

 private:
  TPlatform();
  ~TPlatform();
  void PumpSdlEvents();
  void FeedInputScript();
  void DrawCursor();
  // Whether the frame being drawn is the last one before the run's first quit event: the
  // --frames limit, or a quit already queued or due in the input script.
  bool IsLastFrameBeforeQuit() const;
  void HandOutFirstQuit();
  // Writes the frame being drawn for every `shot` line handed out since the last frame.
  void WritePendingShots();

  Options mOptions;
  int mWidth = 0, mHeight = 0;
  bool mFullscreen = false;
  bool mDisplayOpen = false;
  void* mSdlWindow = nullptr;
  TRenderer* mRenderer = nullptr;
  TSoundManager* mSound = nullptr;
  TWindowManager* mWindows = nullptr;
  std::unique_ptr<TStringTable> mStrings;
  std::vector<TTask*> mTasks;
  std::vector<TTextureRefreshListener*> mRefreshListeners;
  std::deque<TEvent> mQueue;
  std::vector<fw::InputEvent>* mInput = nullptr;
  size_t mInputNext = 0;
  std::vector<std::string> mPendingShots;
  uint32_t mFrames = 0;
  uint32_t mLastFrameTicks = 0;
  boost::shared_ptr<TTexture> mSwCursor, mHwCursor;
  TPoint mSwHot, mHwHot;
  void* mSdlCursor = nullptr;
  bool mCursorShown = true;
  bool mUseHardwareCursor = false;
  TPoint mMouse;
  TRandom mRandom;
  std::string mTitle;
  std::vector<TMessage> mMessages;
  int mExitStatus = 0;
  bool mQuitHandedOut = false;
};
