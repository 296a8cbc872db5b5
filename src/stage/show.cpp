/*
 * Finds a show by its exact name and lists all the names, both by walking the catalogue table in
 * order.
 */
#include "stage/show.hpp"

namespace stage {

std::optional<Show> show_named(std::string_view text) {
  for (const ShowInfo& info : kShows) {
    if (info.name == text) return info.show;
  }
  return std::nullopt;
}

std::string show_names() {
  std::string names;
  for (const ShowInfo& info : kShows) {
    if (!names.empty()) names += ", ";
    names += info.name;
  }
  return names;
}

}  // namespace stage
