// Core Animation layers inside an overlay window: the shade, stage and veil over the whole
// window, and one sprite layer per picture inside the stage. The content view's layer is not
// flipped, so layer geometry is already in the shell's y-up points.

#include <array>
#include <cstddef>

#include "mac/mac_platform.h"

namespace mac {

namespace {

// Where each full-window layer stands, bottom to top.
constexpr std::array kFullLayers{shell::LayerKind::Shade, shell::LayerKind::Stage,
                                 shell::LayerKind::Veil};
static_assert(kFullLayers.size() == static_cast<std::size_t>(shell::LayerKind::Sprite));

// The layer the window's content view draws into, made on first need.
CALayer* content_layer(NSWindow* window) {
  NSView* view = [window contentView];
  if (view == nil) stop("content view");
  [view setWantsLayer:YES];
  CALayer* layer = [view layer];
  if (layer == nil) stop("layer-backed view");
  return layer;
}

CALayer* black_layer() {
  CALayer* layer = [CALayer layer];
  CfOwned<CGColorRef> black(CGColorCreateSRGB(0, 0, 0, 1));
  [layer setBackgroundColor:black.get()];
  [layer setOpacity:0];
  return layer;
}

CALayer* sprite_layer() {
  CALayer* layer = [CALayer layer];
  [layer setContentsGravity:kCAGravityResize];
  return layer;
}

}  // namespace

CALayer* MacPlatform::layer(shell::LayerId layer) {
  const auto found = layers_.find(layer);
  if (found == layers_.end()) stop("layer handle");
  return found->second.layer;
}

void MacPlatform::begin_changes() {
  [CATransaction begin];
  // Every change of a frame shows at once; the layers never animate between frames.
  [CATransaction setDisableActions:YES];
}

void MacPlatform::commit_changes() { [CATransaction commit]; }

shell::LayerId MacPlatform::create_layer(shell::WindowId window, shell::LayerKind kind) {
  Overlay& owner = overlay(window);
  CALayer* made = nil;
  if (kind == shell::LayerKind::Sprite) {
    CALayer* stage = owner.full[static_cast<std::size_t>(shell::LayerKind::Stage)];
    if (stage == nil) stop("stage layer");
    made = sprite_layer();
    [stage addSublayer:made];
  } else {
    const auto slot = static_cast<std::size_t>(kind);
    if (owner.full[slot] != nil) stop("full-window layer made twice");
    made = kind == shell::LayerKind::Stage ? [CALayer layer] : black_layer();
    // Keep the bottom-to-top order whatever order the layers are asked for in.
    CALayer* above = nil;
    for (std::size_t higher = slot + 1; higher < kFullLayers.size() && above == nil; ++higher) {
      above = owner.full[higher];
    }
    CALayer* content = content_layer(owner.window);
    if (above != nil) {
      [content insertSublayer:made below:above];
    } else {
      [content addSublayer:made];
    }
    owner.full[slot] = made;
  }
  const shell::LayerId id = next_layer_++;
  layers_[id] = {.layer = made, .window = window};
  return id;
}

void MacPlatform::remove_layer(shell::LayerId layer_id) {
  CALayer* removed = layer(layer_id);
  [removed removeFromSuperlayer];
  // A full-window layer that goes leaves its place free.
  for (CALayer* __strong& full : overlay(layers_[layer_id].window).full) {
    if (full == removed) full = nil;
  }
  layers_.erase(layer_id);
}

void MacPlatform::set_layer_frame(shell::LayerId layer_id, const shell::Rect& frame) {
  [layer(layer_id) setFrame:CGRectMake(frame.x, frame.y, frame.width, frame.height)];
}

void MacPlatform::set_layer_opacity(shell::LayerId layer_id, float opacity) {
  [layer(layer_id) setOpacity:opacity];
}

void MacPlatform::set_layer_contents(shell::LayerId layer_id, shell::ImageId image) {
  const auto found = images_.find(image);
  if (found == images_.end()) stop("image handle");
  // The layer keeps its own reference to the image.
  [layer(layer_id) setContents:(__bridge id)found->second.get()];
}

void MacPlatform::set_layer_bounds(shell::LayerId layer_id, shell::Size size) {
  [layer(layer_id) setBounds:CGRectMake(0, 0, size.width, size.height)];
}

void MacPlatform::set_layer_anchor(shell::LayerId layer_id, shell::Point anchor) {
  [layer(layer_id) setAnchorPoint:CGPointMake(anchor.x, anchor.y)];
}

void MacPlatform::set_layer_transform(shell::LayerId layer_id, const shell::Affine& transform) {
  [layer(layer_id)
      setAffineTransform:CGAffineTransformMake(transform.a, transform.b, transform.c, transform.d,
                                               transform.tx, transform.ty)];
}

void MacPlatform::set_layer_position(shell::LayerId layer_id, shell::Point position) {
  [layer(layer_id) setPosition:CGPointMake(position.x, position.y)];
}

void MacPlatform::set_layer_hidden(shell::LayerId layer_id, bool hidden) {
  [layer(layer_id) setHidden:hidden ? YES : NO];
}

}  // namespace mac
