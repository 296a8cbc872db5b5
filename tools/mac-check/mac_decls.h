// The macOS interfaces the backend calls that Debian's GNUstep does not provide, declared from
// their documented names and signatures so that src/mac can be type-checked on Linux against
// GNUstep's AppKit and Foundation. Only what the backend calls is here. Nothing is linked or run:
// the types are opaque and the enumerators carry only the values the backend relies on. On a
// Mac the SDK is the authority, and this file refuses to compile there.
//
// The framework headers in sdk/ stand in for the SDK's: each asks for its framework's sections
// (MAC_DECLS_WANT_...) and includes this file, so a source file sees only what the frameworks it
// includes would give it on a Mac. Each section has its own guard; there is no #pragma once.

#if defined(__APPLE__)
#error "mac_decls.h is for the Linux type check only; build against the macOS SDK on a Mac"
#endif

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

// The backend is Objective-C++; these are C functions and objects.
#define MAC_DECLS_C extern "C"

// --- Core Foundation ----------------------------------------------------------------------------
#if defined(MAC_DECLS_WANT_CORE_FOUNDATION) && !defined(MAC_DECLS_CORE_FOUNDATION)
#define MAC_DECLS_CORE_FOUNDATION

typedef const void* CFTypeRef;
typedef long CFIndex;
typedef double CFTimeInterval;
typedef unsigned char UInt8;
typedef const struct MacDeclsAllocator* CFAllocatorRef;
typedef const struct MacDeclsString* CFStringRef;
typedef const struct MacDeclsData* CFDataRef;
typedef const struct MacDeclsArray* CFArrayRef;
typedef const struct MacDeclsDictionary* CFDictionaryRef;

MAC_DECLS_C const CFAllocatorRef kCFAllocatorDefault;
MAC_DECLS_C CFDataRef CFDataCreate(CFAllocatorRef allocator, const UInt8* bytes, CFIndex length);
MAC_DECLS_C void CFRelease(CFTypeRef cf);

#endif

// --- Foundation: what GNUstep's lacks -----------------------------------------------------------
#if defined(MAC_DECLS_WANT_FOUNDATION) && !defined(MAC_DECLS_FOUNDATION)
#define MAC_DECLS_FOUNDATION

// Hands a +1 Core Foundation reference over to ARC.
static inline id CFBridgingRelease(CFTypeRef cf) { return (__bridge_transfer id)cf; }

@interface NSTimer (MacDecls)
@property NSTimeInterval tolerance;
@end

#endif

// --- libdispatch (dispatch objects are Objective-C objects under ARC) ---------------------------
#if defined(MAC_DECLS_WANT_DISPATCH) && !defined(MAC_DECLS_DISPATCH)
#define MAC_DECLS_DISPATCH

@protocol OS_dispatch_queue <NSObject>
@end
@protocol OS_dispatch_queue_attr <NSObject>
@end
typedef NSObject<OS_dispatch_queue>* dispatch_queue_t;
typedef NSObject<OS_dispatch_queue_attr>* dispatch_queue_attr_t;
typedef void (^dispatch_block_t)(void);
#define DISPATCH_QUEUE_SERIAL nullptr

MAC_DECLS_C dispatch_queue_t dispatch_queue_create(const char* label, dispatch_queue_attr_t attr);
MAC_DECLS_C void dispatch_async(dispatch_queue_t queue, dispatch_block_t block);
MAC_DECLS_C dispatch_queue_t dispatch_get_main_queue(void);

#endif

// --- Core Graphics: geometry (the same structures as Foundation's on 64-bit macOS) --------------
#if defined(MAC_DECLS_WANT_CORE_GRAPHICS) && !defined(MAC_DECLS_CORE_GRAPHICS)
#define MAC_DECLS_CORE_GRAPHICS

typedef NSPoint CGPoint;
typedef NSSize CGSize;
typedef NSRect CGRect;

static inline CGPoint CGPointMake(CGFloat x, CGFloat y) { return NSMakePoint(x, y); }
static inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height) {
  return NSMakeRect(x, y, width, height);
}

