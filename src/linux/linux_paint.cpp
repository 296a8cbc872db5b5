#include "linux/linux_paint.hpp"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>
#include <cairo-xlib-xrender.h>
#include <cairo-xlib.h>
#include <gdk/gdkx.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/render.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string_view>

#include "linux/answers.hpp"
#include "linux/linux_xprops.hpp"

namespace linux_desktop {

namespace {

// How much memory is shared with the server for images on their way there: a few of the largest
// pictures; more at once go through the socket.
constexpr std::size_t kSharedBytes = std::size_t{8} << 20;

}  // namespace

Images::~Images() {
  for (const Upload& upload : unanswered_) forget(display_, upload.requests);
  for (auto& [id, image] : images_) drop(image);
  if (gc_) XFreeGC(display_, gc_);
  if (shared_) {
    // The segment goes once the server has let go of it too.
    xcb_shm_detach(XGetXCBConnection(display_), segment_);
    shmdt(shared_);
  }
}

void Images::share() {
  xcb_connection_t* c = XGetXCBConnection(display_);
  const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
  if (!shm || !shm->present) return;
  // Readable by this user alone; the server of a local session runs as this user or as root.
  const int id = shmget(IPC_PRIVATE, kSharedBytes, IPC_CREAT | 0600);
  if (id < 0) return;
  void* at = shmat(id, nullptr, 0);
  const std::uint32_t segment = xcb_generate_id(c);
  // One round trip, once: a server on another machine cannot attach the memory.
  const bool attached =
      at != reinterpret_cast<void*>(-1) &&
      accepted(display_,
               std::array{
                   xcb_shm_attach_checked(c, segment, static_cast<std::uint32_t>(id), 1).sequence});
  shmctl(id, IPC_RMID, nullptr);  // gone once both sides let go
  if (!attached) {
    if (at != reinterpret_cast<void*>(-1)) shmdt(at);
    return;
  }
  shared_ = static_cast<std::uint8_t*>(at);
  segment_ = segment;
  ring_.emplace(kSharedBytes);
}

void Images::send_to(XDisplay* display, int screen) {
  if (gc_ || !display) return;
  XRenderPictFormat* format = XRenderFindStandardFormat(display, PictStandardARGB32);
  if (!format) return;
  // A GC serves drawables of one depth; a scrap pixmap of 32 bits gives it that depth.
  const Pixmap scrap = XCreatePixmap(display, RootWindow(display, screen), 1, 1, 32);
  gc_ = XCreateGC(display, scrap, 0, nullptr);
  XFreePixmap(display, scrap);
  display_ = display;
  screen_ = screen;
  format_ = format;
  most_request_ = std::size_t{4} * xcb_get_maximum_request_length(XGetXCBConnection(display));
  share();
}

std::uint8_t* Images::stage(std::uint32_t width, std::uint32_t height) {
  const std::size_t bytes = std::size_t{4} * width * height;
  staged_ = ring_ ? ring_->take(bytes) : std::nullopt;
  if (staged_) return shared_ + *staged_;
  scratch_.resize(std::size_t{width} * height);
  return reinterpret_cast<std::uint8_t*>(scratch_.data());
}

void Images::send_through_socket(Upload& sent, std::uint32_t pixmap, std::uint32_t gc,
                                 std::uint32_t w, std::uint32_t h) {
  xcb_connection_t* c = XGetXCBConnection(display_);
  // In bands of rows in the server's byte order (XCB sends bytes as they are), each within a
  // request of the core protocol's size: the server reads a request whole into memory, and one
  // short of it would rather hang up than refuse a long one.
  const bool swap = (xcb_get_setup(c)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) !=
                    (std::endian::native == std::endian::little);
  const std::size_t row = std::size_t{4} * w;
  constexpr std::size_t kPutImageHeader = 24, kCoreRequest = std::size_t{4} * 0xFFFF;
  const auto band = static_cast<std::uint32_t>(std::clamp<std::size_t>(
      (std::min(most_request_, kCoreRequest) - kPutImageHeader) / row, 1, h));
  for (std::uint32_t y = 0; y < h; y += band) {
    const std::uint32_t rows = std::min(band, h - y);
    const std::uint32_t* from = scratch_.data() + std::size_t{w} * y;
    if (swap) {
      swapped_.assign(from, from + std::size_t{w} * rows);
      for (std::uint32_t& word : swapped_) word = __builtin_bswap32(word);
      from = swapped_.data();
    }
    sent.requests.push_back(
        xcb_put_image_checked(
            c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<std::uint16_t>(w),
            static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(y), 0, 32,
            static_cast<std::uint32_t>(row * rows), reinterpret_cast<const std::uint8_t*>(from))
            .sequence);
  }
}

void Images::upload(shell::ImageId id, Image& image, Edges edges) {
  const std::uint32_t w = image.width, h = image.height;
  xcb_connection_t* c = XGetXCBConnection(display_);
  Upload sent{.id = id, .edges = edges, .requests = {}, .shared = staged_.has_value()};
  const xcb_pixmap_t pixmap = xcb_generate_id(c);
  sent.requests.push_back(xcb_create_pixmap_checked(c, 32, pixmap, RootWindow(display_, screen_),
                                                    static_cast<std::uint16_t>(w),
                                                    static_cast<std::uint16_t>(h))
                              .sequence);
  const xcb_gcontext_t gc = XGContextFromGC(gc_);
  if (staged_) {
    // The server shares this machine's byte order.
    sent.requests.push_back(xcb_shm_put_image_checked(
                                c, pixmap, gc, static_cast<std::uint16_t>(w),
                                static_cast<std::uint16_t>(h), 0, 0, static_cast<std::uint16_t>(w),
                                static_cast<std::uint16_t>(h), 0, 0, 32, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                0, segment_, static_cast<std::uint32_t>(*staged_))
                                .sequence);
    staged_.reset();
  } else {
    send_through_socket(sent, pixmap, gc, w, h);
  }
  const bool cut = edges == Edges::Cut;
  const xcb_render_picture_t picture = xcb_generate_id(c);
  const auto format =
      static_cast<xcb_render_pictformat_t>(static_cast<XRenderPictFormat*>(format_)->id);
  sent.requests.push_back(
      xcb_render_create_picture_checked(c, picture, pixmap, format, 0, nullptr).sequence);
  const std::string_view filter = cut ? FilterNearest : FilterBilinear;
  sent.requests.push_back(
      xcb_render_set_picture_filter_checked(c, picture, static_cast<std::uint16_t>(filter.size()),
                                            filter.data(), 0, nullptr)
          .sequence);
  (cut ? image.cut_pixmap : image.pixmap) = pixmap;
  (cut ? image.cut_picture : image.picture) = picture;
  (cut ? image.cut_waiting : image.waiting) = true;
  unanswered_.push_back(std::move(sent));
}

bool Images::check() {
  bool refused = false;
  while (!unanswered_.empty()) {
    const std::optional<bool> ok = answered(display_, unanswered_.front().requests);
    if (!ok) break;  // neither has any sent after it been answered
    settle(unanswered_.front(), *ok);
    refused = refused || !*ok;
    unanswered_.pop_front();
  }
  return refused;
}

void Images::wait_for(const Image& image, Edges edges) {
  const bool& waiting = edges == Edges::Cut ? image.cut_waiting : image.waiting;
  while (waiting && !unanswered_.empty()) {
    settle(unanswered_.front(), accepted(display_, unanswered_.front().requests));
    unanswered_.pop_front();
  }
}

void Images::settle(const Upload& upload, bool ok) {
  if (upload.shared) ring_->give_back();  // the server has read it
  const auto it = images_.find(upload.id);
  if (it == images_.end()) return;  // released meanwhile
  Image& image = it->second;
  const bool cut = upload.edges == Edges::Cut;
  (cut ? image.cut_waiting : image.waiting) = false;
  if (ok) {
    if (!cut && image.pixels) {
      cairo_surface_destroy(image.pixels);
      image.pixels = nullptr;
    }
    return;
  }
  // Whatever of it the server did make goes; pixels still in the process are sent again later.
  unsigned long& picture = cut ? image.cut_picture : image.picture;
  unsigned long& pixmap = cut ? image.cut_pixmap : image.pixmap;
  {
    const ErrorTrap trap(display_);
    XRenderFreePicture(display_, picture);
    XFreePixmap(display_, pixmap);
  }
  picture = 0;
  pixmap = 0;
  problem_ = "the X server has no room for some of the bears' pictures; they are left out";
}

void Images::make_cut(shell::ImageId id, Image& image, const std::uint8_t* argb, int stride) {
  const std::uint32_t w = image.width, h = image.height;
  if (gc_) {
    std::uint8_t* words = stage(w, h);
    for (std::uint32_t y = 0; y < h; ++y) {
      std::memcpy(words + std::size_t{4} * w * y, argb + static_cast<std::size_t>(stride) * y,
                  std::size_t{4} * w);
    }
    cut_edges(words, w, h, static_cast<int>(4 * w));
    upload(id, image, Edges::Cut);
    return;
  }
  cairo_surface_t* cut =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h));
  if (cairo_surface_status(cut) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(cut);
    return;
  }
  cairo_surface_flush(cut);
  std::uint8_t* to = cairo_image_surface_get_data(cut);
  const int to_stride = cairo_image_surface_get_stride(cut);
  for (std::uint32_t y = 0; y < h; ++y) {
    std::memcpy(to + static_cast<std::size_t>(to_stride) * y,
                argb + static_cast<std::size_t>(stride) * y, std::size_t{4} * w);
  }
  cut_edges(to, w, h, to_stride);
  cairo_surface_mark_dirty(cut);
  image.cut_pixels = cut;
}

