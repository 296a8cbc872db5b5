// A small X client for the end-to-end tests: windows of known geometry that report the clicks
// they get, a panel that reserves a screen edge, and a display name written into an output's
// EDID.
//
//   x11_helper window TITLE WxH+X+Y [fullscreen] [undecorated] [colour RRGGBB] [inhibit]
//   x11_helper dock WxH+X+Y bottom|top PIXELS
//   x11_helper edid OUTPUT NAME
//   x11_helper compositor              (exit status 0 when a compositor runs)
//   x11_helper shot FILE [WxH+X+Y]      (the screen, or part of it, as a binary PPM)
//   x11_helper background RRGGBB        (the desktop's background, as compositors read it)
//   x11_helper ticker                   (a bare GTK program drawing 60 frames a second)
//
// A window or dock prints "ready WINDOW-ID" once it is shown, then "click BUTTON X Y" (root
// pixels) for every button press, and lives until it is killed. With "inhibit" the window's
// program asks org.freedesktop.ScreenSaver on the session bus to keep the screen on, as browsers
// do, and holds its connection open.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/Xrender.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Geometry {
  int x = 0, y = 0;
  unsigned width = 0, height = 0;
};

Geometry parse_geometry(const char* text) {
  Geometry g;
  const int mask = XParseGeometry(text, &g.x, &g.y, &g.width, &g.height);
  if ((mask & (WidthValue | HeightValue | XValue | YValue)) !=
      (WidthValue | HeightValue | XValue | YValue)) {
    std::fprintf(stderr, "x11_helper: geometry must be WxH+X+Y, not %s\n", text);
    std::exit(2);
  }
  return g;
}

Atom atom(Display* d, const char* name) { return XInternAtom(d, name, False); }

void set_cardinals(Display* d, Window w, const char* property, Atom type,
                   const std::vector<long>& values) {
  XChangeProperty(d, w, atom(d, property), type, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()),
                  static_cast<int>(values.size()));
}

