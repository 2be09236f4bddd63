/*
 * Runs the process-wide platform object: it parses options, starts and stops the SDL-backed
 * services, and supplies the game with events. Startup must succeed before the other work can be
 * done, and Shutdown tears the services down in dependency order. GetEvent is the engine of the
 * main loop: SDL and input-script events go into one queue, and only when that queue is empty does
 * it run a frame, which advances the clock, sound, tasks, messages and windows and then draws.
 * Screenshots and quitting hang on this rule, because a quit travels through the same queue as
 * ordinary input.
 */
#include "fw/platform.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "fw/debug.h"
#include "fw/file.h"
#include "fw/input.h"
#include "fw/prefs.h"
#include "fw/renderer.h"
#include "fw/sound.h"
#include "fw/stringtable.h"
#include "fw/windowmanager.h"

namespace {

// Set by Startup before the services are created and cleared by Shutdown after the object is
// deleted, so code running during either can still reach the platform.
TPlatform* gPlatform = nullptr;
// The map is built on the first call, so settings can be stored before Startup and even from
// static initialisers in other files.
std::map<int, std::string>& Config() {
  static std::map<int, std::string> config;
  return config;
}

// The publisher setting must be stored before Startup, which calls this when no folder is given.
// An unset or empty XDG_DATA_HOME falls through to HOME, and an empty HOME to the current
// directory. With HOME=/home/u and publisher P the result starts with /home/u/.local/share/P/.
std::string DefaultPrefsDir() {
  std::string publisher = TPlatform::GetConfig(TPlatform::kPublisherName);
  if (publisher.empty()) publisher = "morvanto";
  std::string base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.local/share";
  else base = ".";
  return base + "/" + publisher + "/morvanto";
}

// Returns 0 for a key without a mapping, and PumpSdlEvents drops such events. The switch has to
// come before the ASCII test, because Escape (27), Tab (9), Return (13), Backspace (8) and Delete
// (127) are also below 128 and would otherwise pass through as plain characters.
uint32_t KeyFromSdl(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE: return TEvent::kEscape;
    case SDLK_TAB: return TEvent::kTab;
    case SDLK_RETURN: case SDLK_KP_ENTER: return TEvent::kEnter;
    case SDLK_BACKSPACE: return TEvent::kBackspace;
    case SDLK_DELETE: return TEvent::kDelete;
    case SDLK_LEFT: return TEvent::kLeft;
    case SDLK_RIGHT: return TEvent::kRight;
    case SDLK_UP: return TEvent::kUp;
    case SDLK_DOWN: return TEvent::kDown;
    case SDLK_HOME: return TEvent::kHome;
    case SDLK_END: return TEvent::kEnd;
    case SDLK_PAGEUP: return TEvent::kPageUp;
    case SDLK_PAGEDOWN: return TEvent::kPageDown;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return TEvent::kShift;
    case SDLK_LCTRL: case SDLK_RCTRL: return TEvent::kControl;
    case SDLK_LALT: case SDLK_RALT: return TEvent::kAlt;
    default: break;
  }
  // SDL numbers F1 to F12 consecutively, so the offset carries over: F5 gives kF1 + 4.
  if (k >= SDLK_F1 && k <= SDLK_F12) return TEvent::kF1 + uint32_t(k - SDLK_F1);
  // Printable keys keep their SDL code, which is the unshifted ASCII character: the A key gives 97
  // with or without Shift. Typed text comes separately, as kChar events.
  if (k > 0 && k < 128) return uint32_t(k);
  return 0;
}

// Left and right variants fold into one bit, since each KMOD mask covers both sides.
uint32_t ModsFromSdl(Uint16 m) {
  uint32_t r = 0;
  if (m & KMOD_SHIFT) r |= TEvent::kModShift;
  if (m & KMOD_CTRL) r |= TEvent::kModControl;
  if (m & KMOD_ALT) r |= TEvent::kModAlt;
  return r;
}

// The GL driver is unloaded when SDL shuts down; whatever it still holds then can no longer
// be traced to it, which makes leak checkers report it against no library at all. Keeping
// every loaded library mapped until the process ends costs nothing at exit.
void KeepLoadedLibrariesMapped() {
  dl_iterate_phdr(
      [](struct dl_phdr_info* info, size_t, void*) {
        // RTLD_NOLOAD only finds libraries that are already loaded, and RTLD_NODELETE then pins
        // them, so a later dlclose by their owner no longer unmaps them. The main program reports
        // an empty name and is skipped.
        if (info->dlpi_name && *info->dlpi_name)
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        // A non-zero result would end the walk at this library.
        return 0;
      },
      nullptr);
}

}  // namespace

