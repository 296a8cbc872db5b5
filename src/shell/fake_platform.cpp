/*
 * Keeps a desktop as plain data and carries out each call on that data. Windows, layers and images
 * are appended to vectors and named by index plus one; they are marked dead rather than erased, so
 * an id is not given out twice and 0 can mean none. Setters turn an id into a pointer through
 * overlay(), change() or find(), which report a bad id and return null. Layer changes belong
 * between begin_changes() and commit_changes(), which then checks the layers touched. Misuse is
 * recorded without throwing, and many calls still store the value. Timers and input times share
 * one clock, now_.
 */
#include "shell/fake_platform.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace shell {

namespace {

// Input is recorded under both sources; one left out here would keep its old times, and
// seconds_since() would go on counting from them.
constexpr std::array kSources{EventSource::HidSystem, EventSource::CombinedSession};

// A type of input not listed came this long before the clock started.
constexpr double kLongAgo = 1;

// Searches depth first, testing an item before its submenu, so with duplicate titles or ids the
// first in menu order wins. The pointer leads into the vector searched and dies when that vector
// is replaced.
const MenuItem* find_in(const std::vector<MenuItem>& items, const auto& match) {
  for (const MenuItem& item : items) {
    if (match(item)) return &item;
    if (const MenuItem* inner = find_in(item.submenu, match)) return inner;
  }
  return nullptr;
}

std::string id_text(std::string_view call, std::uint32_t id) {
  return std::string(call) + " " + std::to_string(id);
}

}  // namespace

// --- Driving it ------------------------------------------------------------------------------

void FakePlatform::advance(double seconds) {
  // The end is fixed before any timer fires, so a callback that arms another timer within the span
  // has it fired by this same call. A timer due exactly at the end fires too.
  const double end = now_ + seconds;
  for (;;) {
    // The timers are unsorted, so each round looks for the earliest afresh. Equal due times fall
    // back on the order of arming.
    const auto next = std::min_element(timers_.begin(), timers_.end(), [](auto& a, auto& b) {
      return a.due < b.due || (a.due == b.due && a.order < b.order);
    });
    if (next == timers_.end() || next->due > end) break;
    // The clock never runs backwards for an overdue timer: one due at 2, after stall(5) from 0,
    // fires with the time 5, and advance(1) then ends at 6.
    now_ = std::max(now_, next->due);
    // The callback is moved out and its entry erased before the call, since start_timer() inside
    // it may grow timers_ and leave the iterator dangling.
    std::function<void(double)> fire = std::move(next->fire);
    timers_.erase(next);
    ++fired_;
    fire(now_);
  }
  // A callback may itself have stalled the clock past the end; that later time is kept.
  now_ = std::max(now_, end);
}

void FakePlatform::stall(double seconds) { now_ += seconds; }

void FakePlatform::input(EventType type) {
  for (EventSource source : kSources) {
    desktop.event_at[{source, type}] = now_;
    desktop.event_at[{source, EventType::AnyInput}] = now_;
  }
}

// Only the any-input time changes: readings for keys, clicks and scrolling keep their age when
// just the pointer moves.
void FakePlatform::move_pointer(Point p) {
  desktop.pointer = p;
  for (EventSource source : kSources) desktop.event_at[{source, EventType::AnyInput}] = now_;
}

bool FakePlatform::choose(std::string_view title) {
  // Without a set_menu() call there are no actions to tell, so even a title that exists gives
  // false.
  const MenuItem* chosen = item(title);
  if (!chosen || !actions_) return false;
  actions_->choose(chosen->action, chosen->tag, chosen->id);
  return true;
}

void FakePlatform::open_menu() {
  if (actions_) actions_->menu_opening();
}

const MenuItem* FakePlatform::item(MenuItemId id) const {
  return find_in(menu, [id](const MenuItem& i) { return i.id == id; });
}

const MenuItem* FakePlatform::item(std::string_view title) const {
  return find_in(menu, [title](const MenuItem& i) { return i.title == title; });
}

