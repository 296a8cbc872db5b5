// The status item and its menu, built from the shell's menu model. Items the shell changes later
// are kept by id; every chosen action goes back to the shell through the menu target.

#include "mac/mac_menu_target.h"
#include "mac/mac_platform.h"

namespace mac {

NSStatusItem* MacPlatform::status_item() {
  if (status_item_ == nil) {
    status_item_ = [[NSStatusBar systemStatusBar] statusItemWithLength:NSVariableStatusItemLength];
  }
  return status_item_;
}

NSMenuItem* MacPlatform::item(shell::MenuItemId item) {
  const auto found = items_.find(item);
  if (found == items_.end()) stop("menu item");
  return found->second;
}

NSMenuItem* MacPlatform::build_item(const shell::MenuItem& model) {
  const SEL selector = action_selector(model.action);
  NSMenuItem* made = [[NSMenuItem alloc] initWithTitle:ns_string(model.title)
                                                action:selector
                                         keyEquivalent:@""];
  switch (action_receiver(model.action)) {
    case Receiver::MenuTarget:
      [made setTarget:menu_target_];
      break;
    case Receiver::Updater:
      [made setTarget:updater_];
      break;
    case Receiver::Nobody:
    case Receiver::Application:
      // No target: the quit action travels up to the application itself.
      break;
  }
  [made setTag:static_cast<NSInteger>(model.tag)];
  [made setState:model.checked ? NSControlStateValueOn : NSControlStateValueOff];
  [made setRepresentedObject:@(model.id)];
  if (model.has_submenu) [made setSubmenu:build_menu(ns_string(model.title), model.submenu)];
  if (model.id != 0) items_[model.id] = made;
  return made;
}

NSMenu* MacPlatform::build_menu(NSString* title, const std::vector<shell::MenuItem>& items) {
  NSMenu* menu = [[NSMenu alloc] initWithTitle:title];
  add_items(menu, items);
  return menu;
}

void MacPlatform::add_items(NSMenu* menu, const std::vector<shell::MenuItem>& items) {
  for (const shell::MenuItem& model : items) {
    if (model.separator) {
      [menu addItem:[NSMenuItem separatorItem]];
    } else {
      [menu addItem:build_item(model)];
    }
  }
}

void MacPlatform::forget_items(NSMenu* menu) {
  for (NSMenuItem* gone in [menu itemArray]) {
    if ([gone submenu] != nil) forget_items([gone submenu]);
    std::erase_if(items_, [&](const auto& entry) { return entry.second == gone; });
  }
}

void MacPlatform::set_status_title(std::string_view title) {
  // A status item may have no button when the menu bar cannot show one.
  NSStatusBarButton* button = [status_item() button];
  if (button != nil) [button setTitle:ns_string(title)];
}

void MacPlatform::set_menu(const std::vector<shell::MenuItem>& items, shell::MenuActions& actions) {
  if (menu_target_ == nil) menu_target_ = make_menu_target();
  route_menu_actions(menu_target_, &actions);
  NSStatusItem* status = status_item();
  if ([status menu] != nil) forget_items([status menu]);
  NSMenu* menu = build_menu(@"", items);
  // Items that mirror the system's state (the login item) are read again as the menu opens.
  [menu setDelegate:menu_target_];
  [status setMenu:menu];
}

void MacPlatform::set_item_title(shell::MenuItemId item_id, std::string_view title) {
  [item(item_id) setTitle:ns_string(title)];
}

void MacPlatform::set_item_checked(shell::MenuItemId item_id, bool checked) {
  [item(item_id) setState:checked ? NSControlStateValueOn : NSControlStateValueOff];
}

bool MacPlatform::item_checked(shell::MenuItemId item_id) {
  return [item(item_id) state] == NSControlStateValueOn;
}

void MacPlatform::set_submenu(shell::MenuItemId item_id,
                              const std::vector<shell::MenuItem>& items) {
  NSMenuItem* parent = item(item_id);
  NSMenu* submenu = [parent submenu];
  if (submenu == nil) {
    [parent setSubmenu:build_menu([parent title], items)];
    return;
  }
  forget_items(submenu);
  [submenu removeAllItems];
  add_items(submenu, items);
}

}  // namespace mac