void TPlatform::SetConfig(ConfigKey key, const std::string& value) { Config()[key] = value; }

// Looks the key up with find rather than operator[], so asking for an unset key gives an empty
// string without adding an entry.
std::string TPlatform::GetConfig(ConfigKey key) {
  auto it = Config().find(key);
  return it == Config().end() ? std::string() : it->second;
}

TPlatform* TPlatform::GetInstance() { return gPlatform; }

TPlatform::TPlatform() = default;

TPlatform::~TPlatform() = default;

std::string TPlatform::Usage() {
  return "usage: morvanto [options]\n"
         "  --content DIR        the content folder (default: the repository's content/)\n"
         "  --prefs DIR          where preferences are kept (default: $XDG_DATA_HOME/<publisher>/morvanto)\n"
         "  --windowed           never full screen\n"
         "  --headless           no visible window, no audio device, virtual clock\n"
         "  --step MS            virtual milliseconds per frame (default 16)\n"
         "  --frames N           stop after N frames\n"
         "  --input FILE         replay a script of timed input events\n"
         "  --screenshot FILE    write the last frame to a PNG file\n"
         "  --audio-out FILE     write everything mixed to a WAV file\n"
         "  --shots DIR          where the input script's 'shot NAME' lines write NAME.png\n"
         "  --log FILE           the debug log (default: standard error)\n"
         "  --help               this text\n";
}

// Returns false after reporting a bad argument, with the options before it already stored in out.
// Help returns true with exitNow set, so the caller must check both results before starting
// anything.
bool TPlatform::ParseOptions(int argc, char** argv, Options* out, bool* exitNow) {
  *exitNow = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Captures i by reference and moves it onto the value, so the loop's own ++i then goes on to
    // the next option. The next argument is taken whatever it looks like, even if it starts with
    // dashes.
    auto value = [&](std::string* dst) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "morvanto: %s needs a value\n%s", a.c_str(), Usage().c_str());
        return false;
      }
      *dst = argv[++i];
      return true;
    };
    auto number = [&](long* dst, long min) {
      std::string v;
      if (!value(&v)) return false;
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      // A non-zero *end means text was left over, so "12x" is refused. An empty value parses as 0
      // and fails the minimum of 1 that both callers pass.
      if (!end || *end || n < min) {
        std::fprintf(stderr, "morvanto: %s takes a number of at least %ld\n", a.c_str(), min);
        return false;
      }
      *dst = n;
      return true;
    };
    if (a == "--help" || a == "-h") {
      std::fputs(Usage().c_str(), stdout);
      *exitNow = true;
      return true;
    } else if (a == "--content") { if (!value(&out->contentDir)) return false; }
    else if (a == "--prefs") { if (!value(&out->prefsDir)) return false; }
    else if (a == "--log") { if (!value(&out->logFile)) return false; }
    else if (a == "--input") { if (!value(&out->inputFile)) return false; }
    else if (a == "--screenshot") { if (!value(&out->screenshotFile)) return false; }
    else if (a == "--audio-out") { if (!value(&out->audioOutFile)) return false; }
    else if (a == "--shots") { if (!value(&out->shotsDir)) return false; }
    else if (a == "--windowed") out->windowed = true;
    else if (a == "--headless") out->headless = true;
    else if (a == "--step") {
      long n;
      if (!number(&n, 1)) return false;
      out->stepMs = uint32_t(n);
    } else if (a == "--frames") {
      long n;
      if (!number(&n, 1)) return false;
      out->frames = n;
    } else {
      std::fprintf(stderr, "morvanto: unknown option '%s'\n%s", a.c_str(), Usage().c_str());
      return false;
    }
  }
  return true;
}