Window make_window(Display* d, const char* title, const Geometry& g, unsigned long colour) {
  XSetWindowAttributes attributes{};
  attributes.background_pixel = colour;
  attributes.event_mask = ButtonPressMask | ExposureMask | StructureNotifyMask;
  const Window w =
      XCreateWindow(d, DefaultRootWindow(d), g.x, g.y, g.width, g.height, 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
  XStoreName(d, w, title);
  XChangeProperty(d, w, atom(d, "_NET_WM_NAME"), atom(d, "UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title),
                  static_cast<int>(std::strlen(title)));
  set_cardinals(d, w, "_NET_WM_PID", XA_CARDINAL, {static_cast<long>(getpid())});
  // The window manager keeps a position the user asked for.
  XSizeHints* hints = XAllocSizeHints();
  hints->flags = USPosition | USSize;
  hints->x = g.x;
  hints->y = g.y;
  hints->width = static_cast<int>(g.width);
  hints->height = static_cast<int>(g.height);
  XSetWMNormalHints(d, w, hints);
  XFree(hints);
  return w;
}

// Shows the window, reports it, and then reports every click until killed.
[[noreturn]] void serve(Display* d, Window w) {
  XMapWindow(d, w);
  bool ready = false;
  for (;;) {
    XEvent event;
    XNextEvent(d, &event);
    if (event.type == Expose && !ready) {
      ready = true;
      std::printf("ready %lu\n", w);
    } else if (event.type == ButtonPress) {
      std::printf("click %u %d %d\n", event.xbutton.button, event.xbutton.x_root,
                  event.xbutton.y_root);
    }
    std::fflush(stdout);
  }
}

int window(Display* d, int argc, char** argv) {
  if (argc < 4) return 2;
  const Geometry g = parse_geometry(argv[3]);
  unsigned long colour = 0x2060c0;
  bool fullscreen = false, undecorated = false, inhibit = false;
  for (int i = 4; i < argc; ++i) {
    if (std::strcmp(argv[i], "fullscreen") == 0) fullscreen = true;
    if (std::strcmp(argv[i], "inhibit") == 0) inhibit = true;
    if (std::strcmp(argv[i], "undecorated") == 0) undecorated = true;
    if (std::strcmp(argv[i], "colour") == 0 && i + 1 < argc)
      colour = std::strtoul(argv[++i], nullptr, 16);
  }
  const Window w = make_window(d, argv[2], g, colour);
  if (fullscreen) {
    set_cardinals(d, w, "_NET_WM_STATE", XA_ATOM,
                  {static_cast<long>(atom(d, "_NET_WM_STATE_FULLSCREEN"))});
  }
  if (undecorated) {
    // Motif hints: decorations given, and none of them.
    set_cardinals(d, w, "_MOTIF_WM_HINTS", atom(d, "_MOTIF_WM_HINTS"), {2, 0, 0, 0, 0});
  }
  if (inhibit) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    GVariant* reply = bus ? g_dbus_connection_call_sync(
                                bus, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                "org.freedesktop.ScreenSaver", "Inhibit",
                                g_variant_new("(ss)", "Player", "Playing a video"),
                                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
                                nullptr)
                          : nullptr;
    if (!reply) return 3;
    g_variant_unref(reply);
  }
  serve(d, w);
}

int dock(Display* d, int argc, char** argv) {
  if (argc < 5) return 2;
  const Geometry g = parse_geometry(argv[2]);
  const bool bottom = std::strcmp(argv[3], "bottom") == 0;
  const long pixels = std::strtol(argv[4], nullptr, 10);
  const Window w = make_window(d, "borv test panel", g, 0x404040);
  set_cardinals(d, w, "_NET_WM_WINDOW_TYPE", XA_ATOM,
                {static_cast<long>(atom(d, "_NET_WM_WINDOW_TYPE_DOCK"))});
  std::vector<long> strut(12, 0);
  const long x0 = g.x, x1 = g.x + static_cast<long>(g.width) - 1;
  if (bottom) {
    strut[3] = pixels, strut[10] = x0, strut[11] = x1;
  } else {
    strut[2] = pixels, strut[8] = x0, strut[9] = x1;
  }
  set_cardinals(d, w, "_NET_WM_STRUT_PARTIAL", XA_CARDINAL, strut);
  serve(d, w);
}

// 128 bytes of EDID with the display name descriptor (0xFC) and a valid checksum.
std::array<unsigned char, 128> edid_named(const char* name) {
  std::array<unsigned char, 128> e{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  e[8] = 0x1E, e[9] = 0x6D;  // a manufacturer, "GSM"
  e[18] = 1, e[19] = 3;      // EDID 1.3
  unsigned char* d = &e[54];
  d[3] = 0xFC;
  const std::size_t n = std::strlen(name);
  for (std::size_t i = 0; i < 13; ++i) d[5 + i] = i < n ? name[i] : i == n ? 0x0A : 0x20;
  for (const std::size_t at : {72u, 90u, 108u}) e[at + 3] = 0x10;  // dummy descriptors
  unsigned sum = 0;
  for (std::size_t i = 0; i < 127; ++i) sum += e[i];
  e[127] = static_cast<unsigned char>((256 - sum % 256) % 256);
  return e;
}

int edid(Display* d, int argc, char** argv) {
  if (argc < 4) return 2;
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(d, DefaultRootWindow(d));
  int status = 1;
  for (int i = 0; resources && i < resources->noutput; ++i) {
    XRROutputInfo* info = XRRGetOutputInfo(d, resources, resources->outputs[i]);
    if (info && std::strcmp(info->name, argv[2]) == 0) {
      const auto block = edid_named(argv[3]);
      XRRChangeOutputProperty(d, resources->outputs[i], atom(d, "EDID"), XA_INTEGER, 8,
                              PropModeReplace, block.data(), static_cast<int>(block.size()));
      XSync(d, False);
      status = 0;
    }
    if (info) XRRFreeOutputInfo(info);
  }
  if (resources) XRRFreeScreenResources(resources);
  if (status != 0) std::fprintf(stderr, "x11_helper: no output named %s\n", argv[2]);
  return status;
}

// The root window as shown (with a compositor: as composited), written as a binary PPM.
int shot(Display* d, int argc, char** argv) {
  if (argc < 3) return 2;
  XWindowAttributes root;
  XGetWindowAttributes(d, DefaultRootWindow(d), &root);
  Geometry part{0, 0, static_cast<unsigned>(root.width), static_cast<unsigned>(root.height)};
  if (argc > 3) part = parse_geometry(argv[3]);
  // Through shared memory the picture does not travel down the socket.
  XShmSegmentInfo segment{};
  XImage* image = XShmCreateImage(d, root.visual, static_cast<unsigned>(root.depth), ZPixmap,
                                  nullptr, &segment, part.width, part.height);
  if (!image) return 1;
  segment.shmid =
      shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * image->height,
             IPC_CREAT | 0600);
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  segment.readOnly = False;
  XShmAttach(d, &segment);
  shmctl(segment.shmid, IPC_RMID, nullptr);
  if (!XShmGetImage(d, DefaultRootWindow(d), image, part.x, part.y, AllPlanes)) return 1;
  const int width = static_cast<int>(part.width), height = static_cast<int>(part.height);
  std::vector<unsigned char> rgb(3 * static_cast<std::size_t>(width) * height);
  unsigned char* out = rgb.data();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      *out++ = static_cast<unsigned char>((p & image->red_mask) >> 16);
      *out++ = static_cast<unsigned char>((p & image->green_mask) >> 8);
      *out++ = static_cast<unsigned char>(p & image->blue_mask);
    }
  }
  XShmDetach(d, &segment);
  image->data = nullptr;
  XDestroyImage(image);
  shmdt(segment.shmaddr);
  std::FILE* f = std::fopen(argv[2], "wb");
  if (!f) return 1;
  std::fprintf(f, "P6\n%d %d\n255\n", width, height);
  const bool written = std::fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
  return std::fclose(f) == 0 && written ? 0 : 1;
}