struct CGAffineTransform {
  CGFloat a, b, c, d, tx, ty;
};
typedef struct CGAffineTransform CGAffineTransform;
MAC_DECLS_C CGAffineTransform CGAffineTransformMake(CGFloat a, CGFloat b, CGFloat c, CGFloat d,
                                                    CGFloat tx, CGFloat ty);

// --- Core Graphics: displays, events, session, windows ---

typedef uint32_t CGDirectDisplayID;
typedef uint32_t CGWindowID;
typedef int32_t CGError;
typedef int boolean_t;

MAC_DECLS_C boolean_t CGDisplayIsAsleep(CGDirectDisplayID display);
MAC_DECLS_C CGError CGWarpMouseCursorPosition(CGPoint newCursorPosition);
MAC_DECLS_C CGError CGAssociateMouseAndMouseCursorPosition(boolean_t connected);
MAC_DECLS_C CFDictionaryRef CGSessionCopyCurrentDictionary(void);

enum CGEventSourceStateID : int32_t {
  kCGEventSourceStateCombinedSessionState = 0,
  kCGEventSourceStateHIDSystemState = 1,
};
typedef enum CGEventSourceStateID CGEventSourceStateID;
enum CGEventType : uint32_t {};
typedef enum CGEventType CGEventType;
MAC_DECLS_C CFTimeInterval CGEventSourceSecondsSinceLastEventType(CGEventSourceStateID source,
                                                                  CGEventType eventType);

typedef uint32_t CGWindowListOption;
enum : CGWindowListOption {
  kCGWindowListOptionOnScreenOnly = 1 << 0,
  kCGWindowListExcludeDesktopElements = 1 << 4,
};
enum : CGWindowID { kCGNullWindowID = 0 };
MAC_DECLS_C CFArrayRef CGWindowListCopyWindowInfo(CGWindowListOption option,
                                                  CGWindowID relativeToWindow);
MAC_DECLS_C const CFStringRef kCGWindowNumber;
MAC_DECLS_C const CFStringRef kCGWindowLayer;
MAC_DECLS_C const CFStringRef kCGWindowBounds;
MAC_DECLS_C const CFStringRef kCGWindowOwnerPID;
MAC_DECLS_C const CFStringRef kCGWindowOwnerName;
MAC_DECLS_C const CFStringRef kCGWindowAlpha;

// --- Core Graphics: images and colours (declared as GNUstep's AppKit declares them) ---

typedef struct CGImage* CGImageRef;
typedef struct CGColor* CGColorRef;
typedef struct MacDeclsDataProvider* CGDataProviderRef;
typedef struct MacDeclsColorSpace* CGColorSpaceRef;
typedef uint32_t CGBitmapInfo;
enum CGImageAlphaInfo : uint32_t { kCGImageAlphaPremultipliedLast = 1 };
enum CGColorRenderingIntent : int32_t { kCGRenderingIntentDefault = 0 };
typedef enum CGColorRenderingIntent CGColorRenderingIntent;

MAC_DECLS_C const CFStringRef kCGColorSpaceSRGB;
MAC_DECLS_C CGDataProviderRef CGDataProviderCreateWithCFData(CFDataRef data);
MAC_DECLS_C CGColorSpaceRef CGColorSpaceCreateWithName(CFStringRef name);
MAC_DECLS_C CGImageRef CGImageCreate(size_t width, size_t height, size_t bitsPerComponent,
                                     size_t bitsPerPixel, size_t bytesPerRow, CGColorSpaceRef space,
                                     CGBitmapInfo bitmapInfo, CGDataProviderRef provider,
                                     const CGFloat* decode, bool shouldInterpolate,
                                     CGColorRenderingIntent intent);
MAC_DECLS_C CGColorRef CGColorCreateSRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);

#endif

// --- IOKit power management -------------------------------------------------------------------
#if defined(MAC_DECLS_WANT_IOKIT) && !defined(MAC_DECLS_IOKIT)
#define MAC_DECLS_IOKIT