cairo_surface_t* Images::server_surface(Image& image, Edges edges) {
  const bool cut = edges == Edges::Cut;
  cairo_surface_t*& copy = cut ? image.cut_copy : image.copy;
  if (!copy) wait_for(image, edges);  // the drawing library must not meet a refused pixmap
  const unsigned long pixmap = cut ? image.cut_pixmap : image.pixmap;
  if (!copy && pixmap) {
    copy = cairo_xlib_surface_create_with_xrender_format(
        display_, pixmap, ScreenOfDisplay(display_, screen_),
        static_cast<XRenderPictFormat*>(format_), static_cast<int>(image.width),
        static_cast<int>(image.height));
  }
  return copy;
}

void Images::drop(Image& image) {
  for (cairo_surface_t* pixels : {image.pixels, image.cut_pixels}) {
    if (pixels) cairo_surface_destroy(pixels);
  }
  for (cairo_surface_t* copy : {image.copy, image.cut_copy}) {
    if (!copy) continue;
    cairo_surface_finish(copy);
    cairo_surface_destroy(copy);
  }
  if (image.pixmap || image.cut_pixmap) {
    // The server may have refused them without our having read its answer yet.
    const ErrorTrap trap(display_);
    for (const unsigned long picture : {image.picture, image.cut_picture}) {
      if (picture) XRenderFreePicture(display_, picture);
    }
    for (const unsigned long pixmap : {image.pixmap, image.cut_pixmap}) {
      if (pixmap) XFreePixmap(display_, pixmap);
    }
  }
  image = {};
}