// A second call returns the running platform and ignores its options. Returns null only when SDL
// fails to start, before anything has been allocated. The video driver variable and the signal
// hint must both be set before SDL_Init, which reads them.
TPlatform* TPlatform::Startup(const Options& options) {
  if (gPlatform) return gPlatform;
  if (!options.logFile.empty() && !fw::SetLogFile(options.logFile))
    std::fprintf(stderr, "morvanto: cannot write the log to %s\n", options.logFile.c_str());
  if (options.headless) {
    // The same drawing code runs, into an invisible window; no sound device is opened.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    fw::TimeSource::UseVirtual(0);
  } else {
    fw::TimeSource::UseRealTime();
  }
  // SIGINT and SIGTERM end the process as they normally do; SDL would otherwise turn them
  // into a close request, which the game answers with a question. Saved data is written
  // atomically, so an ending at any moment loses at most the last write.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    WriteDbg("SDL could not start: %s", SDL_GetError());
    return nullptr;
  }
  TPlatform* p = new TPlatform();
  // Published before the services below are created, so that their constructors can already call
  // GetInstance.
  gPlatform = p;
  p->mOptions = options;
  fw::Content::SetRoot(options.contentDir.empty() ? "." : options.contentDir);
  fw::SetPrefsFolder(options.prefsDir.empty() ? DefaultPrefsDir() : options.prefsDir);
  // Headless runs repeat exactly; a player's runs differ.
  p->mRandom.Seed(options.headless ? 20240601u : uint32_t(SDL_GetPerformanceCounter()));
  TRenderer::CreateInstance();
  // Nothing throttles the offscreen driver: each headless frame is waited for, so that
  // memory stays flat however long the run.
  TRenderer::GetInstance()->SetWaitForFrames(options.headless);
  p->mSound = TSoundManager::Create(options.headless);
  // Create may leave no sound manager, so the uses of mSound in this code test it first.
  if (p->mSound && !options.audioOutFile.empty()) p->mSound->SetCaptureFile(options.audioOutFile);
  p->mStrings.reset(new TStringTable());
  if (TFile::Exists(TStringTable::kDefaultPath)) p->mStrings->Load(TStringTable::kDefaultPath);
  p->mWindows = new TWindowManager();
  if (!options.inputFile.empty()) p->LoadInputScript(options.inputFile);
  // Starts the frame pacing from here, so time spent starting up isn't counted as part of the
  // first frame.
  p->mLastFrameTicks = SDL_GetTicks();
  WriteDbg("Framework started (%s, content '%s', prefs '%s')",
           options.headless ? "headless" : "window", fw::Content::Root().c_str(),
           fw::PrefsFolder().c_str());
  return p;
}

// Order matters throughout. The screenshot needs a live renderer, windows go while the platform
// and renderer still exist, the renderer lets go of the SDL window before that is destroyed, and
// SDL_Quit follows the release of every SDL object held here. Does nothing when the platform isn't
// running.
void TPlatform::Shutdown() {
  TPlatform* p = gPlatform;
  if (!p) return;
  // Repeated here to cover libraries loaded since the display was opened; it has to precede the
  // teardown that could unload them.
  KeepLoadedLibrariesMapped();
  if (!p->mOptions.screenshotFile.empty() && TRenderer::GetInstance() &&
      TRenderer::GetInstance()->IsReady()) {
    if (!TRenderer::GetInstance()->SaveScreenshot(p->mOptions.screenshotFile))
      WriteDbg("Could not write the screenshot to %s", p->mOptions.screenshotFile.c_str());
  }
  for (const std::string& name : p->mPendingShots)
    WriteDbg("Shot '%s' not written: the run ended before another frame", name.c_str());
  delete p->mWindows;
  p->mWindows = nullptr;
  // Slots emptied by OrphanTask may still be in the list; deleting a null pointer does nothing.
  for (TTask* t : p->mTasks) delete t;
  p->mTasks.clear();
  p->mSwCursor.reset();
  p->mHwCursor.reset();
  if (p->mSdlCursor) SDL_FreeCursor(static_cast<SDL_Cursor*>(p->mSdlCursor));
  p->mSdlCursor = nullptr;
  TSoundManager::Destroy(p->mSound);
  p->mSound = nullptr;
  if (TRenderer::GetInstance()) TRenderer::GetInstance()->DetachWindow();
  TRenderer::DestroyInstance();
  if (p->mSdlWindow) SDL_DestroyWindow(static_cast<SDL_Window*>(p->mSdlWindow));
  delete p->mInput;
  delete p;
  gPlatform = nullptr;
  SDL_Quit();
  TPrefs::FlushWrites();
  // Comes last so that lines logged by the steps above are flushed too.
  fw::FlushLog();
}

