#include "main/film_pictures.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "pen/stop.hpp"

namespace tools {

pictures::RenderSize film_render_size(double bear_height) {
  const float k = static_cast<float>(bear_height / stage::kBearUnits);
  const float units = static_cast<float>(stage::kBearUnits);
  const double h = std::round(static_cast<double>(k * 2.0f * units));  // halves away from zero
  const double most = std::numeric_limits<std::uint32_t>::max();
  return {.bear_pixels = static_cast<std::uint32_t>(std::clamp(h, 0.0, most)),
          .prop_scale = k * 2.0f};
}

FilmPictures::FilmPictures(double bear_height, std::size_t budget)
    : size_(film_render_size(bear_height)),
      budget_(budget),
      plain_budget_(std::min(budget, kFilmPlainBudget)) {
  const pen::Extent bear = pictures::extent(stage::BearPicture{}, size_);
  ahead_allowed_ = 4 * (std::size_t{4} * bear.width * bear.height) <= kFilmAheadBudget;
}

FilmPictures::Entry FilmPictures::make(const stage::Picture& picture) const {
  pen::Pixels whole = pictures::render(picture, size_, spare_canvases_.take());
  pictures::Cut cut = pictures::cut(whole, spare_cuts_.take());
  spare_canvases_.keep(std::move(whole.rgba));
  // Kept as bytes R, G, B, A, which Cairo reads as a picture with red and blue swapped: the
  // film draws its frames that way round.
  std::vector<std::uint8_t>& rgba = cut.pixels.rgba;
  // A reused buffer much larger than the cut (a prop's cut in a bear's buffer) would hold more
  // than the budget counts for it.
  if (rgba.capacity() > 2 * rgba.size()) rgba.shrink_to_fit();
  const std::size_t bytes = rgba.capacity();
  FilmImage image{.bytes = std::move(rgba),
                  .packed = false,
                  .left = static_cast<int>(cut.left),
                  .top = static_cast<int>(cut.top),
                  .width = static_cast<int>(cut.pixels.width),
                  .height = static_cast<int>(cut.pixels.height),
                  .whole_width = static_cast<int>(whole.width),
                  .whole_height = static_cast<int>(whole.height)};
  return {.image = std::move(image), .crop = cut.crop, .bytes = bytes};
}

std::vector<std::uint8_t> FilmPictures::Spares::take() {
  std::lock_guard lock(mutex_);
  if (buffers_.empty()) return {};
  std::vector<std::uint8_t> buffer = std::move(buffers_.back());
  buffers_.pop_back();
  return buffer;
}

void FilmPictures::Spares::keep(std::vector<std::uint8_t> buffer) {
  // One for each thread that renders at once, which the film never has more than two of; the
  // rest are freed.
  constexpr std::size_t kMostKept = 2;
  std::lock_guard lock(mutex_);
  if (buffers_.size() < kMostKept) buffers_.push_back(std::move(buffer));
}

std::size_t FilmPictures::pack(FilmImage& image) {
  if (image.packed) return image.bytes.size();
  std::vector<std::uint8_t> packed = packer_.pack(image.bytes);
  spare_cuts_.keep(std::move(image.bytes));
  image.bytes = std::move(packed);
  image.packed = true;
  return image.bytes.size();
}

void FilmPictures::restore(const FilmImage& image, Mirror mirror) {
  whole_.reset();  // no surface over the backdrop while its pixels change
  if (image.whole_width > backdrop_width_ || image.whole_height > backdrop_height_) {
    backdrop_width_ = std::max(backdrop_width_, image.whole_width);
    backdrop_height_ = std::max(backdrop_height_, image.whole_height);
    backdrop_.assign(std::size_t(backdrop_width_) * std::size_t(backdrop_height_), 0);
    filled_width_ = filled_height_ = 0;
  }
  const auto row = [&](int y) { return &backdrop_[std::size_t(y) * std::size_t(backdrop_width_)]; };
  for (int y = filled_top_; y < filled_top_ + filled_height_; ++y) {
    std::fill_n(row(y) + filled_left_, filled_width_, 0);
  }
  const std::size_t row_bytes = 4 * std::size_t(image.width);
  const std::uint8_t* cut = image.bytes.data();
  if (image.packed) {
    scratch_.resize(row_bytes * std::size_t(image.height));
    // The film's own packing, made moments ago in this process.
    if (!packer_.unpack(image.bytes, scratch_)) pen::stop("picture packer");
    cut = scratch_.data();
  }
  const int w = image.width;
  filled_left_ = mirror == Mirror::No ? image.left : image.whole_width - image.left - w;
  filled_top_ = image.top;
  filled_width_ = w;
  filled_height_ = image.height;
  for (int y = 0; y < filled_height_; ++y) {
    const std::uint8_t* in = cut + std::size_t(y) * row_bytes;
    std::uint32_t* out = row(filled_top_ + y) + filled_left_;
    if (mirror == Mirror::No) {
      std::memcpy(out, in, row_bytes);
    } else {
      for (int x = 0; x < w; ++x) std::memcpy(out + (w - 1 - x), in + std::size_t(x) * 4, 4);
    }
  }
  whole_.reset(cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(backdrop_.data()), CAIRO_FORMAT_ARGB32, image.whole_width,
      image.whole_height, 4 * backdrop_width_));
  if (cairo_surface_status(whole_.get()) != CAIRO_STATUS_SUCCESS) pen::stop("picture size");
}

