// Images sent to a real X server (a private Xvfb, its memory bounded) and painted there by the
// server's own compositing, read back pixel by pixel; and what happens when it has no room.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "linux/linux_paint.hpp"
#include "linux/linux_xprops.hpp"

// Xlib's macros (None, Bool) clash with names in the test library: it comes last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>
#include <gdk/gdkx.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace linux_desktop {
namespace {

// The most address space the server may take: room for itself and small images, none for one
// of `kHuge` × `kHuge` pixels.
constexpr rlim_t kServerMemory = rlim_t{100} << 20;
constexpr std::uint32_t kHuge = 5000;  // 100 MB of pixels

// An Xvfb of its own for one test, opened through GDK (whose error traps the backend uses).
class PrivateServer {
 public:
  PrivateServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const rlimit limit{kServerMemory, kServerMemory};
      setrlimit(RLIMIT_AS, &limit);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "64x64x24", "-nolisten",
             "tcp", "-extension", "GLX", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    gdk_set_allowed_backends("x11");
    display_ = gdk_display_open((":" + number).c_str());
  }
  ~PrivateServer() {
    if (display_) gdk_display_close(display_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  PrivateServer(const PrivateServer&) = delete;
  PrivateServer& operator=(const PrivateServer&) = delete;

  Display* x() const { return display_ ? GDK_DISPLAY_XDISPLAY(display_) : nullptr; }
  bool alive() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_ = -1;
  GdkDisplay* display_ = nullptr;
};

// `width` × `height` premultiplied RGBA pixels, opaque, each row's colour from its number.
std::vector<std::uint8_t> rows(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> rgba(std::size_t{4} * width * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* p = &rgba[4 * (std::size_t{y} * width + x)];
      p[0] = static_cast<std::uint8_t>(y);
      p[1] = static_cast<std::uint8_t>(y >> 8);
      p[2] = 200;
      p[3] = 255;
    }
  }
  return rgba;
}

// A scene of one window `width` × `height` points showing `image` unscaled at its bottom left.
Scene showing(Images& images, shell::ImageId image, int width, int height) {
  Scene scene;
  scene.size = {static_cast<double>(width), static_cast<double>(height)};
  Sprite sprite;
  sprite.layer = 1;
  sprite.image = image;
  sprite.image_width = images.width(image);
  sprite.image_height = images.height(image);
  sprite.bounds = {static_cast<double>(sprite.image_width),
                   static_cast<double>(sprite.image_height)};
  sprite.anchor = {0, 0};
  scene.sprites.push_back(sprite);
  return scene;
}

// A 32-bit pixmap and its picture to paint on, read back as native ARGB words.
struct Target {
  Display* x;
  int width, height;
  Pixmap pixmap = XCreatePixmap(x, DefaultRootWindow(x), static_cast<unsigned>(width),
                                static_cast<unsigned>(height), 32);
  Picture picture =
      XRenderCreatePicture(x, pixmap, XRenderFindStandardFormat(x, PictStandardARGB32), 0, nullptr);
  ~Target() {
    XRenderFreePicture(x, picture);
    XFreePixmap(x, pixmap);
  }
  std::uint32_t at(int px, int py) const {
    XImage* image = XGetImage(x, pixmap, px, py, 1, 1, AllPlanes, ZPixmap);
    const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0));
    XDestroyImage(image);
    return pixel;
  }
};

TEST(ServerPaint, ImagesArriveWholeThroughSharedMemoryOrTheSocket) {
  PrivateServer server;
  if (!server.x()) GTEST_SKIP() << "no Xvfb to run";
  Images images;
  images.send_to(server.x(), DefaultScreen(server.x()));
  ASSERT_TRUE(images.on_server());
  // 300 × 400 fits the memory shared with the server; 1500 × 1500 (9 MB) does not, and goes
  // through the socket in bands of 43 rows, each a request of the core protocol's size.
  for (const std::uint32_t side : {300u, 1500u}) {
    SCOPED_TRACE(side);
    const std::uint32_t height = side == 300 ? 400 : side;
    const shell::ImageId id = images.add(side, height, rows(side, height));
    ASSERT_NE(id, 0u);
    const Target target{server.x(), static_cast<int>(side), static_cast<int>(height)};
    {
      const ErrorTrap trap(server.x());
      paint_on_server(server.x(), target.picture, 1,
                      showing(images, id, static_cast<int>(side), static_cast<int>(height)),
                      images);
    }
    XSync(server.x(), False);
    EXPECT_FALSE(images.check());
    for (const int y : {0, 1, 42, 43, 217, 218, static_cast<int>(height) - 1}) {
      SCOPED_TRACE(y);
      const std::uint32_t want =
          0xFF000000u | std::uint32_t(y & 255) << 16 | std::uint32_t(y >> 8) << 8 | 200u;
      EXPECT_EQ(target.at(0, y), want);
      EXPECT_EQ(target.at(static_cast<int>(side) - 1, y), want);
    }
  }
}

TEST(ServerPaint, AnImageTheServerHasNoRoomForIsLeftOutAndNothingEnds) {
  PrivateServer server;
  if (!server.x()) GTEST_SKIP() << "no Xvfb to run";
  Images images;
  images.send_to(server.x(), DefaultScreen(server.x()));
  const shell::ImageId small = images.add(8, 8, rows(8, 8));
  const shell::ImageId huge = images.add(kHuge, kHuge, rows(kHuge, kHuge));
  const shell::ImageId dropped = images.add(kHuge, kHuge, rows(kHuge, kHuge));
  ASSERT_NE(huge, 0u);  // sent; the server has not answered yet
  const Target target{server.x(), 8, 8};
  {
    // Painted and released before the answer comes: the server's errors are ignored.
    const ErrorTrap trap(server.x());
    paint_on_server(server.x(), target.picture, 1, showing(images, huge, 8, 8), images);
    images.release(dropped);
  }
  EXPECT_TRUE(images.problem().empty());
  XSync(server.x(), False);  // the answers are in
  EXPECT_TRUE(images.check());
  EXPECT_EQ(images.problem(),
            "the X server has no room for some of the bears' pictures; they are left out");
  EXPECT_EQ(images.picture(huge), 0u);
  EXPECT_NE(images.picture(small), 0u);
  EXPECT_FALSE(images.check());  // each answer is taken once

  // The server is well, and later images reach it.
  const shell::ImageId later = images.add(8, 8, rows(8, 8));
  paint_on_server(server.x(), target.picture, 1, showing(images, later, 8, 8), images);
  XSync(server.x(), False);
  EXPECT_FALSE(images.check());
  EXPECT_EQ(target.at(3, 5), 0xFF0500C8u);
  EXPECT_TRUE(server.alive());
}

}  // namespace
}  // namespace linux_desktop
