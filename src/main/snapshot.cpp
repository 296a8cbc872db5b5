#include "main/snapshot.hpp"

#include <fmt/format.h>

#include <array>
#include <utility>
#include <vector>

#include "art/render.hpp"
#include "main/cairo_image.hpp"
#include "main/png.hpp"
#include "main/whole_file.hpp"
#include "pen/image.hpp"

namespace tools {

namespace {

using stage::Pose;
using stage::PoseCode;

// The poses of the sheet, in order, for each bear; a quarter of the way through each cycle, or
// half-way through the roar and the nuzzle, where they are at their fullest.
constexpr std::array<Pose, 14> kSheetPoses{
    PoseCode::Walk,   PoseCode::Wave,
    PoseCode::Roar,   PoseCode::Dance,
    PoseCode::Wiggle, PoseCode::Sit,
    PoseCode::Stoop,  Pose::eat(stage::Snack::candy(0)),
    PoseCode::Reach,  Pose::eat(stage::Snack::berry()),
    PoseCode::Look,   PoseCode::Cheer,
    PoseCode::Hug,    PoseCode::Nuzzle,
};

constexpr std::uint32_t kPictureHeight = 300;
constexpr int kColumns = 7;
constexpr int kIconSize = 1024;
constexpr std::uint32_t kIconBearHeight = 1340;

stage::BearPicture sheet_picture(bool little, Pose pose) {
  const int frames = stage::frames(pose.code);
  const bool halfway = pose.code == PoseCode::Roar || pose.code == PoseCode::Nuzzle;
  return {.little = little,
          .pose = pose,
          .level = 10,
          .frame = static_cast<std::uint8_t>(halfway ? frames / 2 : frames / 4)};
}

std::optional<std::string> write_png(const std::filesystem::path& path, cairo_surface_t* image) {
  png::Encoder encoder;
  return write_whole_file(path, encoder.encode(view_of(image)));
}

// Draws `picture` unscaled and unfiltered with its top left corner at (x, y).
void stamp(cairo_t* cr, cairo_surface_t* picture, int x, int y) {
  cairo_set_source_surface(cr, picture, x, y);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
}

std::optional<std::string> write_sheet(const std::filesystem::path& folder) {
  std::vector<pen::CairoImage> pictures;
  for (bool little : {false, true}) {
    for (Pose pose : kSheetPoses) {
      pictures.emplace_back(art::render(sheet_picture(little, pose), kPictureHeight));
    }
  }
  const int w = pictures.front().width();
  const int rows = (static_cast<int>(pictures.size()) + kColumns - 1) / kColumns;
  Surface sheet =
      blank_surface(kColumns * w, rows * static_cast<int>(kPictureHeight), "sheet size");
  Context cr = context_for(sheet.get(), "sheet size");
  pen::fill_rgb(cr.get(), 246, 241, 232);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
    stamp(cr.get(), pictures[i].surface(), w * col, static_cast<int>(kPictureHeight) * row);
    cairo_paint(cr.get());
  }
  return write_png(folder / "sheet.png", sheet.get());
}

// A rounded square from (100, 100) to (924, 924) with corners of radius 185.
void rounded_square(cairo_t* cr) {
  constexpr double k = 102.1755;  // the control-point offset of a quarter circle of radius 185
  cairo_move_to(cr, 285, 100);
  cairo_line_to(cr, 739, 100);
  cairo_curve_to(cr, 739 + k, 100, 924, 285 - k, 924, 285);
  cairo_line_to(cr, 924, 739);
  cairo_curve_to(cr, 924, 739 + k, 739 + k, 924, 739, 924);
  cairo_line_to(cr, 285, 924);
  cairo_curve_to(cr, 285 - k, 924, 100, 739 + k, 100, 739);
  cairo_line_to(cr, 100, 285);
  cairo_curve_to(cr, 100, 285 - k, 285 - k, 100, 285, 100);
  cairo_close_path(cr);
}

// How an edition's icon looks: its background and its bear.
struct IconLook {
  std::array<double, 3> background;  // 0 to 255
  bool little;
  const char* file;
};
constexpr IconLook kAwakeIcon{{246, 226, 196}, false, "icon.png"};
// The Saver's bear is the little one, out in the night sky Night Time brings.
constexpr IconLook kSaverIcon{{28, 36, 66}, true, "saver-icon.png"};

// The sizes of an icon theme's fixed-size folders that panels and menus ask for: a tray loads
// the one nearest its own size rather than scaling the whole drawing down every time.
constexpr std::array<int, 8> kSmallIconSizes{16, 22, 24, 32, 48, 64, 128, 256};

Surface draw_icon(const IconLook& look) {
  Surface mask{cairo_image_surface_create(CAIRO_FORMAT_A8, kIconSize, kIconSize)};
  {
    Context m = context_for(mask.get(), "icon size");
    cairo_set_fill_rule(m.get(), CAIRO_FILL_RULE_WINDING);
    rounded_square(m.get());
    cairo_fill(m.get());
  }
  Surface icon = blank_surface(kIconSize, kIconSize, "icon size");
  Context cr = context_for(icon.get(), "icon size");
  cairo_set_fill_rule(cr.get(), CAIRO_FILL_RULE_WINDING);
  rounded_square(cr.get());
  cairo_set_source_rgb(cr.get(), look.background[0] / 255.0, look.background[1] / 255.0,
                       look.background[2] / 255.0);
  cairo_fill(cr.get());

  const stage::BearPicture walking{
      .little = look.little, .pose = PoseCode::Walk, .level = 10, .frame = 0};
  const pen::CairoImage bear(art::render(walking, kIconBearHeight));
  // Only the part of the bear inside the rounded square shows.
  stamp(cr.get(), bear.surface(), (kIconSize - bear.width()) / 2, 20);
  cairo_mask_surface(cr.get(), mask.get(), 0, 0);
  return icon;
}

std::optional<std::string> write_icon(const std::filesystem::path& folder, const IconLook& look) {
  const Surface icon = draw_icon(look);
  return write_png(folder / look.file, icon.get());
}

// `icon` scaled down to `size` pixels square, every source pixel counted (Cairo's good filter
// averages over the whole footprint when shrinking this much).
Surface shrunk(cairo_surface_t* icon, int size) {
  Surface small = blank_surface(size, size, "icon size");
  Context cr = context_for(small.get(), "icon size");
  const double factor = static_cast<double>(size) / cairo_image_surface_get_width(icon);
  cairo_scale(cr.get(), factor, factor);
  cairo_set_source_surface(cr.get(), icon, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
  cairo_paint(cr.get());
  return small;
}

}  // namespace

SnapshotResult run_snapshot(const Options& options) {
  const std::filesystem::path& folder = *options.snapshot;
  if (auto error = make_folder(folder)) return {0, std::move(error)};
  if (auto error = write_sheet(folder)) return {0, std::move(error)};
  if (auto error = write_icon(folder, kAwakeIcon)) return {0, std::move(error)};
  return {static_cast<int>(2 * kSheetPoses.size()), std::nullopt};
}

std::optional<std::string> write_build_icons(const std::filesystem::path& folder) {
  if (auto error = make_folder(folder)) return error;
  if (auto error = write_icon(folder, kSaverIcon)) return error;
  for (const auto& [look, name] :
       {std::pair{kAwakeIcon, "borv-awake"}, std::pair{kSaverIcon, "borv-saver"}}) {
    const Surface icon = draw_icon(look);
    for (const int size : kSmallIconSizes) {
      const Surface small = shrunk(icon.get(), size);
      if (auto error = write_png(folder / fmt::format("{}-{}.png", name, size), small.get())) {
        return error;
      }
    }
  }
  return std::nullopt;
}

}  // namespace tools
