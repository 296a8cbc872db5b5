#pragma once
// The backend's images and how a scene is painted with them. On an X display each image is sent
// to the X server as it is made and only the server keeps its pixels, so a frame sends only the
// sprites' new places, not their pixels, and the process does not hold every picture twice.
// Without a display (or before the first paint) the pixels stay in the process.

#include <cairo.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "linux/linux_scene.hpp"
#include "linux/linux_xtypes.hpp"
#include "linux/ring.hpp"
#include "shell/platform.hpp"

struct _XGC;

namespace linux_desktop {

// How a sprite's edges are painted: blended (a compositor shows the window's alpha) or cut, for
// a window with no compositor to blend it, whose pixels show as they are wherever its shape
// keeps them. Cut, each image pixel shows whole in its own colour or not at all, sampled
// nearest so that the shape (`opaque_shape`) keeps exactly the pixels painted.
enum class Edges : std::uint8_t { Blended, Cut };

class Images {
 public:
  Images() = default;
  Images(const Images&) = delete;
  Images& operator=(const Images&) = delete;
  ~Images();

  // From now on new images go straight to `display`'s server, when it has 32-bit pixmaps with
  // alpha. The display must outlive the images.
  void send_to(XDisplay* display, int screen);

  // A new image from premultiplied RGBA bytes (`width` × `height`, rows top first, packed);
  // 0 when the size is zero or the bytes are too few.
  shell::ImageId add(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba);
  void release(shell::ImageId id);
  // Reads, without waiting for the server, its answers to the images sent so far: one it
  // refused (short of memory) is left out from then on, with `problem` set. True when one was.
  // Until the answer comes an image is painted as sent, so whatever paints with the server's
  // pictures ignores the server's errors (`ErrorTrap`). Called once a frame.
  bool check();
  // The image's size in pixels; 0 × 0 for an unknown id.
  std::uint32_t width(shell::ImageId id) const;
  std::uint32_t height(shell::ImageId id) const;
  // The surface to paint `id` onto `target` from: a copy made like `target` on first use (the
  // pixels in the process are let go then), or the image itself; null for an unknown id. Cut
  // edges come from the image's cut copy (made with its mask), null when it has none.
  cairo_surface_t* source(shell::ImageId id, cairo_surface_t* target, Edges edges = Edges::Blended);
  // Whether images go to the X server, so that the server can composite them.
  bool on_server() const { return gc_ != nullptr; }
  // The server's picture of `id` (an XRender Picture, sampled bilinearly), sent on first use if
  // it was made before the images went to the server, or of its cut copy (sampled nearest); 0
  // for an unknown id or without a server.
  unsigned long picture(shell::ImageId id, Edges edges = Edges::Blended);
  // The image's mostly opaque pixels by rows (`opaque_mask`, worked out on first use, with the
  // image's cut copy), or null for an unknown id.
  const std::vector<Box>* mask(shell::ImageId id);
  std::size_t size() const { return images_.size(); }
  // What went wrong last, as one line for the user; empty when nothing did.
  const std::string& problem() const { return problem_; }

 private:
  struct Image {
    cairo_surface_t* pixels = nullptr;  // null once the pixels are on the server
    cairo_surface_t* copy = nullptr;    // the server's pixels as a drawing surface, made on use
    unsigned long pixmap = 0;           // the server's pixels (an XID)
    unsigned long picture = 0;          // and the server's picture of them (an XID)
    std::uint32_t width = 0, height = 0;
    std::optional<std::vector<Box>> mask;
    // The copy with cut edges, made with the mask: on the server (sampled nearest), or in the
    // process without one.
    cairo_surface_t* cut_pixels = nullptr;
    cairo_surface_t* cut_copy = nullptr;
    unsigned long cut_pixmap = 0, cut_picture = 0;
    // Sent, and the server's answer not read yet: the image's own pixels, its cut copy's.
    bool waiting = false, cut_waiting = false;
  };
  // Pixels sent to the server, and the requests that made them there.
  struct Upload {
    shell::ImageId id = 0;
    Edges edges = Edges::Blended;
    std::vector<std::uint32_t> requests;
    bool shared = false;  // read from the shared memory, whose span it holds until answered
  };
  // Makes the cut copy from the image's pixels (native ARGB words, rows `stride` apart).
  void make_cut(shell::ImageId id, Image& image, const std::uint8_t* argb, int stride);
  // Room for the packed native ARGB words of an image of `width` × `height` on its way to the
  // server: in the shared memory when it has room, else in the process.
  std::uint8_t* stage(std::uint32_t width, std::uint32_t height);
  // Sends the staged words to a new pixmap and its picture (the image's own, or its cut copy's);
  // the server's answer is read later (`check`).
  void upload(shell::ImageId id, Image& image, Edges edges = Edges::Blended);
  // Sends the words staged in the process, as `upload` does.
  void send_through_socket(Upload& sent, std::uint32_t pixmap, std::uint32_t gc, std::uint32_t w,
                           std::uint32_t h);
  // Attaches memory shared with the server, when it can (`shared_`).
  void share();
  // Sends the pixels an image holds in the process; they go once the server has them.
  void send_pixels(shell::ImageId id, Image& image);
  // Takes the server's answer to `upload`: lets the pixels sent go, or what it made on refusal.
  void settle(const Upload& upload, bool ok);
  // Waits for the server's answer to the image's pixels (`edges`) when it has not come yet.
  void wait_for(const Image& image, Edges edges);
  // The server's pixels of an image sent there, as a drawing surface; null when it refused them.
  cairo_surface_t* server_surface(Image& image, Edges edges = Edges::Blended);
  void drop(Image& image);

  std::unordered_map<shell::ImageId, Image> images_;
  shell::ImageId next_ = 1;
  XDisplay* display_ = nullptr;
  int screen_ = 0;
  void* format_ = nullptr;  // the server's 32-bit ARGB picture format (XRenderPictFormat*)
  _XGC* gc_ = nullptr;      // for 32-bit pixmaps
  std::vector<std::uint32_t> scratch_;  // one image's pixels on their way to the server
  std::vector<std::uint32_t> swapped_;  // and in the server's byte order, when not this machine's
  std::size_t most_request_ = 0;        // the longest request the server takes, in bytes
  // Memory shared with a server on this machine, which reads new images from it in one short
  // request each instead of through the socket, where a busy server makes the sender wait.
  std::uint8_t* shared_ = nullptr;
  std::uint32_t segment_ = 0;          // the server's name for it
  std::optional<Ring> ring_;           // its spans the server has still to read
  std::optional<std::size_t> staged_;  // where in it the image being sent was staged
  std::deque<Upload> unanswered_;      // oldest first
  std::string problem_;
};

// Paints `scene` inside the context's clip, whose origin is the window's top left in points:
// the fill, the shade, the sprites back to front, the veil. The whole window's opacity is left
// to the compositor, which blends it without a repaint.
void paint(cairo_t* cr, const Scene& scene, Images& images, Edges edges = Edges::Blended);

// Paints `scene` as `paint` does, but by the X server's own compositing, onto `target` (an
// XRender picture of the window's pixels at `scale` pixels per point, clipped as it should be
// painted, whose top left is window pixel `left`, `top`: it may hold only part of the window).
// A frame is then a handful of requests, whatever the sprites' sizes.
void paint_on_server(XDisplay* display, unsigned long target, double scale, const Scene& scene,
                     Images& images, Edges edges = Edges::Blended, int left = 0, int top = 0);

}  // namespace linux_desktop