shell::ImageId Images::add(std::uint32_t width, std::uint32_t height,
                           std::span<const std::uint8_t> rgba) {
  if (width == 0 || height == 0 || width > 32767 || height > 32767 ||
      rgba.size() < std::size_t{4} * width * height) {
    return 0;
  }
  const shell::ImageId id = next_++;
  Image image;
  image.width = width;
  image.height = height;
  if (gc_) {
    to_argb32(rgba.data(), width, height, stage(width, height), static_cast<int>(4 * width));
    upload(id, image);
  } else {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                                    static_cast<int>(height));
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(s);
      return 0;
    }
    cairo_surface_flush(s);
    to_argb32(rgba.data(), width, height, cairo_image_surface_get_data(s),
              cairo_image_surface_get_stride(s));
    cairo_surface_mark_dirty(s);
    image.pixels = s;
  }
  images_.emplace(id, std::move(image));
  return id;
}

void Images::release(shell::ImageId id) {
  const auto it = images_.find(id);
  if (it == images_.end()) return;
  drop(it->second);
  images_.erase(it);
}

const std::vector<Box>* Images::mask(shell::ImageId id) {
  const auto it = images_.find(id);
  if (it == images_.end()) return nullptr;
  Image& image = it->second;
  if (!image.mask) {
    // Only a window without a compositor asks, usually before the image is first painted. Once
    // the pixels have gone to the server (the compositor went away later), they come back once.
    cairo_surface_t* on_server = image.pixels ? nullptr : server_surface(image);
    if (!image.pixels && !on_server) return nullptr;  // the server refused the image
    cairo_surface_t* from = image.pixels ? cairo_surface_reference(image.pixels)
                                         : cairo_surface_map_to_image(on_server, nullptr);
    const auto let_go = [&] {
      if (image.pixels) {
        cairo_surface_destroy(from);
      } else {
        cairo_surface_unmap_image(on_server, from);
      }
    };
    if (cairo_surface_status(from) != CAIRO_STATUS_SUCCESS || !cairo_image_surface_get_data(from)) {
      let_go();
      return nullptr;  // shaped by its whole box, as a sprite without a mask is
    }
    cairo_surface_flush(from);
    // The drawing library's words keep the alpha in their top byte, wherever that lies.
    const std::uint32_t top = 0xFF000000u;
    const std::size_t alpha_at = *reinterpret_cast<const std::uint8_t*>(&top) == 0xFF ? 0 : 3;
    // Row by row: the shape keeps exactly the pixels the cut copy paints.
    const std::uint8_t* data = cairo_image_surface_get_data(from);
    const int stride = cairo_image_surface_get_stride(from);
    image.mask =
        opaque_mask(data, image.width, image.height, static_cast<std::size_t>(stride), alpha_at, 1);
    make_cut(id, image, data, stride);
    let_go();
  }
  return &*image.mask;
}