std::size_t FakePlatform::live_images() const {
  // Released pictures stay in the vector to keep ids in step, so its size counts all ever made and
  // this counts those still held.
  return std::count_if(images.begin(), images.end(), [](const Picture& p) { return !p.released; });
}

std::size_t FakePlatform::live_layers() const {
  // Shades, veils and other kinds are left out; a hidden sprite still counts.
  return std::count_if(layers.begin(), layers.end(),
                       [](const Layer& l) { return !l.removed && l.kind == LayerKind::Sprite; });
}

std::vector<WindowId> FakePlatform::live_overlays() const {
  std::vector<WindowId> live;
  for (std::size_t i = 0; i < overlays.size(); ++i) {
    // Index 0 is window 1, the same shift that create_overlay() uses.
    if (!overlays[i].destroyed) live.push_back(static_cast<WindowId>(i + 1));
  }
  return live;
}

// --- Screens, pointer and readings -----------------------------------------------------------

bool FakePlatform::display_asleep(std::uint32_t number) {
  if (number == 0) problem("display_asleep asked for number 0");
  return desktop.asleep.contains(number);
}

void FakePlatform::warp_pointer(Point window_server) {
  check_finite("warp_pointer", {window_server.x, window_server.y});
  warps.push_back(window_server);
  // The given point counts y down from the top of the first screen, while desktop.pointer counts
  // it up from the bottom. With a height of 1080, y = 100 becomes 980. No screens means a height
  // of 0, so y is only negated.
  const double height = desktop.screens.empty() ? 0 : desktop.screens.front().frame.height;
  desktop.pointer = {window_server.x, height - window_server.y};
}

double FakePlatform::seconds_since(EventSource source, EventType type) {
  const auto it = desktop.event_at.find({source, type});
  // A missing entry stands for a time of -1, so at now_ = 5 the answer is 6 seconds. Looking it up
  // with find() avoids adding an entry by asking.
  return now_ - (it == desktop.event_at.end() ? -kLongAgo : it->second);
}

// --- Settings --------------------------------------------------------------------------------

std::optional<std::int64_t> FakePlatform::read_integer(std::string_view key) {
  // The maps compare with std::less<>, so a string_view can be looked up without building a
  // string. A missing key gives no value, which differs from a stored 0.
  const auto it = integers.find(key);
  return it == integers.end() ? std::nullopt : std::optional(it->second);
}

std::optional<bool> FakePlatform::read_bool(std::string_view key) {
  const auto it = bools.find(key);
  return it == bools.end() ? std::nullopt : std::optional(it->second);
}

void FakePlatform::write_integer(std::string_view key, std::int64_t value) {
  integers[std::string(key)] = value;
}

void FakePlatform::write_bool(std::string_view key, bool value) { bools[std::string(key)] = value; }

std::optional<std::vector<std::uint8_t>> FakePlatform::read_kept(std::string_view name) {
  const auto it = kept.find(name);
  return it == kept.end() ? std::nullopt : std::optional(it->second);
}

void FakePlatform::keep(std::string_view name, std::span<const std::uint8_t> bytes) {
  // Names may hold lowercase letters, digits and hyphens, and must not be empty. A name that
  // breaks this is reported, yet the bytes are stored under it all the same.
  const bool fit = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
  if (!fit) problem("keep: the name \"" + std::string(name) + "\" has other characters");
  ++keeps;
  kept[std::string(name)].assign(bytes.begin(), bytes.end());
}

void FakePlatform::forget_kept(std::string_view name) {
  // Counts the call even when nothing was kept under the name.
  ++forgotten;
  kept.erase(std::string(name));
}

// --- Windows ---------------------------------------------------------------------------------