typedef int kern_return_t;
typedef kern_return_t IOReturn;
enum : IOReturn { kIOReturnSuccess = 0 };
MAC_DECLS_C IOReturn IOPMCopyAssertionsByProcess(CFDictionaryRef* AssertionsByPID);

#endif

// --- QuartzCore --------------------------------------------------------------------------------
#if defined(MAC_DECLS_WANT_QUARTZ_CORE) && !defined(MAC_DECLS_QUARTZ_CORE)
#define MAC_DECLS_QUARTZ_CORE

@interface CALayer : NSObject
+ (instancetype)layer;
@property CGRect frame;
@property CGRect bounds;
@property CGPoint position;
@property CGPoint anchorPoint;
@property float opacity;
@property(getter=isHidden) BOOL hidden;
@property(strong) id contents;
@property(copy) NSString* contentsGravity;
@property CGColorRef backgroundColor;
- (void)addSublayer:(CALayer*)layer;
- (void)insertSublayer:(CALayer*)layer below:(CALayer*)sibling;
- (void)removeFromSuperlayer;
- (CGAffineTransform)affineTransform;
- (void)setAffineTransform:(CGAffineTransform)m;
@end

MAC_DECLS_C NSString* const kCAGravityResize;

@interface CATransaction : NSObject
+ (void)begin;
+ (void)commit;
+ (void)setDisableActions:(BOOL)flag;
@end

#endif

// --- The unified log ---------------------------------------------------------------------------
#if defined(MAC_DECLS_WANT_OS_LOG) && !defined(MAC_DECLS_OS_LOG)
#define MAC_DECLS_OS_LOG

// On a Mac `os_log` is a macro that packs its arguments at compile time and wants a literal
// format; a variadic function stands in, and the empty literal in front rejects any other format.
typedef struct MacDeclsOsLog* os_log_t;
MAC_DECLS_C os_log_t const mac_decls_os_log_default;
#define OS_LOG_DEFAULT mac_decls_os_log_default
MAC_DECLS_C void mac_decls_os_log(os_log_t log, const char* format, ...);
#define os_log(log, format, ...) mac_decls_os_log(log, "" format, ##__VA_ARGS__)

#endif

// --- ServiceManagement: the app as its own login item (macOS 13 and later) --------------------
#if defined(MAC_DECLS_WANT_SERVICE_MANAGEMENT) && !defined(MAC_DECLS_SERVICE_MANAGEMENT)
#define MAC_DECLS_SERVICE_MANAGEMENT

typedef NS_ENUM(NSInteger, SMAppServiceStatus){
    SMAppServiceStatusNotRegistered = 0,
    SMAppServiceStatusEnabled = 1,
    SMAppServiceStatusRequiresApproval = 2,
    SMAppServiceStatusNotFound = 3,
};

@interface SMAppService : NSObject
@property(class, readonly) SMAppService* mainAppService;
@property(readonly) SMAppServiceStatus status;
- (BOOL)registerAndReturnError:(NSError**)error;
- (BOOL)unregisterAndReturnError:(NSError**)error;
+ (void)openSystemSettingsLoginItems;
@end

#endif

// --- AppKit: what GNUstep's lacks --------------------------------------------------------------
#if defined(MAC_DECLS_WANT_APPKIT) && !defined(MAC_DECLS_APPKIT)
#define MAC_DECLS_APPKIT

@class CALayer;

typedef NSInteger NSWindowLevel;

@interface NSApplication (MacDecls)
- (BOOL)setActivationPolicy:(NSApplicationActivationPolicy)activationPolicy;
@end

@interface NSStatusItem (MacDecls)
@property(readonly, strong) NSStatusBarButton* button;
@end

@interface NSScreen (MacDecls)
@property(readonly, copy) NSString* localizedName;
@end

@interface NSView (MacDecls)
@property BOOL wantsLayer;
@property(strong) CALayer* layer;
@end

@interface NSMenu (MacDecls)
- (void)removeAllItems;
@end

#endif
