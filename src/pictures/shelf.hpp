#pragma once
// Cut pictures kept packed within a byte budget, so that a picture needed again after its image
// was let go is unpacked rather than rendered again. A bear's show keeps bringing back poses it
// showed a while ago; packed, a few thousand of its pictures fit where a few hundred images
// would. The least recently used go first when the budget is full.
//
// A shelved cut is held as the bytes that keep it between runs: a short header (a mark, the
// whole picture's size, the cut's place and size), the cut's pixels packed and a checksum of
// both. The owner may store those bytes and hand them back to a later run's shelf, which checks
// them against the size it asks for, and the checksum, before it makes anything of them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pictures/cache.hpp"
#include "pictures/packer.hpp"
#include "pictures/pictures.hpp"

namespace pictures {

class Shelf {
 public:
  // An empty shelf holding at most `budget` packed bytes.
  explicit Shelf(std::size_t budget);

  // The cut shelved for `key`, unpacked, marked used at `now`; or nothing.
  std::optional<Cut> find(const Key& key, double now);
  // Shelves `cut` for `key`, used at `now`, then lets the least recently used cuts go until the
  // shelf fits its budget again, though never the one just shelved. Gives the bytes that keep
  // the cut between runs, valid until the shelf changes again.
  std::span<const std::uint8_t> put(const Key& key, const Cut& cut, double now);
  // Shelves for `key` the cut that `kept` holds (bytes `put` gave, in this run or an earlier
  // one) of the picture rendered at `size`, used at `now`, and gives it back unpacked; nothing,
  // and nothing shelved, when the bytes are damaged, hold no cut, or hold a picture of another
  // size. Nothing is allocated for bytes that fail their checks.
  std::optional<Cut> take(const Key& key, std::span<const std::uint8_t> kept, RenderSize size,
                          double now);
  // Whether a cut is shelved for `key`, without unpacking it.
  bool holds(const Key& key) const { return cuts_.find(key) != nullptr; }
  void clear() { cuts_.clear(); }

  std::size_t size() const { return cuts_.size(); }    // cuts shelved
  std::size_t bytes() const { return cuts_.bytes(); }  // packed bytes they hold
  std::size_t found() const { return found_; }         // cuts `find` has given so far

 private:
  Cache<std::vector<std::uint8_t>> cuts_;  // each as the bytes that keep it
  Packer packer_;
  std::size_t budget_;
  std::size_t found_ = 0;
};

// The name under which the cut of `picture` rendered at `size` is kept between runs: lowercase
// letters, digits and dashes, the same for the same picture and size and different otherwise.
std::string kept_name(const stage::Picture& picture, RenderSize size);

}  // namespace pictures
