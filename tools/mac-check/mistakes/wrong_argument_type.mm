// Must be rejected: the colour space and the data provider have changed places.

#import <QuartzCore/QuartzCore.h>

CGImageRef image_from(CGDataProviderRef provider, CGColorSpaceRef srgb, size_t width,
                      size_t height) {
  return CGImageCreate(width, height, 8, 32, width * 4, provider, kCGImageAlphaPremultipliedLast,
                       srgb, nullptr, true, kCGRenderingIntentDefault);
}
