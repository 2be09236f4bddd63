/*
 * Registers toolkit window classes, font queries and a particle factory with the shell, which can
 * then use them through names and function pointers.
 */
#include "toolkit/install.h"

#include "shell/window_types.h"
#include "toolkit/cinematic.h"
#include "toolkit/font_manager.h"
#include "toolkit/keyed_animation_tables.h"
#include "toolkit/particles_effect.h"
#include "toolkit/universal_modal_window.h"

namespace morvanto {
namespace {

Effect* KeyParticleEffect(TLuaTable* table, TClock* clock) {
  return ParticlesEffect::CreateFromTable(table, clock);
}

}  // namespace

void InstallToolkit() {
  ProvideWindowType("Cinematic", Cinematic::ClassId());
  ProvideWindowType("UniversalModalWindow", UniversalModalWindow::ClassId());
  // Only registers functions: the manager is created, and its script run, when something first
  // asks for it.
  FontManager::Install();
  // Keys of keyed animation tables may start particle bursts.
  SetKeyParticleEffectFactory(&KeyParticleEffect);
}

}  // namespace morvanto