FakePlatform::Overlay* FakePlatform::overlay(WindowId id, std::string_view call) {
  // Zero must be tested first: id - 1 would wrap round for an unsigned id. The returned pointer
  // holds only until create_overlay() grows the vector.
  if (id == 0 || id > overlays.size() || overlays[id - 1].destroyed) {
    problem(id_text(call, id) + ": no such window");
    return nullptr;
  }
  return &overlays[id - 1];
}

WindowId FakePlatform::create_overlay(const Rect& frame) {
  check_finite("create_overlay", {frame.x, frame.y, frame.width, frame.height});
  overlays.push_back({.frame = frame});
  return static_cast<WindowId>(overlays.size());
}

void FakePlatform::destroy_window(WindowId window) {
  Overlay* o = overlay(window, "destroy_window");
  if (!o) return;
  o->destroyed = true;
  o->front = false;
  // The window's layers go with it, so a later change to one of them is reported as no such layer,
  // and commit_changes() passes over any already touched.
  for (Layer& l : layers) {
    if (l.window == window) l.removed = true;
  }
}

void FakePlatform::set_window_frame(WindowId window, const Rect& frame) {
  check_finite("set_window_frame", {frame.x, frame.y, frame.width, frame.height});
  if (Overlay* o = overlay(window, "set_window_frame")) o->frame = frame;
}

Rect FakePlatform::window_frame(WindowId window) {
  const Overlay* o = overlay(window, "window_frame");
  // A dead or unknown window gives an empty Rect besides the report.
  return o ? o->frame : Rect{};
}

void FakePlatform::order_front(WindowId window) {
  if (Overlay* o = overlay(window, "order_front")) o->front = true;
}

void FakePlatform::order_out(WindowId window) {
  if (Overlay* o = overlay(window, "order_out")) o->front = false;
}

void FakePlatform::set_window_level(WindowId window, WindowLevel level) {
  if (Overlay* o = overlay(window, "set_window_level")) o->level = level;
}

void FakePlatform::set_window_alpha(WindowId window, double alpha) {
  check_finite("set_window_alpha", {alpha});
  if (Overlay* o = overlay(window, "set_window_alpha")) o->alpha = alpha;
}

void FakePlatform::set_window_fill(WindowId window, WindowFill fill) {
  if (Overlay* o = overlay(window, "set_window_fill")) o->fill = fill;
}

// --- Layers ----------------------------------------------------------------------------------

void FakePlatform::begin_changes() {
  // Transactions do not nest: a second begin is reported, and the first commit closes both.
  if (changing_) problem("begin_changes inside a transaction");
  changing_ = true;
}

void FakePlatform::commit_changes() {
  if (!changing_) problem("commit_changes without begin_changes");
  changing_ = false;
  ++commits;
  // Contents are checked only here, so within a transaction the order is free: a sprite may be
  // shown first and given its image afterwards, or lose its image and be hidden before the commit.
  // An id changed several times is listed, and checked, each time.
  for (LayerId id : touched_) {
    const Layer& l = layers[id - 1];
    if (l.removed || l.hidden || l.kind != LayerKind::Sprite) continue;
    if (l.contents == 0 || l.contents > images.size() || images[l.contents - 1].released) {
      problem(id_text("commit: visible layer", id) + " shows no live image");
    }
  }
  touched_.clear();
}

FakePlatform::Layer* FakePlatform::change(LayerId id, std::string_view call) {
  // A change outside a transaction is reported but still made, and its id waits in touched_ for
  // the next commit.
  if (!changing_) problem(id_text(call, id) + ": outside a transaction");
  if (id == 0 || id > layers.size() || layers[id - 1].removed) {
    problem(id_text(call, id) + ": no such layer");
    return nullptr;
  }
  touched_.push_back(id);
  return &layers[id - 1];
}

void FakePlatform::check_finite(std::string_view call, std::initializer_list<double> values) {
  for (double v : values) {
    if (!std::isfinite(v)) {
      problem(std::string(call) + ": a value that is not finite");
      // One report for a call is enough, however many of its values are bad. The callers go on and
      // store them.
      return;
    }
  }
}

