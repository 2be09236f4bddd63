/*
 * Plays a Flash movie, or steps through a queue of images with optional voices, and then moves on
 * to the main_loop window. While mFlash is set the movie is what runs; once it is gone without
 * leaving, the slideshow rules apply. In the slideshow, input only raises mAdvance, and the next
 * OnTaskAnimate acts on it through Advance, which shows the next image or leaves when none remain.
 */
#include "toolkit/cinematic.h"

#include <vector>

#include "fw/flash.h"
#include "fw/platform.h"
#include "fw/renderer.h"
#include "fw/windowmanager.h"
#include "shell/extended_sound.h"
#include "shell/helpers.h"
#include "shell/sound_manager.h"
#include "shell/startup_functions.h"
#include "shell/table_readers.h"
#include "toolkit/image.h"
#include "shell/sequencer.h"

namespace morvanto {

FW_DEFINE_WINDOW(Cinematic, EscapeHandler)

Cinematic::Cinematic() = default;

Cinematic::~Cinematic() {
  StopMovie();
  if (mVoice) mVoice->Stop();
}

void Cinematic::Init(TWindowStyle& style) {
  TWindow::Init(style);
  mFlashFile = style.GetString("flash_file_name", "");
  std::vector<std::string> images, voices;
  ReadStyleStringList(&style, "images", images);
  ReadStyleStringList(&style, "image_voices", voices);
  mImages.assign(images.begin(), images.end());
  mVoices.assign(voices.begin(), voices.end());
  StartWindowAnimation(10, true, false, false);
  mGuard = CreateBasicSequencer(kClickGuardMs, 0, GetParentModalClock(this), true, false);
  if (ExtendedSoundManager* sound = ExtendedSoundManager::GetInstance())
    sound->SetMusicPlaylist(ExtendedSoundManager::Playlist());
  TPlatform::GetInstance()->ShowCursor(false);
  if (!mFlashFile.empty()) {
    mFlash.reset(new TFlashHost(mFlashFile));
    // A movie that cannot start leaves the slideshow of the same style.
    if (!mFlash->Start(false, false, false)) StopMovie();
  }
}

void Cinematic::StopMovie() {
  if (!mFlash) return;
  mFlash->Stop();
  mFlash.reset();
}

void Cinematic::Leave() {
  TPlatform::GetInstance()->ShowCursor(true);
  QuitToWindow("main_loop");
}

void Cinematic::Draw() {
  if (mFlash) return;
  Begin2dGuard guard;
  if (!guard) return;
  FillRect(TRenderer::GetInstance(), TRect(0, 0, 800, 600), TColor(0, 0, 0, 1));
  if (mImage) mImage->DrawAtPoint(TPoint(400, 300), 1.0f);
  guard.Release();
}

bool Cinematic::OnTaskAnimate() {
  if (mGuard) mGuard->Update();
  if (mFlash) {
    if (mFlash->IsPlaying()) return true;
    StopMovie();
    Leave();
    return true;
  }
  TWindowManager::GetInstance()->InvalidateScreen();
  if (mVoice && mVoice->IsStopped()) mAdvance = true;
  // An image without a voice stays until a click.
  if (!mAdvance && mImage) return true;
  Advance();
  return true;
}

bool Cinematic::Advance() {
  if (mVoice) {
    mVoice->Stop();
    mVoice.reset();
  }
  if (mImages.empty()) {
    Leave();
    return false;
  }
  mImage.reset(new Image(mImages.front()));
  mImages.pop_front();
  // Voices pair with images by position. With three images and two voices, the third image has no
  // voice and waits for a click.
  if (!mVoices.empty()) {
    const std::string voice = mVoices.front();
    mVoices.pop_front();
    mVoice = ExtendedSound::Create(voice, true, kSoundTypeVoice)->Play(false, 1.0f, 0, 0, 0);
  }
  mAdvance = false;
  return true;
}

bool Cinematic::OnMouseDown(const TPoint&) { return OnEscape(0); }

bool Cinematic::OnEscape(int) {
  // Presses within the guard time of the start or of the last accepted press are swallowed, yet
  // still reported as handled.
  if (mGuard && !mGuard->IsFinished()) return true;
  if (mFlash) {
    StopMovie();
    Leave();
    return true;
  }
  // Escape skips one image, not the whole slideshow; Advance then silences its voice.
  mAdvance = true;
  if (mGuard) mGuard->Restart();
  return true;
}

}  // namespace morvanto