int TPlatform::Exec(const Options& options, TMainFunction main) {
  TPlatform* p = Startup(options);
  if (!p) return 1;
  main(p, "");
  // Read before Shutdown, which deletes p.
  const int status = p->mExitStatus;
  Shutdown();
  return status;
}

// The first call creates the window and attaches the renderer; later calls resize the same window
// and switch its mode. Headless and windowed runs override a request for full screen.
bool TPlatform::SetDisplay(int width, int height, bool fullscreen) {
  if (mOptions.headless || mOptions.windowed) fullscreen = false;
  mWidth = width;
  mHeight = height;
  if (mWindows) mWindows->GetRoot()->SetWindowSize(width, height);
  SDL_Window* w = static_cast<SDL_Window*>(mSdlWindow);
  if (!w) {
    const std::string title = mTitle.empty() ? "morvanto" : mTitle;
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (mOptions.headless) flags |= SDL_WINDOW_HIDDEN;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#ifdef __SANITIZE_ADDRESS__
    // What the GL driver allocates while it starts is its own, kept for the whole process
    // (some of it by libraries it loads and unloads again while probing).
    __lsan_disable();
#endif
    w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, flags);
    if (!w && fullscreen) {
      WriteDbg("Full screen refused (%s); using a window", SDL_GetError());
      // The retry needs no hidden flag: fullscreen was forced to false above for headless runs, so
      // they never get here.
      w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                           height, SDL_WINDOW_OPENGL);
    }
    if (!w) {
#ifdef __SANITIZE_ADDRESS__
      // Every __lsan_disable needs a matching enable, on this early return as well, or leaks in
      // the rest of the run would go unreported.
      __lsan_enable();
#endif
      WriteDbg("No display window: %s", SDL_GetError());
      return false;
    }
    mSdlWindow = w;
    const bool attached = TRenderer::GetInstance()->AttachWindow(w, width, height);
#ifdef __SANITIZE_ADDRESS__
    __lsan_enable();
#endif
    // The GL driver and what it pulled in are loaded by now, so they can be pinned whether or not
    // the renderer attached.
    KeepLoadedLibrariesMapped();
    if (!attached) {
      WriteDbg("No renderer for the display window");
      return false;
    }
  } else {
    SDL_SetWindowSize(w, width, height);
    SetFullscreen(fullscreen);
  }
  // Asks SDL for the actual state instead of trusting the request, since full screen may have been
  // refused. The desktop full-screen flag includes the SDL_WINDOW_FULLSCREEN bit, so this test
  // covers it.
  mFullscreen = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0;
  mDisplayOpen = true;
  return true;
}

bool TPlatform::IsFullscreen() const { return mFullscreen; }

