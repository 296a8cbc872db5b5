#pragma once
// The object that receives the menu's actions: an instance of "BorvAwakeMenuTarget", a class
// registered with the Objective-C runtime once per process, with one method per shell action.

#import <Foundation/Foundation.h>

#include "shell/platform.hpp"

namespace mac {

// Who receives a menu item's action.
enum class Receiver : std::uint8_t { Nobody, MenuTarget, Updater, Application };

// The selector a menu item with `action` sends, or nullptr for `None`.
SEL action_selector(shell::MenuAction action);
// Who that selector goes to.
Receiver action_receiver(shell::MenuAction action);

// A new target object; registers the class on first use and stops with "menu target class" if
// another class already has its name.
id make_menu_target();
// Sends the target's actions to `actions` (nullptr: nowhere). The item's represented object, a
// number, is the id handed on as the sender.
void route_menu_actions(id target, shell::MenuActions* actions);

}  // namespace mac