LayerId FakePlatform::create_layer(WindowId window, LayerKind kind) {
  if (!changing_) problem("create_layer: outside a transaction");
  // Called for its report alone; the layer is made even when the window is dead, so the caller
  // still gets an id.
  overlay(window, "create_layer");
  Layer layer;
  layer.window = window;
  layer.kind = kind;
  // These two kinds start fully transparent and show nothing until set_layer_opacity() raises
  // them.
  if (kind == LayerKind::Shade || kind == LayerKind::Veil) layer.opacity = 0;
  layers.push_back(layer);
  return static_cast<LayerId>(layers.size());
}

void FakePlatform::remove_layer(LayerId layer) {
  if (Layer* l = change(layer, "remove_layer")) {
    // Removing another kind is reported, then done anyway.
    if (l->kind != LayerKind::Sprite) problem(id_text("remove_layer", layer) + ": not a sprite");
    l->removed = true;
  }
}

void FakePlatform::set_layer_frame(LayerId layer, const Rect& frame) {
  check_finite("set_layer_frame", {frame.x, frame.y, frame.width, frame.height});
  if (Layer* l = change(layer, "set_layer_frame")) l->frame = frame;
}

void FakePlatform::set_layer_opacity(LayerId layer, float opacity) {
  check_finite("set_layer_opacity", {opacity});
  if (Layer* l = change(layer, "set_layer_opacity")) l->opacity = opacity;
}

void FakePlatform::set_layer_contents(LayerId layer, ImageId image) {
  // The image is checked when it is set as well as at commit: this catches a dead id even on a
  // hidden layer, the commit catches an image released in between.
  if (image == 0 || image > images.size() || images[image - 1].released) {
    problem(id_text("set_layer_contents: image", image) + " is not live");
  }
  if (Layer* l = change(layer, "set_layer_contents")) {
    l->contents = image;
    ++l->contents_set;
  }
}

void FakePlatform::set_layer_bounds(LayerId layer, Size size) {
  check_finite("set_layer_bounds", {size.width, size.height});
  if (Layer* l = change(layer, "set_layer_bounds")) l->bounds = size;
}

void FakePlatform::set_layer_anchor(LayerId layer, Point anchor) {
  check_finite("set_layer_anchor", {anchor.x, anchor.y});
  if (Layer* l = change(layer, "set_layer_anchor")) l->anchor = anchor;
}

void FakePlatform::set_layer_transform(LayerId layer, const Affine& t) {
  check_finite("set_layer_transform", {t.a, t.b, t.c, t.d, t.tx, t.ty});
  if (Layer* l = change(layer, "set_layer_transform")) l->transform = t;
}

void FakePlatform::set_layer_position(LayerId layer, Point position) {
  check_finite("set_layer_position", {position.x, position.y});
  if (Layer* l = change(layer, "set_layer_position")) l->position = position;
}

void FakePlatform::set_layer_hidden(LayerId layer, bool hidden) {
  if (Layer* l = change(layer, "set_layer_hidden")) l->hidden = hidden;
}

// --- Images ----------------------------------------------------------------------------------

ImageId FakePlatform::create_image(std::uint32_t width, std::uint32_t height,
                                   std::span<const std::uint8_t> rgba) {
  // Four bytes for each pixel, so 2 x 3 needs 24. Starting from a size_t makes the whole product
  // that wide; in 32 bits, 65536 x 65536 x 4 would wrap to 0.
  if (width == 0 || height == 0 || rgba.size() != std::size_t(4) * width * height) {
    problem("create_image: " + std::to_string(width) + " x " + std::to_string(height) + " with " +
            std::to_string(rgba.size()) + " bytes");
  }
  if (images_to_refuse > 0) {
    // A refusal uses up one of the count and adds no entry, so the next image made gets the id
    // this one would have had.
    --images_to_refuse;
    return 0;
  }
  images.push_back({width, height, {rgba.begin(), rgba.end()}, false});
  return static_cast<ImageId>(images.size());
}