std::uint32_t Images::width(shell::ImageId id) const {
  const auto it = images_.find(id);
  return it == images_.end() ? 0 : it->second.width;
}

std::uint32_t Images::height(shell::ImageId id) const {
  const auto it = images_.find(id);
  return it == images_.end() ? 0 : it->second.height;
}

void Images::send_pixels(shell::ImageId id, Image& image) {
  cairo_surface_flush(image.pixels);
  const std::uint8_t* argb = cairo_image_surface_get_data(image.pixels);
  const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(image.pixels));
  std::uint8_t* words = stage(image.width, image.height);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    std::memcpy(words + std::size_t{4} * image.width * y, argb + stride * y,
                std::size_t{4} * image.width);
  }
  upload(id, image);
}

unsigned long Images::picture(shell::ImageId id, Edges edges) {
  const auto it = images_.find(id);
  if (it == images_.end() || !gc_) return 0;
  Image& image = it->second;
  if (edges == Edges::Cut) {
    if (!image.mask) mask(id);
    return image.cut_picture;
  }
  if (!image.pixmap && image.pixels) send_pixels(id, image);
  return image.picture;
}

cairo_surface_t* Images::source(shell::ImageId id, cairo_surface_t* target, Edges edges) {
  const auto it = images_.find(id);
  if (it == images_.end()) return nullptr;
  Image& image = it->second;
  if (edges == Edges::Cut) {
    if (!image.mask) mask(id);
    return image.cut_pixels ? image.cut_pixels : server_surface(image, Edges::Cut);
  }
  // An image target paints from the pixels directly; any other (the X server's) from the
  // server's copy, after which the pixels in the process are no longer needed.
  if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE) {
    return image.pixels ? image.pixels : server_surface(image);
  }
  if (image.pixels && gc_ && !image.pixmap) send_pixels(id, image);
  if (image.pixmap) {
    if (cairo_surface_t* copy = server_surface(image)) return copy;
  }
  if (!image.pixels) return nullptr;  // refused by the server, and sent straight there
  if (!image.copy) {
    // A server without 32-bit pictures: a copy made like the target.
    cairo_surface_t* copy =
        cairo_surface_create_similar(target, CAIRO_CONTENT_COLOR_ALPHA,
                                     static_cast<int>(image.width), static_cast<int>(image.height));
    cairo_t* cr = cairo_create(copy);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, image.pixels, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(copy);
      return image.pixels;
    }
    image.copy = copy;
    cairo_surface_destroy(image.pixels);
    image.pixels = nullptr;
  }
  return image.copy;
}