// A root pixmap of one colour, named in the properties compositors paint the background from,
// kept after this client leaves.
int background(Display* d, int argc, char** argv) {
  if (argc < 3) return 2;
  const Window root = DefaultRootWindow(d);
  const Pixmap tile = XCreatePixmap(d, root, 8, 8, static_cast<unsigned>(DefaultDepth(d, 0)));
  GC gc = XCreateGC(d, tile, 0, nullptr);
  XSetForeground(d, gc, std::strtoul(argv[2], nullptr, 16));
  XFillRectangle(d, tile, gc, 0, 0, 8, 8);
  XFreeGC(d, gc);
  for (const char* name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"}) {
    set_cardinals(d, root, name, XA_PIXMAP, {static_cast<long>(tile)});
  }
  XSetWindowBackgroundPixmap(d, root, tile);
  XClearWindow(d, root);
  XSetCloseDownMode(d, RetainPermanent);
  return 0;
}

// Puts a window that no longer exists at the top of the root's stacking list, as the window
// manager's list stands for a moment after a window closes, and prints its id.
int gone(Display* d) {
  const Window root = DefaultRootWindow(d);
  const Window w = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(d, w);
  std::vector<long> stacking;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, root, atom(d, "_NET_CLIENT_LIST_STACKING"), 0, 4096, False, XA_WINDOW,
                         &type, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* ids = reinterpret_cast<const long*>(data);
    stacking.assign(ids, ids + count);
  }
  if (data) XFree(data);
  stacking.push_back(static_cast<long>(w));
  set_cardinals(d, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW, stacking);
  XSync(d, False);
  std::printf("%lu\n", w);
  return 0;
}

// What 60 frames a second cost any GTK program on this desktop, for the benchmark to show beside
// the application's own cost: a timer on GTK's main loop, armed afresh for each frame, that moves
// a 300-pixel square across a transparent overlay: two fill requests and one flush a frame.
struct Ticker {
  Display* x = nullptr;
  Picture picture = 0;
  int frame = 0;
};

gboolean tick(gpointer data) {
  auto* t = static_cast<Ticker*>(data);
  const int at = 100 + 2 * (t->frame++ % 600);
  const XRenderColor clear{0, 0, 0, 0}, brown{0x6000, 0x4000, 0x2000, 0xFFFF};
  XRenderFillRectangle(t->x, PictOpSrc, t->picture, &clear, at - 2, 100, 2, 300);
  XRenderFillRectangle(t->x, PictOpSrc, t->picture, &brown, at, 100, 300, 300);
  XFlush(t->x);
  g_timeout_add(16, tick, data);
  return G_SOURCE_REMOVE;
}

int ticker() {
  if (!gtk_init_check(nullptr, nullptr)) return 1;
  Ticker t;
  t.x = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  const int screen = DefaultScreen(t.x);
  XVisualInfo info{};
  if (!XMatchVisualInfo(t.x, screen, 32, TrueColor, &info)) return 1;
  const Window root = RootWindow(t.x, screen);
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.colormap = XCreateColormap(t.x, root, info.visual, AllocNone);
  const Window w =
      XCreateWindow(t.x, root, 0, 0, static_cast<unsigned>(DisplayWidth(t.x, screen)),
                    static_cast<unsigned>(DisplayHeight(t.x, screen)), 0, 32, InputOutput,
                    info.visual, CWOverrideRedirect | CWColormap | CWBorderPixel | CWBackPixel, &a);
  XMapWindow(t.x, w);
  t.picture = XRenderCreatePicture(t.x, w, XRenderFindVisualFormat(t.x, info.visual), 0, nullptr);
  std::printf("ready %lu\n", w);
  std::fflush(stdout);
  g_timeout_add(16, tick, &t);
  gtk_main();
  return 0;
}

int run(Display* d, int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "window") return window(d, argc, argv);
  if (what == "dock") return dock(d, argc, argv);
  if (what == "edid") return edid(d, argc, argv);
  if (what == "shot") return shot(d, argc, argv);
  if (what == "background") return background(d, argc, argv);
  if (what == "gone") return gone(d);
  if (what == "ticker") return ticker();
  if (what == "compositor") {
    return XGetSelectionOwner(d, XInternAtom(d, "_NET_WM_CM_S0", False)) != None ? 0 : 1;
  }
  std::fprintf(stderr,
               "usage: x11_helper window|dock|edid|compositor|shot|background|gone|ticker ...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "x11_helper: no X display\n");
    return 1;
  }
  const int status = run(d, argc, argv);
  // Closed here, so a leak checker sees what the helper itself forgot.
  XCloseDisplay(d);
  return status;
}