void FakePlatform::release_image(ImageId image) {
  if (image == 0 || image > images.size() || images[image - 1].released) {
    problem(id_text("release_image", image) + ": not live");
    return;
  }
  // The entry remains, marked, because erasing it would shift the ids of the images after it.
  images[image - 1].released = true;
  std::vector<std::uint8_t>().swap(images[image - 1].rgba);  // `= {}` would keep the capacity
}

// --- The menu --------------------------------------------------------------------------------

MenuItem* FakePlatform::find(MenuItemId id) {
  // The search is shared with the const item(). Casting const away is allowed since this method is
  // not const and the menu is the object's own.
  auto* found = const_cast<MenuItem*>(item(id));
  if (!found) problem(id_text("menu item", id) + ": not in the menu");
  return found;
}

void FakePlatform::set_menu(const std::vector<MenuItem>& items, MenuActions& actions) {
  // The items are copied, but of the actions only the address is kept: the object must live as
  // long as choose() or open_menu() may be called.
  menu = items;
  actions_ = &actions;
}

void FakePlatform::set_item_title(MenuItemId item, std::string_view title) {
  if (MenuItem* i = find(item)) i->title = title;
}

void FakePlatform::set_item_checked(MenuItemId item, bool checked) {
  if (MenuItem* i = find(item)) i->checked = checked;
}

bool FakePlatform::item_checked(MenuItemId item) {
  const MenuItem* i = find(item);
  return i && i->checked;
}

void FakePlatform::set_submenu(MenuItemId item, const std::vector<MenuItem>& items) {
  if (MenuItem* i = find(item)) {
    i->has_submenu = true;
    i->submenu = items;
  }
}

// --- The application -------------------------------------------------------------------------

void FakePlatform::start_timer(double delay, std::function<void(double now)> fire) {
  // Written as a negation so that NaN, which fails every comparison, is caught along with negative
  // delays.
  if (!(delay >= 0) || !std::isfinite(delay)) problem("start_timer: a delay that is not finite");
  last_delay_ = delay;
  timers_.push_back({now_ + delay, timer_order_++, std::move(fire)});
}

void FakePlatform::run_aside(std::function<void()> work, std::function<void()> done) {
  if (hold_aside) {
    held_.emplace_back(std::move(work), std::move(done));
    return;
  }
  ++aside_run;
  // Not held, both parts run before this returns, so a caller sees its result already delivered.
  work();
  done();
}

void FakePlatform::finish_aside(std::size_t count) {
  // A finished job may give more: those wait for a later call.
  auto jobs = std::move(held_);
  // A moved-from vector has no promised contents, so it is emptied before being filled again.
  held_.clear();
  const std::size_t n = std::min(count, jobs.size());
  // The jobs left over go back before any runs, so they stay ahead of new ones. With A, B and C
  // held and a count of 1, a job D given by A leaves B, C, D.
  held_.insert(held_.begin(), std::make_move_iterator(jobs.begin() + n),
               std::make_move_iterator(jobs.end()));
  for (std::size_t i = 0; i < n; ++i) {
    ++aside_run;
    jobs[i].first();
    jobs[i].second();
  }
}

bool FakePlatform::login_start() {
  if (!desktop.login_start_available) problem("login_start: asked where it is not offered");
  // Where starting at login is not offered, the answer is false whatever the stored flag says.
  return desktop.login_start_available && desktop.login_start;
}

void FakePlatform::set_login_start(bool on) {
  if (!desktop.login_start_available) problem("set_login_start: asked where it is not offered");
  // The wish is recorded before a refusal can return, so a test sees refused asks too.
  login_start_asks.push_back(on);
  if (desktop.login_start_refused) {
    log("borv-awake: the login start is the user's own");
    return;
  }
  desktop.login_start = on;
}

void FakePlatform::run_loop() {
  // Returns once the session does; with none set, at once.
  if (session) session();
}

}  // namespace shell
