#pragma once
// The tools take the validated command line under their own name.

#include "options/options.hpp"

namespace tools {

using Options = opts::Options;

}  // namespace tools