FilmPictures::Placed FilmPictures::get(const stage::Picture& picture, Mirror mirror) {
  const pictures::Key key{picture, 0};
  const auto& entry = cache_.get(key, frame_, [&](const pictures::Key& k) {
    ++renders_;
    return take_or_make(k);
  });
  const FilmImage& image = entry.image;
  // A cut drawn on its own would draw a few pixels a shade differently: Cairo fits its
  // fixed-point sampling to the middle of the area drawn, which the cut's size changes. Drawn
  // from a whole-sized picture the frames stay the same whatever is kept.
  if (!shown_ || shown_->first != key || shown_->second != mirror) {
    restore(image, mirror);
    shown_.emplace(key, mirror);
  }
  const stage::Box box = stage::box(picture);
  const double anchor_x = mirror == Mirror::No ? box.anchor_x : 1 - box.anchor_x;
  return {whole_.get(), anchor_x * image.whole_width, box.anchor_y * image.whole_height};
}

FilmPictures::Entry FilmPictures::take_or_make(const pictures::Key& key) {
  std::unique_lock lock(ahead_mutex_);
  const auto it = ahead_.find(key);
  if (it == ahead_.end() || it->second.state == Ahead::State::Wanted) {
    if (it != ahead_.end()) ahead_.erase(it);
    lock.unlock();
    return make(key.picture);
  }
  made_.wait(lock, [&] { return it->second.state == Ahead::State::Made; });
  Entry entry = std::move(*it->second.entry);
  made_bytes_ -= entry.bytes;
  ahead_.erase(it);
  lock.unlock();
  if (wake_) wake_();  // room for another
  return entry;
}

void FilmPictures::want(const stage::Picture& picture) {
  const pictures::Key key{picture, 0};
  if (!ahead_allowed_ || cache_.find(key) != nullptr) return;
  {
    std::lock_guard lock(ahead_mutex_);
    if (!ahead_.try_emplace(key).second) return;
    wanted_.push_back(key);
  }
  if (wake_) wake_();
}

bool FilmPictures::make_ahead() {
  std::unique_lock lock(ahead_mutex_);
  for (;;) {
    if (wanted_.empty() || made_bytes_ >= kFilmAheadBudget) return false;
    const pictures::Key key = wanted_.front();
    wanted_.pop_front();
    const auto it = ahead_.find(key);
    if (it == ahead_.end() || it->second.state != Ahead::State::Wanted) continue;
    // Other pictures asked for meanwhile may move the map's buckets, never its elements; and
    // nothing erases a picture being made.
    Ahead& ahead = it->second;
    ahead.state = Ahead::State::Making;
    lock.unlock();
    Entry entry = make(key.picture);
    lock.lock();
    made_bytes_ += entry.bytes;
    ahead.entry = std::move(entry);
    ahead.state = Ahead::State::Made;
    made_.notify_all();
    return true;
  }
}

void FilmPictures::end_frame() {
  cache_.shrink(plain_budget_,
                [&](pictures::Cache<FilmImage>::Entry& entry) { return pack(entry.image); });
  cache_.trim(budget_);
  frame_ += 1;
}

}  // namespace tools