namespace {

void fill_sheet(cairo_t* cr, const Sheet& sheet, double window_height) {
  const double a = sheet.opacity;
  // Written this way round so that a NaN opacity is refused as well.
  if (!(a > 0)) return;
  const shell::Rect& f = sheet.frame;
  // Frames measure y up from the window's bottom, cairo down from its top. In a window 100 high, a
  // sheet at y 10 and 30 high has its top at 100 - 10 - 30 = 60.
  cairo_rectangle(cr, f.x, window_height - f.y - f.height, f.width, f.height);
  cairo_set_source_rgba(cr, 0, 0, 0, a);
  cairo_fill(cr);
}

void paint_sprite(cairo_t* cr, const Sprite& sprite, double window_height, cairo_surface_t* source,
                  Edges edges) {
  const Matrix m = placement(sprite, window_height);
  cairo_matrix_t matrix;
  cairo_matrix_init(&matrix, m.xx, m.yx, m.xy, m.yy, m.x0, m.y0);
  // A sprite squashed flat shows nothing, and would put the context in an error state.
  cairo_matrix_t inverse = matrix;
  // Inverting overwrites its argument, hence the copy; only the status is of interest here.
  if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) return;
  cairo_save(cr);
  cairo_transform(cr, &matrix);
  // Only the image's own quad is composited, not the whole clip.
  cairo_rectangle(cr, 0, 0, sprite.image_width, sprite.image_height);
  cairo_clip(cr);
  cairo_set_source_surface(cr, source, 0, 0);
  const bool cut = edges == Edges::Cut;
  // The filter belongs to the pattern that `cairo_set_source_surface` has just made, so it has to
  // be set after that call, for each sprite.
  cairo_pattern_set_filter(cairo_get_source(cr), cut ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_paint_with_alpha(cr, cut ? 1.0 : sprite.opacity);
  cairo_restore(cr);
}

}  // namespace

namespace {

// Cut, a sprite shows whole or not at all, as the window's shape keeps it.
bool left_out(const Sprite& sprite, const Scene& scene, Edges edges) {
  // The scene's alpha counts too: 0.8 * 0.6 = 0.48 leaves the sprite out, while 0.9 * 0.6 = 0.54
  // keeps it, and it is then painted at full strength.
  return edges == Edges::Cut && sprite.opacity * scene.alpha < 0.5f;
}

}  // namespace

void paint(cairo_t* cr, const Scene& scene, Images& images, Edges edges) {
  const double h = scene.size.height;
  cairo_save(cr);
  // SOURCE replaces what was there, so a fill with alpha 0 really clears the last scene; OVER
  // would leave it standing. The sheets and sprites then need OVER to blend.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  const double fill = scene.fill == shell::WindowFill::Black ? 1.0 : 0.0;
  cairo_set_source_rgba(cr, 0, 0, 0, fill);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  if (scene.shade) fill_sheet(cr, *scene.shade, h);
  // The target's type decides whether `source` gives pixels in the process or a server copy.
  cairo_surface_t* target = cairo_get_target(cr);
  for (const Sprite& sprite : scene.sprites) {
    if (cover(sprite, h).empty() || left_out(sprite, scene, edges)) continue;
    if (cairo_surface_t* source = images.source(sprite.image, target, edges)) {
      paint_sprite(cr, sprite, h, source, edges);
    }
  }
  if (scene.veil) fill_sheet(cr, *scene.veil, h);
  cairo_restore(cr);
}

namespace {

// XRender's fixed-point numbers hold 16 bits before the point.
constexpr double kMostFixed = 32767;

// A value of 1.5 becomes 98304, that is 1.5 * 65536. Callers must keep values within `kMostFixed`,
// or the conversion overflows.
XFixed fixed(double v) { return XDoubleToFixed(v); }

// XRender colours have 16 bits a channel: 1.0 gives 65535 and 0.5 gives 32768.
unsigned short alpha16(double a) {
  return static_cast<unsigned short>(std::lround(std::clamp(a, 0.0, 1.0) * 0xFFFF));
}

// A box of window points as window pixels, rounded out and kept inside the window.
XRectangle pixels_of(const Box& b, double scale, const Box& window) {
  // At 1.5 pixels per point, a box from x 3 to 5 covers 4.5 to 7.5 and becomes pixels 4 to 8, four
  // wide, so partly covered pixels are painted too. The casts below need a window whose
  // coordinates fit in 16 bits.
  const int x0 = std::max(window.x0, static_cast<int>(std::floor(b.x0 * scale)));
  const int y0 = std::max(window.y0, static_cast<int>(std::floor(b.y0 * scale)));
  const int x1 = std::min(window.x1, static_cast<int>(std::ceil(b.x1 * scale)));
  const int y1 = std::min(window.y1, static_cast<int>(std::ceil(b.y1 * scale)));
  // An empty result is all zeros, so callers need to test only the width.
  if (x1 <= x0 || y1 <= y0) return {};
  return {static_cast<short>(x0), static_cast<short>(y0), static_cast<unsigned short>(x1 - x0),
          static_cast<unsigned short>(y1 - y0)};
}

void fill_sheet_on_server(Display* x, Picture target, const Sheet& sheet, double window_height,
                          double scale, const Box& window, int left, int top) {
  if (!(sheet.opacity > 0)) return;
  const XRectangle r = pixels_of(sheet_box(sheet, window_height), scale, window);
  if (r.width == 0) return;
  const XRenderColor black{0, 0, 0, alpha16(sheet.opacity)};
  // Boxes are worked out in window pixels; taking off `left` and `top` turns them into the
  // target's own pixels.
  XRenderFillRectangle(x, PictOpOver, target, &black, r.x - left, r.y - top, r.width, r.height);
}

}  // namespace

