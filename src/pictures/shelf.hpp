#pragma once
// Cut pictures kept packed within a byte budget, so that a picture needed again after its image
// was let go is unpacked rather than rendered again. A bear's show keeps bringing back poses it
// showed a while ago; packed, a few thousand of its pictures fit where a few hundred images
// would. The least recently used go first when the budget is full.

#include <cstddef>
#include <cstdint>
#include <optional>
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
  // shelf fits its budget again, though never the one just shelved.
  void put(const Key& key, const Cut& cut, double now);
  void clear() { cuts_.clear(); }

  std::size_t size() const { return cuts_.size(); }    // cuts shelved
  std::size_t bytes() const { return cuts_.bytes(); }  // packed bytes they hold
  std::size_t found() const { return found_; }         // cuts `find` has given so far

 private:
  struct Packed {
    std::uint32_t width = 0, height = 0, left = 0, top = 0;
    std::vector<std::uint8_t> bytes;
  };

  Cache<Packed> cuts_;
  Packer packer_;
  std::size_t budget_;
  std::size_t found_ = 0;
};

}  // namespace pictures