// Returns true only if the window ends up in the requested mode. kDisplayChange is posted only on
// a real change, so asking for the current mode queues nothing.
bool TPlatform::SetFullscreen(bool fullscreen) {
  SDL_Window* w = static_cast<SDL_Window*>(mSdlWindow);
  if (!w) return false;
  if (fullscreen && (mOptions.headless || mOptions.windowed)) return false;
  if (SDL_SetWindowFullscreen(w, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    WriteDbg("Display mode change refused: %s", SDL_GetError());
    return false;
  }
  const bool now = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0;
  if (now != mFullscreen) {
    mFullscreen = now;
    TEvent e;
    e.mType = TEvent::kDisplayChange;
    PostEvent(e);
  }
  return now == fullscreen;
}

void TPlatform::SetWindowTitle(const std::string& title) {
  mTitle = title;
  if (mSdlWindow) SDL_SetWindowTitle(static_cast<SDL_Window*>(mSdlWindow), title.c_str());
}

uint32_t TPlatform::Rand() { return mRandom.Rand32(); }

void TPlatform::PostEvent(const TEvent& event) { mQueue.push_back(event); }

// A quit request becomes an event and so takes its turn behind input already queued. Other
// messages wait for the message step in RunFrame.
void TPlatform::PostMessage(const TMessage& message) {
  if (message.mType == TMessage::kQuitNow) {
    TEvent e;
    e.mType = TEvent::kQuit;
    PostEvent(e);
    return;
  }
  mMessages.push_back(message);
}

// The platform takes ownership: a task is deleted when its Run returns false, or at Shutdown. Null
// and duplicates are ignored, as a task listed twice would run twice a frame.
void TPlatform::AdoptTask(TTask* task) {
  if (task && std::find(mTasks.begin(), mTasks.end(), task) == mTasks.end()) mTasks.push_back(task);
}

// Hands the task back to the caller without deleting it. The slot is emptied rather than erased
// because a task may call this during the pass in RunFrame, where erasing would shift the
// remaining tasks and make the loop skip one.
void TPlatform::OrphanTask(TTask* task) {
  auto it = std::find(mTasks.begin(), mTasks.end(), task);
  if (it != mTasks.end()) *it = nullptr;  // compacted after the frame's task pass
}

void TPlatform::AdoptTextureRefreshListener(TTextureRefreshListener* listener) {
  if (std::find(mRefreshListeners.begin(), mRefreshListeners.end(), listener) ==
      mRefreshListeners.end())
    mRefreshListeners.push_back(listener);
}

void TPlatform::RemoveTextureRefreshListener(TTextureRefreshListener* listener) {
  mRefreshListeners.erase(std::remove(mRefreshListeners.begin(), mRefreshListeners.end(), listener),
                          mRefreshListeners.end());
}

void TPlatform::NotifyTexturesRefreshed() {
  // Works on a copy, so a listener that adds or removes listeners in its callback doesn't
  // invalidate this loop.
  const auto listeners = mRefreshListeners;
  for (TTextureRefreshListener* l : listeners) l->OnTexturesRefreshed();
}

// An unreadable or malformed script is logged and the current one stays in place. Only a script
// that parses fully replaces it, and playback then starts at its first event.
void TPlatform::LoadInputScript(const std::string& path) {
  std::string text;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    WriteDbg("Cannot read the input script %s", path.c_str());
    return;
  }
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  auto* events = new std::vector<fw::InputEvent>();
  std::string error;
  if (!fw::ParseInputScript(text, events, &error)) {
    WriteDbg("Input script %s: %s", path.c_str(), error.c_str());
    delete events;
    return;
  }
  delete mInput;
  mInput = events;
  mInputNext = 0;
}

// Moves every entry that is due into the queue, relying on the script being in time order because
// it stops at the first later entry. With a 16 ms step from 0, an event at 40 ms is queued once
// the clock reads 48.
void TPlatform::FeedInputScript() {
  if (!mInput) return;
  const uint32_t now = fw::TimeSource::NowMs();
  while (mInputNext < mInput->size() && (*mInput)[mInputNext].timeMs <= now) {
    const fw::InputEvent& next = (*mInput)[mInputNext++];
    // A shot waits for the next frame, which is drawn once the events before it are
    // handed out (the pump draws only when the queue is empty).
    if (!next.shot.empty()) mPendingShots.push_back(next.shot);
    else mQueue.push_back(next.event);
  }
}

// Called from RunFrame after drawing and before EndFrame, so each shot shows the frame just drawn.
// Taking the list first means every request is tried once, and a failed one is logged, not
// repeated.
void TPlatform::WritePendingShots() {
  std::vector<std::string> shots;
  shots.swap(mPendingShots);
  if (mOptions.shotsDir.empty()) {
    for (const std::string& name : shots)
      WriteDbg("Shot '%s' not written: no --shots folder", name.c_str());
    return;
  }
  // The folder and its parents are made on the first shot.
  const std::string& dir = mOptions.shotsDir;
  // Creates each prefix in turn: "a/b" makes "a" and then "a/b". Starting at 1 avoids an empty
  // prefix for an absolute path. Results are ignored because existing folders fail harmlessly; a
  // folder that is really missing shows up when SaveFrame fails.
  for (size_t i = 1; i <= dir.size(); ++i)
    if (i == dir.size() || dir[i] == '/') ::mkdir(dir.substr(0, i).c_str(), 0755);
  for (const std::string& name : shots) {
    const std::string path = dir + "/" + name + ".png";
    if (TRenderer::GetInstance()->SaveFrame(path))
      WriteDbg("Shot '%s' of frame %u at %u ms: %s", name.c_str(), mFrames + 1,
               fw::TimeSource::NowMs(), path.c_str());
    else
      WriteDbg("Shot '%s' could not be written to %s", name.c_str(), path.c_str());
  }
}

