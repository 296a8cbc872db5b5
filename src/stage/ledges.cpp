#include "stage/ledge.hpp"

namespace stage {

std::vector<Ledge> ledges(std::span<const WindowRect>, const Area&, double, double) { return {}; }

}  // namespace stage
