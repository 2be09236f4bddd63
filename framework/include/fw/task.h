// Work the platform runs once per frame, before the windows animate and draw.
#pragma once

class TTask {
 public:
  virtual ~TTask() = default;
  // Asked before Run each frame; a task that is not ready is skipped this frame.
  virtual bool Ready() { return true; }
  // The task body; answering false ends the task (the platform orphans and deletes it).
  virtual bool Run() = 0;
};
