/*
 * Turns a bear picture into pixels. The size fixes the buffer and the scale, the picture fixes the
 * palette and the figure, and then either the back or the front is painted. Later shapes cover
 * earlier ones, so the order of calls decides what lies in front. The views share one pen, whose
 * lean and sway must be set before the first shape is drawn.
 */
#include "art/render.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "art/arms.hpp"
#include "art/body.hpp"
#include "art/figure.hpp"
#include "art/head.hpp"
#include "art/outline.hpp"
#include "art/palette.hpp"
#include "art/pen.hpp"
#include "props/props.hpp"

namespace art {

Extent bear_extent(std::uint32_t size) {
  const std::uint32_t height = std::max<std::uint32_t>(size, 16);
  // Size 100 gives 110.6, so a width of 111; size 10 is raised to 16 and gives 18.
  const float width = std::round(250.0f * static_cast<float>(height) / 226.0f);
  return {std::max<std::uint32_t>(1, static_cast<std::uint32_t>(width)), height};
}

namespace {

void back_view(const Pen& pen, const Palette& palette, const Figure& f) {
  leg(pen, palette, Side::Left, f.left_step);
  leg(pen, palette, Side::Right, f.right_step);
  pen.fur(palette, body_outline(0, 0));
  outline(pen, palette, {}, Posture::Standing);
  back_details(pen, palette, f.sway);
  head(pen, palette, f, View::Back);
}

// The snack in the right paw, turned a little toward the mouth.
void held_snack(const Pen& pen, const Figure& f) {
  // The caller must have checked that both `held` and `right_arm` are set.
  const stage::Snack snack = *f.held;
  const Point p = f.right_arm->paw;
  const Affine at =
      snack.is_berry()
          ? Affine()
                .scale(1.3f * f.held_scale, 1.3f * f.held_scale)
                .rotate(-15)
                .translate(p.x - 9, p.y - 14)
          : Affine().scale(f.held_scale, f.held_scale).rotate(-20).translate(p.x - 7, p.y - 10);
  props::snack(pen, snack, at);
}

void front_view(Pen& pen, const Palette& palette, const Figure& f, float k) {
  const bool seated = f.dangle.has_value();
  // Only a side with a raised arm is slimmed. The fill and the outline must get the same values,
  // or the stroke would leave the body's edge.
  const Slimming slim{f.left_arm ? k : 0.0f, f.right_arm ? k : 0.0f};
  if (!seated) {
    leg(pen, palette, Side::Left, f.left_step);
    leg(pen, palette, Side::Right, f.right_step);
  }
  pen.fur(palette,
          seated ? seated_outline(slim.left, slim.right) : body_outline(slim.left, slim.right));
  belly(pen, palette);
  resting_arms(pen, palette, !f.left_arm, !f.right_arm);
  if (!seated) inner_leg_shadows(pen, palette);
  outline(pen, palette, slim, seated ? Posture::Seated : Posture::Standing);
  // Dangling legs are painted over the body, whereas standing legs go beneath it.
  if (seated) {
    dangling_leg(pen, palette, Side::Left, f.dangle->first);
    dangling_leg(pen, palette, Side::Right, f.dangle->second);
  }
  head(pen, palette, f, View::Front);
  if (f.held && f.right_arm) held_snack(pen, f);
  // Raised arms move with the upper body as one rigid piece, in front of the head and snack.
  pen.rigid = true;
  if (f.left_arm) draw_posed_arm(pen, palette, Side::Left, *f.left_arm, k);
  if (f.right_arm) draw_posed_arm(pen, palette, Side::Right, *f.right_arm, k);
}

}  // namespace

Pixels render(const stage::BearPicture& picture, std::uint32_t size,
              std::vector<std::uint8_t> storage) {
  const Extent extent = bear_extent(size);
  std::optional<Canvas> canvas = Canvas::create(extent, std::move(storage));
  if (!canvas) stop("bear size");
  const float s = static_cast<float>(extent.height) / 226.0f;
  // Moves picture point (-20, -14) to the buffer's corner, then scales: at height 452 the scale is
  // 2 and (90, 80) lands on (220, 188).
  Pen pen(*canvas, Affine().translate(20, 14).scale(s, s));

  const Palette palette = palette_for(picture.little);
  const Figure figure = figure_of(picture);
  pen.lean = lean_of(figure);
  pen.sway = figure.sway;
  if (stage::is_back(picture.pose.code)) {
    back_view(pen, palette, figure);
  } else {
    front_view(pen, palette, figure, pose_weight(picture.level));
  }
  return canvas->take_pixels();
}

}  // namespace art