// Translates SDL events into queue entries. Inside the switch, break leads to the push at the end
// of the loop, while continue drops the event or marks it as already dealt with.
void TPlatform::PumpSdlEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Headless runs take input from the input script alone, so they repeat exactly.
    if (mOptions.headless) continue;
    TEvent ev;
    switch (e.type) {
      case SDL_QUIT: ev.mType = TEvent::kClose; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) { ev.mType = TEvent::kActivate; ev.mKey = 1; }
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) { ev.mType = TEvent::kActivate; ev.mKey = 0; }
        else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) { if (mWindows) mWindows->InvalidateScreen(); continue; }
        else continue;
        break;
      case SDL_MOUSEMOTION:
        ev.mType = TEvent::kMouseMove;
        ev.mPoint = TPoint(e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (e.button.button == SDL_BUTTON_LEFT) ev.mType = down ? TEvent::kMouseDown : TEvent::kMouseUp;
        else if (e.button.button == SDL_BUTTON_RIGHT) ev.mType = down ? TEvent::kRMouseDown : TEvent::kRMouseUp;
        else continue;
        ev.mPoint = TPoint(e.button.x, e.button.y);
        break;
      }
      case SDL_MOUSEWHEEL:
        ev.mType = TEvent::kMouseWheel;
        // The field is unsigned, so scrolling the other way is stored as 0xffffffff, which is -1
        // when read as a signed 32-bit number.
        ev.mKey = uint32_t(e.wheel.y > 0 ? 1 : -1);
        ev.mPoint = mMouse;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        ev.mType = e.type == SDL_KEYDOWN ? TEvent::kKey : TEvent::kKeyUp;
        ev.mKey = KeyFromSdl(e.key.keysym.sym);
        ev.mModifiers = ModsFromSdl(e.key.keysym.mod);
        if (!ev.mKey) continue;
        break;
      case SDL_TEXTINPUT: {
        // One event per code point of the UTF-8 text.
        const unsigned char* s = reinterpret_cast<const unsigned char*>(e.text.text);
        while (*s) {
          uint32_t cp = *s;
          // The lead byte tells how many continuation bytes follow, and the mask below strips its
          // length bits. For C3 A9, extra is 1, C3 & 1F gives 3, and (3 << 6) | 29 gives E9, the
          // code point of é. The test of *s in the inner loop keeps cut-off text from running past
          // the terminator.
          int extra = cp >= 0xf0 ? 3 : cp >= 0xe0 ? 2 : cp >= 0xc0 ? 1 : 0;
          if (extra) cp &= (0x3f >> extra);
          ++s;
          for (int k = 0; k < extra && *s; ++k, ++s) cp = (cp << 6) | (*s & 0x3f);
          TEvent c;
          c.mType = TEvent::kChar;
          c.mKey = cp;
          mQueue.push_back(c);
        }
        continue;
      }
      default:
        continue;
    }
    mQueue.push_back(ev);
  }
}

// Predicts, while a frame is being drawn, whether a quit will come out before the next one, so
// that RunFrame can have this frame kept for the screenshot. It checks the frame limit, the queue
// and the script entries already due. With --frames 5, mFrames is 4 during the fifth frame, hence
// the + 1.
bool TPlatform::IsLastFrameBeforeQuit() const {
  if (mOptions.frames > 0 && long(mFrames) + 1 == mOptions.frames) return true;
  for (const TEvent& e : mQueue)
    if (e.mType == TEvent::kQuit) return true;
  if (mInput) {
    const uint32_t now = fw::TimeSource::NowMs();
    // Looks ahead from mInputNext without moving it, leaving the entries for FeedInputScript to
    // deliver.
    for (size_t i = mInputNext; i < mInput->size() && (*mInput)[i].timeMs <= now; ++i)
      if ((*mInput)[i].event.mType == TEvent::kQuit) return true;
  }
  return false;
}

// Runs once, for the first quit that leaves the queue. Setting the flag also stops RunFrame from
// turning frame keeping on again, so frames drawn while the game closes down don't replace the
// kept one. Without a requested screenshot only the flag matters.
void TPlatform::HandOutFirstQuit() {
  mQuitHandedOut = true;
  TRenderer* r = TRenderer::GetInstance();
  if (mOptions.screenshotFile.empty() || !r || !r->IsReady()) return;
  // A quit nobody saw coming (posted by a script after the last frame): the display
  // still shows the last frame.
  if (!r->HasKeptFrame()) r->KeepDisplayedFrame();
  r->KeepShownFrames(false);
}

