#pragma once
// A cache of pictures made into images, keyed by the picture and the detail it was rendered at.
// The owner decides what an image is (a Cairo surface for the film, a desktop image for the
// glass) and makes it on a miss; the cache keeps each entry's crop, its size in bytes and when it
// was last used, and lets the owner drop entries by age or down to a byte budget, least recently
// used first. Releasing an image is the image type's own business: it happens when its entry goes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <optional>
#include <unordered_map>
#include <utility>

#include "pictures/pictures.hpp"
#include "stage/picture.hpp"

namespace pictures {

// A picture at one level of detail (the film always uses 0; the glass 1, 2 or 3).
struct Key {
  stage::Picture picture;
  std::uint8_t detail = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

struct KeyHash {
  std::size_t operator()(const Key& key) const noexcept {
    return std::hash<stage::Picture>{}(key.picture) ^ (std::size_t(key.detail) << 59);
  }
};

template <typename Image>
class Cache {
 public:
  struct Entry {
    Image image;
    Crop crop;
    std::size_t bytes = 0;  // what the image holds, as its maker counted it
    double last_used = 0;   // the owner's clock: seconds, or a frame number
  };

  // The entry for `key`, made on a miss by `make(key)`, which returns the entry (its `last_used`
  // is set here). Marks it used at `now` and most recently used.
  template <typename Make>
  Entry& get(const Key& key, double now, Make&& make) {
    if (Entry* used = use(key, now)) return *used;
    // Made before anything is recorded, so a maker that throws leaves the cache as it was.
    Entry made = std::forward<Make>(make)(key);
    made.last_used = now;
    order_.push_front(key);
    bytes_ += made.bytes;
    return entries_.emplace(key, Slot{std::move(made), order_.begin()}).first->second.entry;
  }

  // The entry for `key` marked used at `now` and most recently used, or null.
  Entry* use(const Key& key, double now) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second.place);
    it->second.entry.last_used = now;
    return &it->second.entry;
  }

  // Takes the entry for `key` out of the cache, or nothing.
  std::optional<Entry> take(const Key& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return std::nullopt;
    Entry entry = std::move(it->second.entry);
    erase(it);
    return entry;
  }

  // The entry for `key` without marking it used, or null.
  const Entry* find(const Key& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second.entry;
  }

  // Counts `extra` more bytes for an entry whose image grew.
  void grew(Entry& entry, std::size_t extra) {
    entry.bytes += extra;
    bytes_ += extra;
  }

  // Calls `visit(key, entry)` for every entry, in no particular order.
  template <typename Visit>
  void each(Visit&& visit) const {
    for (const auto& [key, slot] : entries_) visit(key, slot.entry);
  }

  // Drops every entry for which `stale(key, entry)` is true.
  template <typename Stale>
  void drop_if(Stale&& stale) {
    for (auto it = entries_.begin(); it != entries_.end();) {
      if (stale(it->first, std::as_const(it->second.entry))) {
        it = erase(it);
      } else {
        ++it;
      }
    }
  }

  // While more than `budget` bytes are held, lets `shrink(entry)` make entries smaller, least
  // recently used first and never the most recently used one; `shrink` returns the entry's new
  // size in bytes.
  template <typename Shrink>
  void shrink(std::size_t budget, Shrink&& shrink) {
    auto it = order_.end();
    while (bytes_ > budget && it != order_.begin() && std::prev(it) != order_.begin()) {
      --it;
      Entry& entry = entries_.at(*it).entry;
      const std::size_t smaller = shrink(entry);
      bytes_ = bytes_ - entry.bytes + smaller;
      entry.bytes = smaller;
    }
  }

  // Drops least recently used entries until at most `budget` bytes are held, always keeping the
  // most recently used one.
  void trim(std::size_t budget) {
    while (bytes_ > budget && entries_.size() > 1) erase(entries_.find(order_.back()));
  }

  void clear() {
    entries_.clear();
    order_.clear();
    bytes_ = 0;
  }

  std::size_t size() const { return entries_.size(); }
  std::size_t bytes() const { return bytes_; }
  bool empty() const { return entries_.empty(); }

 private:
  struct Slot {
    Entry entry;
    typename std::list<Key>::iterator place;  // in `order_`
  };
  using Map = std::unordered_map<Key, Slot, KeyHash>;

  typename Map::iterator erase(typename Map::iterator it) {
    bytes_ -= it->second.entry.bytes;
    order_.erase(it->second.place);
    return entries_.erase(it);
  }

  Map entries_;
  std::list<Key> order_;  // most recently used first
  std::size_t bytes_ = 0;
};

}  // namespace pictures
