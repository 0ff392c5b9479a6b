#pragma once

// The read-in that --read queues: a page's bytes read into the session's
// window as the window's read-in button reads a copied page.

#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "app/sim/options.h"

namespace arbalon::sim {

// The page of `source` (a file name, or "-") into the window; a page that
// imports nothing is a failure with exit code 3 and the reason.
std::optional<Failure> ReadIn(Session& s, std::string_view source, const std::string& bytes);

// All bytes up to the end of the stream; nothing when it could not be read.
std::optional<std::string> ReadStream(std::istream& in);

}  // namespace arbalon::sim
