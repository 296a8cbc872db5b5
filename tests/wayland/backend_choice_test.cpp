// Which backend a Linux session gets, and the line that says why there is none.

#include "wayland/backend_choice.hpp"

#include <gtest/gtest.h>

namespace wayland_desktop {
namespace {

TEST(BackendChoice, LayerShellGetsTheNativeBackendElseAnXDisplayElseNone) {
  struct Case {
    Session session;
    Backend want;
  };
  const Case cases[] = {
      {{.wayland_display = true, .reached = true, .layer_shell = true, .x_display = true},
       Backend::Wayland},
      {{.wayland_display = true, .reached = true, .layer_shell = true}, Backend::Wayland},
      // GNOME: Wayland without a layer shell, XWayland's display beside it.
      {{.wayland_display = true, .reached = true, .x_display = true}, Backend::X11},
      // A compositor that is gone leaves the X display, when there is one.
      {{.wayland_display = true, .x_display = true}, Backend::X11},
      {{.x_display = true}, Backend::X11},
      {{.wayland_display = true, .reached = true}, Backend::None},
      {{.wayland_display = true}, Backend::None},
      {{}, Backend::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choose_backend(c.session), c.want) << c.session.wayland_display << c.session.reached
                                                 << c.session.layer_shell << c.session.x_display;
  }
}

TEST(BackendChoice, TheReasonNamesWhatIsMissingOnOneLine) {
  const std::string no_shell = no_backend_reason({.wayland_display = true, .reached = true});
  const std::string gone = no_backend_reason({.wayland_display = true});
  EXPECT_NE(gone.find("couldn't connect to the Wayland display"), std::string::npos);
  EXPECT_NE(no_shell.find("no layer shell"), std::string::npos);
  EXPECT_NE(no_shell.find("DISPLAY is not set"), std::string::npos);
  const std::string nothing = no_backend_reason({});
  EXPECT_NE(nothing.find("neither WAYLAND_DISPLAY nor DISPLAY"), std::string::npos);
  EXPECT_EQ(no_shell.find('\n'), std::string::npos);
  EXPECT_EQ(nothing.find('\n'), std::string::npos);
  EXPECT_EQ(gone.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace wayland_desktop