void paint_on_server(XDisplay* display, unsigned long target, double scale, const Scene& scene,
                     Images& images, Edges edges, int left, int top) {
  const double h = scene.size.height;
  const Box window{0, 0, static_cast<int>(std::ceil(scene.size.width * scale)),
                   static_cast<int>(std::ceil(scene.size.height * scale))};
  const XRenderColor fill{0, 0, 0, alpha16(scene.fill == shell::WindowFill::Black ? 1.0 : 0.0)};
  // PictOpSrc overwrites the old pixels, alpha included. The rectangle spans the whole window,
  // shifted so that window pixel (`left`, `top`) falls on the target's (0, 0); what lies outside
  // the target is dropped.
  XRenderFillRectangle(display, PictOpSrc, target, &fill, -left, -top,
                       static_cast<unsigned>(window.x1), static_cast<unsigned>(window.y1));
  if (scene.shade) fill_sheet_on_server(display, target, *scene.shade, h, scale, window, left, top);
  for (const Sprite& sprite : scene.sprites) {
    const Box cover_box = cover(sprite, h);
    if (cover_box.empty() || left_out(sprite, scene, edges)) continue;
    const XRectangle r = pixels_of(cover_box, scale, window);
    const Picture source = images.picture(sprite.image, edges);
    if (r.width == 0 || !source) continue;
    // The server samples the image at each pixel's centre taken back through the sprite's
    // placement (image pixels to pixels of the box it lands in: small numbers, which the
    // server's fixed-point transform holds on any screen).
    const Matrix m = compose(placement(sprite, h), Matrix{.xx = scale,
                                                          .yy = scale,
                                                          .x0 = -static_cast<double>(r.x),
                                                          .y0 = -static_cast<double>(r.y)});
    // XRender's transform leads from the painted pixel back to the image, so the inverse is what
    // it needs. For an image shown at twice its size the factor is 0.5: the pixel centre 6.5
    // samples the image at 3.25.
    const std::optional<Matrix> undo = inverse(m);
    if (!undo) continue;  // squashed flat: nothing shows
    const Matrix& back = *undo;
    const std::array<double, 6> numbers{back.xx, back.yx, back.xy, back.yy, back.x0, back.y0};
    // A NaN fails this comparison too, so such a sprite is skipped.
    const bool fits = std::all_of(numbers.begin(), numbers.end(),
                                  [](double v) { return std::abs(v) < kMostFixed; });
    if (!fits) continue;  // too small to see
    XTransform transform{{{fixed(back.xx), fixed(back.xy), fixed(back.x0)},
                          {fixed(back.yx), fixed(back.yy), fixed(back.y0)},
                          {0, 0, fixed(1)}}};
    // The transform stays on the picture, which sprites with the same image share, so it is set
    // anew before each composite.
    XRenderSetPictureTransform(display, source, &transform);
    Picture mask = None;
    // The mask's alpha scales the whole sprite. A cut sprite gets none: `left_out` has already
    // decided that it shows in full.
    if (sprite.opacity < 1 && edges == Edges::Blended) {
      const XRenderColor alpha{0, 0, 0, alpha16(sprite.opacity)};
      mask = XRenderCreateSolidFill(display, &alpha);
    }
    // The source offset is 0, 0 because the transform already counts from the corner of `r`, even
    // where the window's edge clipped that box.
    XRenderComposite(display, PictOpOver, source, mask, target, 0, 0, 0, 0, r.x - left, r.y - top,
                     r.width, r.height);
    // The server handles requests in order, so the mask can be freed as soon as the composite is
    // queued.
    if (mask) XRenderFreePicture(display, mask);
  }
  // Comes last because the veil has to darken the sprites as well, unlike the shade beneath them.
  if (scene.veil) fill_sheet_on_server(display, target, *scene.veil, h, scale, window, left, top);
}

}  // namespace linux_desktop
