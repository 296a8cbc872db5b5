// The menu target class, built at run time: seven action methods that hand the chosen item's
// action, tag and id to the shell, and the menu delegate's `menuWillOpen:`, which tells the shell
// the menu is opening.

#import <AppKit/AppKit.h>
#include <objc/runtime.h>

#include <array>
#include <bit>
#include <cstddef>

#include "mac/mac_menu_target.h"
#include "mac/mac_values.h"

namespace mac {

namespace {

using shell::MenuAction;

constexpr const char* kClassName = "BorvAwakeMenuTarget";
// The instance variable that holds where the actions go.
constexpr const char* kRouteIvar = "route";

using ActionMethod = void (*)(id, SEL, id);

struct ActionRow {
  MenuAction action;
  const char* selector;
  Receiver receiver;
  ActionMethod method;  // the target's method for it, when the target receives it
};

shell::MenuActions** route_slot(id target) {
  Ivar ivar = class_getInstanceVariable(object_getClass(target), kRouteIvar);
  if (ivar == nullptr) stop("menu target class");
  auto* base = static_cast<unsigned char*>((__bridge void*)target);
  return reinterpret_cast<shell::MenuActions**>(base + ivar_getOffset(ivar));
}

template <MenuAction A>
void chosen(id self, SEL /*selector*/, id sender) {
  shell::MenuActions* actions = *route_slot(self);
  if (actions == nullptr || ![sender isKindOfClass:[NSMenuItem class]]) return;
  NSMenuItem* item = sender;
  id number = [item representedObject];
  const shell::MenuItemId item_id =
      [number isKindOfClass:[NSNumber class]] ? [(NSNumber*)number unsignedIntValue] : 0;
  actions->choose(A, [item tag], item_id);
}

// The status menu's delegate method: the target also hears when the menu is about to open.
void menu_will_open(id self, SEL /*selector*/, id /*menu*/) {
  if (shell::MenuActions* actions = *route_slot(self)) actions->menu_opening();
}

template <MenuAction A>
constexpr ActionRow target_row(const char* selector) {
  return {
      .action = A, .selector = selector, .receiver = Receiver::MenuTarget, .method = &chosen<A>};
}

constexpr std::array<ActionRow, 10> kActions{{
    {.action = MenuAction::None, .selector = nullptr, .receiver = Receiver::Nobody},
    target_row<MenuAction::Summon>("summon:"),
    target_row<MenuAction::Play>("play:"),
    target_row<MenuAction::NightAfter>("nightAfter:"),
    target_row<MenuAction::ToggleIdle>("toggleIdle:"),
    target_row<MenuAction::ToggleDisplay>("toggleDisplay:"),
    target_row<MenuAction::TogglePause>("togglePause:"),
    target_row<MenuAction::ToggleLoginStart>("toggleLoginStart:"),
    {.action = MenuAction::CheckForUpdates,
     .selector = "checkForUpdates:",
     .receiver = Receiver::Updater},
    {.action = MenuAction::Quit, .selector = "terminate:", .receiver = Receiver::Application},
}};
static_assert(kActions.size() == static_cast<std::size_t>(MenuAction::Quit) + 1);
static_assert([] {
  for (std::size_t i = 0; i < kActions.size(); ++i) {
    if (static_cast<std::size_t>(kActions[i].action) != i) return false;
    if ((kActions[i].receiver == Receiver::MenuTarget) != (kActions[i].method != nullptr)) {
      return false;
    }
  }
  return true;
}());

const ActionRow& row(MenuAction action) { return kActions[static_cast<std::size_t>(action)]; }

Class register_target_class() {
  Class target = objc_allocateClassPair([NSObject class], kClassName, 0);
  if (target == Nil) stop("menu target class");
  class_addProtocol(target, objc_getProtocol("NSObject"));
  class_addIvar(target, kRouteIvar, sizeof(void*),
                static_cast<std::uint8_t>(std::countr_zero(alignof(void*))), "^v");
  for (const ActionRow& action : kActions) {
    if (action.method == nullptr) continue;
    class_addMethod(target, sel_registerName(action.selector), reinterpret_cast<IMP>(action.method),
                    "v@:@");
  }
  class_addMethod(target, sel_registerName("menuWillOpen:"), reinterpret_cast<IMP>(&menu_will_open),
                  "v@:@");
  objc_registerClassPair(target);
  return target;
}

}  // namespace

SEL action_selector(shell::MenuAction action) {
  const char* name = row(action).selector;
  return name != nullptr ? sel_registerName(name) : nullptr;
}

Receiver action_receiver(shell::MenuAction action) { return row(action).receiver; }

id make_menu_target() {
  static Class target_class = register_target_class();
  id target = [[target_class alloc] init];
  route_menu_actions(target, nullptr);
  return target;
}

void route_menu_actions(id target, shell::MenuActions* actions) { *route_slot(target) = actions; }

}  // namespace mac
