#pragma once
// The status icon in the panel (a StatusNotifierItem through Ayatana AppIndicator, which falls
// back to an XEmbed tray icon by itself) and its GTK menu, built from the shell's menu model.

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shell/platform.hpp"

namespace linux_desktop {

// Whether an item with this action is shown with a check box.
bool checkable(shell::MenuAction action);

class Tray {
 public:
  // An indicator with the id `id`, the icon named `icon` looked up also in `icon_folder`;
  // `quit` runs when "Quit" is chosen.
  Tray(const std::string& id, const std::string& icon, const std::string& icon_folder,
       std::function<void()> quit);
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;
  ~Tray();

  void set_title(std::string_view title);
  void set_menu(const std::vector<shell::MenuItem>& items, shell::MenuActions& actions);
  void set_item_title(shell::MenuItemId id, std::string_view title);
  void set_item_checked(shell::MenuItemId id, bool checked);
  bool item_checked(shell::MenuItemId id) const;
  void set_submenu(shell::MenuItemId id, const std::vector<shell::MenuItem>& items);

 private:
  struct Choice {  // what a GTK item does when chosen
    Tray* tray;
    shell::MenuAction action;
    std::int64_t tag;
    shell::MenuItemId id;
  };
  static void on_activate(GtkMenuItem* item, gpointer choice);
  // Tells the shell whenever the menu is about to open: a panel asks over D-Bus, the XEmbed
  // fallback shows the GTK menu itself.
  void watch_opening();
  void opening();
  // Lets the icon reach a panel, or the fallback icon be built, before anything else runs.
  void settle();
  void fill(GtkWidget* menu, const std::vector<shell::MenuItem>& items);
  GtkWidget* make_item(const shell::MenuItem& item);
  void forget(GtkWidget* menu);

  void* indicator_ = nullptr;
  GObject* menu_root_ = nullptr;  // the menu's root as exported on D-Bus, watched for opening
  GtkWidget* menu_ = nullptr;
  bool menu_shown_ = false;
  shell::MenuActions* actions_ = nullptr;
  std::function<void()> quit_;
  std::unordered_map<shell::MenuItemId, GtkWidget*> items_;
  std::unordered_map<GtkWidget*, bool> checked_;  // the state the shell gave each check item
};

}  // namespace linux_desktop
