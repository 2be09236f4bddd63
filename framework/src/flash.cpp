/*
 * Stands in for a movie player: starting only logs a refusal, and stopping does nothing.
 */
#include "fw/flash.h"

#include "fw/debug.h"

TFlashHost::TFlashHost(const std::string& file) : mFile(file) {}

TFlashHost::~TFlashHost() { Stop(); }

bool TFlashHost::Start(bool, bool, bool) {
  WriteDbg("Flash movie '%s' cannot be played on this platform", mFile.c_str());
  return false;
}

void TFlashHost::Stop() {}
