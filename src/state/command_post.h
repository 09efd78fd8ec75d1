// How a worker or a dialog hands an internal command (17, 39, 801, 802, 830-832, 2207, 5103)
// back to the main window: the command is queued and handled on the main thread in arrival order.
#pragma once

namespace vartena::state {

class CommandPoster {
 public:
  virtual ~CommandPoster() = default;
  // Thread-safe; returns at once.
  virtual void post(int commandId) = 0;
};

}  // namespace vartena::state