// Always returns at once with something: the oldest queued event, or, when none is waiting, a
// default-constructed event after running one frame. Callers must therefore keep calling it for
// time to pass and the screen to update, and a flood of events delays the next frame until all
// have been taken.
void TPlatform::GetEvent(TEvent& event) {
  PumpSdlEvents();
  FeedInputScript();
  if (!mQueue.empty()) {
    event = mQueue.front();
    mQueue.pop_front();
    if (event.mType == TEvent::kMouseMove || event.mType == TEvent::kMouseDown ||
        event.mType == TEvent::kMouseUp || event.mType == TEvent::kRMouseDown ||
        event.mType == TEvent::kRMouseUp)
      mMouse = event.mPoint;
    // The position stored when the wheel event was queued may be out of date, because mouse moves
    // ahead of it had not been handed out yet. By now they have, so mMouse is where the pointer
    // was at that point in the event order.
    if (event.mType == TEvent::kMouseWheel) event.mPoint = mMouse;
    if (event.mType == TEvent::kQuit && !mQuitHandedOut) HandOutFirstQuit();
    return;
  }
  RunFrame();
  event = TEvent();
}

void TPlatform::RunFrame() {
  if (mOptions.headless || fw::TimeSource::IsVirtual()) {
    // The virtual clock moves by a fixed step however long the frame takes, so timing doesn't
    // depend on the machine's speed.
    fw::TimeSource::Advance(mOptions.stepMs);
  } else {
    // About 60 frames a second in the window.
    const uint32_t now = SDL_GetTicks();
    const uint32_t elapsed = now - mLastFrameTicks;
    // A frame that took 10 ms waits 6 more; one over 16 ms doesn't wait. The unsigned subtraction
    // above stays right when the tick counter wraps round.
    if (elapsed < 16) SDL_Delay(16 - elapsed);
    mLastFrameTicks = SDL_GetTicks();
  }
  if (mSound) mSound->Update();

  // Tasks adopted during the pass start next frame; orphaned ones are skipped at once.
  const size_t count = mTasks.size();
  // Uses indexes, not iterators, because Run may adopt tasks and make the vector reallocate.
  for (size_t i = 0; i < count && i < mTasks.size(); ++i) {
    TTask* t = mTasks[i];
    if (!t || !t->Ready()) continue;
    if (!t->Run()) {
      // The task is looked up again because Run may have orphaned it. In that case its slot is
      // already null, the caller owns it, and it must not be deleted here.
      auto it = std::find(mTasks.begin(), mTasks.end(), t);
      if (it != mTasks.end()) { *it = nullptr; delete t; }
    }
  }
  mTasks.erase(std::remove(mTasks.begin(), mTasks.end(), nullptr), mTasks.end());

  // Messages posted by scripts reach the top modal window and its parents.
  if (!mMessages.empty() && mWindows) {
    std::vector<TMessage> messages;
    // Messages posted while these are handled land in the emptied list and wait for the next
    // frame, so a handler that posts again can't loop forever. The top window is fetched anew for
    // each message, since handling one may open or close a window; with no modal window the
    // message is dropped.
    messages.swap(mMessages);
    for (TMessage& m : messages)
      if (TModalWindow* top = mWindows->GetTopModalWindow()) top->OnMessage(&m);
  }

  if (mWindows) mWindows->Animate();
  TRenderer* r = TRenderer::GetInstance();
  if (r && r->IsReady() && mWindows) {
    r->BeginFrame();
    mWindows->DrawAll();
    DrawCursor();
    if (!mPendingShots.empty()) WritePendingShots();
    // Must be decided before EndFrame, while this frame can still be kept. mQuitHandedOut keeps it
    // from starting over once the first quit is out.
    if (!mOptions.screenshotFile.empty() && !mQuitHandedOut && IsLastFrameBeforeQuit())
      r->KeepShownFrames(true);
    r->EndFrame();
  }
  ++mFrames;
  // Equality makes the limit post its quit just once, even if the game goes on running frames
  // while it closes.
  if (mOptions.frames > 0 && long(mFrames) == mOptions.frames) {
    WriteDbg("Stopping after %u frames", mFrames);
    TEvent e;
    e.mType = TEvent::kQuit;
    PostEvent(e);
  }
}
