#pragma once

#include <atomic>

namespace arbalon {

// Set by every read-in from the page it reads (GUI thread), cleared by an
// own-page import and at start-up, read once at the end of each batch (worker
// thread). Atomic so that those two threads may touch it at any moment.
inline std::atomic<bool> AuthorOpponentFlag{false};

}  // namespace arbalon
