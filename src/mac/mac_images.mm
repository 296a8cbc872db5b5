// Images for the sprite layers, made from the drawing code's premultiplied RGBA buffers.

#include <cstddef>
#include <cstdint>

#include "mac/mac_platform.h"

namespace mac {

shell::ImageId MacPlatform::create_image(std::uint32_t width, std::uint32_t height,
                                         std::span<const std::uint8_t> rgba) {
  const std::uint64_t bytes = std::uint64_t{width} * height * 4;
  if (width == 0 || height == 0 || bytes / 4 / height != width || bytes != rgba.size()) {
    stop("image size");
  }
  // The data object copies the bytes, so the caller may free its buffer at once.
  CfOwned<CFDataRef> data(
      CFDataCreate(kCFAllocatorDefault, rgba.data(), static_cast<CFIndex>(rgba.size())));
  if (!data) stop("failed creating CFData");
  CfOwned<CGDataProviderRef> provider(CGDataProviderCreateWithCFData(data.get()));
  if (!provider) stop("image data");
  CfOwned<CGColorSpaceRef> srgb(CGColorSpaceCreateWithName(kCGColorSpaceSRGB));
  if (!srgb) stop("sRGB");
  CfOwned<CGImageRef> image(CGImageCreate(width, height, 8, 32, std::size_t{width} * 4, srgb.get(),
                                          kCGImageAlphaPremultipliedLast, provider.get(), nullptr,
                                          true, kCGRenderingIntentDefault));
  if (!image) stop("bear image");
  const shell::ImageId id = next_image_++;
  images_[id] = std::move(image);
  return id;
}

void MacPlatform::release_image(shell::ImageId image) {
  if (images_.erase(image) == 0) stop("image handle");
}

}  // namespace mac
