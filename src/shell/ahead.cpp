#include "shell/ahead.hpp"

#include <algorithm>
#include <string>
#include <utility>

namespace shell {

struct Ahead::State {
  Platform* platform = nullptr;
  double cache_scale = 0;
  std::deque<pictures::Key> queue;       // to be drawn, most urgent first
  std::optional<pictures::Key> drawing;  // being drawn
  std::unordered_map<pictures::Key, pictures::Cut, pictures::KeyHash> ready;
  std::unordered_set<pictures::Key, pictures::KeyHash> not_kept;       // looked for in vain
  std::unordered_map<pictures::Key, int, pictures::KeyHash> stood_in;  // frames, by missing key
  std::optional<pictures::Key> urged;  // the picture a frame waits for
  // The whole-picture buffer each drawing aside reuses (one draws at a time): a fresh one of a
  // megabyte or more costs the page faults of touching it first.
  std::shared_ptr<std::vector<std::uint8_t>> canvas = std::make_shared<std::vector<std::uint8_t>>();
};

namespace {

// Draws the first queued picture aside, unless one is being drawn or enough wait; the job hands
// its cut back and starts the next. The job owns its picture and its result; the drawer's state
// is reached only from the event loop, and not at all once it has been replaced.
void start(const std::shared_ptr<Ahead::State>& state);

}  // namespace

Ahead::Ahead(Platform& platform, Missing missing)
    : platform_(&platform),
      missing_(missing),
      on_(platform.runs_aside()),
      state_(std::make_shared<State>()) {
  state_->platform = &platform;
}

void Ahead::want(std::span<const pictures::Key> keys, const PictureCache& pictures,
                 const PictureCache& parked, pictures::Shelf& shelf, double cache_scale,
                 double now) {
  if (!on_) return;
  State& s = *state_;
  s.cache_scale = cache_scale;
  // This runs every frame, and nearly every picture wanted is at hand: the sets are only made,
  // and only then allocate, when something is drawn or to be drawn.
  if (!s.ready.empty()) {
    const std::unordered_set<pictures::Key, pictures::KeyHash> wanted(keys.begin(), keys.end());
    // Drawn pictures that are no longer wanted are shelved and kept, as a frame would have.
    for (auto it = s.ready.begin(); it != s.ready.end();) {
      if (wanted.contains(it->first)) {
        ++it;
        continue;
      }
      const pictures::RenderSize size = render_size(it->first.detail, cache_scale);
      platform_->keep(pictures::kept_name(it->first.picture, size),
                      shelf.put(it->first, it->second, now));
      it = s.ready.erase(it);
    }
  }
  std::erase_if(s.stood_in, [&](const auto& entry) { return pictures.find(entry.first); });
  s.queue.clear();
  int reads = 0, looks = 0;
  std::unordered_set<pictures::Key, pictures::KeyHash> queued;
  for (const pictures::Key& key : keys) {
    if (pictures.find(key) || parked.find(key) || shelf.holds(key) || s.ready.contains(key) ||
        s.drawing == key || !queued.insert(key).second) {
      continue;
    }
    if (!s.not_kept.contains(key)) {
      if (reads >= kKeptReadsPerCall || looks >= kKeptLooksPerCall) continue;
      const pictures::RenderSize size = render_size(key.detail, cache_scale);
      const std::string name = pictures::kept_name(key.picture, size);
      ++looks;
      if (const auto kept = platform_->read_kept(name)) {
        ++reads;
        if (shelf.take(key, *kept, size, now)) continue;
        platform_->forget_kept(name);
      }
      s.not_kept.insert(key);
    }
    s.queue.push_back(key);
  }
  start(state_);
}

std::optional<pictures::Cut> Ahead::take(const pictures::Key& key) {
  auto it = state_->ready.find(key);
  if (it == state_->ready.end()) return std::nullopt;
  pictures::Cut cut = std::move(it->second);
  state_->ready.erase(it);
  state_->stood_in.erase(key);
  start(state_);
  return cut;
}

bool Ahead::stand_in(const pictures::Key& key) {
  if (!on_ || missing_ != Missing::StandIn) return false;
  State& s = *state_;
  const bool coming = !s.ready.contains(key) && (s.drawing == key || s.not_kept.contains(key));
  if (!coming) return false;
  int& frames = s.stood_in[key];
  if (frames >= kStandInFrames) return false;
  if (s.drawing != key) {
    std::erase(s.queue, key);
    s.queue.push_front(key);
    s.urged = key;
    start(state_);
    // Drawn at once, where work aside is done on the spot.
    if (s.ready.contains(key)) return false;
  }
  ++frames;
  return true;
}

void Ahead::clear() {
  // Jobs still out hand their cuts to the old state, which nobody holds any more.
  state_ = std::make_shared<State>();
  state_->platform = platform_;
}

std::size_t Ahead::queued() const { return state_->queue.size(); }
std::size_t Ahead::ready() const { return state_->ready.size(); }
bool Ahead::drawing() const { return state_->drawing.has_value(); }

namespace {

void start(const std::shared_ptr<Ahead::State>& state) {
  Ahead::State& s = *state;
  if (s.drawing || s.queue.empty()) return;
  // A picture a frame is waiting for is drawn however many wait to be shown.
  if (s.ready.size() >= kReadyMost && s.queue.front() != s.urged) return;
  const pictures::Key key = s.queue.front();
  s.queue.pop_front();
  s.drawing = key;
  auto result = std::make_shared<std::optional<pictures::Cut>>();
  const pictures::RenderSize size = render_size(key.detail, s.cache_scale);
  std::weak_ptr<Ahead::State> weak = state;
  s.platform->run_aside(
      [result, key, size, canvas = s.canvas] {
        pen::Pixels whole = pictures::render(key.picture, size, std::move(*canvas));
        *result = pictures::cut(whole);
        *canvas = std::move(whole.rgba);
      },
      [weak, result, key] {
        const std::shared_ptr<Ahead::State> alive = weak.lock();
        if (!alive) return;
        alive->drawing.reset();
        if (*result) alive->ready.insert_or_assign(key, std::move(**result));
        start(alive);
      });
}

}  // namespace

}  // namespace shell
