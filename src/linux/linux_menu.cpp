#include "linux/linux_menu.hpp"

#include <libayatana-appindicator/app-indicator.h>

#include <algorithm>
#include <array>

namespace linux_desktop {

namespace {

// The actions whose items carry a check mark.
constexpr std::array kCheckable{shell::MenuAction::NightAfter, shell::MenuAction::ToggleIdle,
                                shell::MenuAction::ToggleDisplay, shell::MenuAction::TogglePause,
                                shell::MenuAction::ToggleLoginStart};

AppIndicator* indicator(void* p) { return static_cast<AppIndicator*>(p); }

}  // namespace

bool checkable(shell::MenuAction action) {
  return std::find(kCheckable.begin(), kCheckable.end(), action) != kCheckable.end();
}

Tray::Tray(const std::string& id, const std::string& icon, const std::string& icon_folder,
           std::function<void()> quit)
    : quit_(std::move(quit)) {
  AppIndicator* ind =
      app_indicator_new(id.c_str(), icon.c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  if (!icon_folder.empty()) {
    // Without a StatusNotifier host the library shows a fallback icon, and on every change it
    // scans the default icon theme's search path for this folder, reading past the path list's
    // end when the folder is not there. Putting it there first stops the scan inside the list.
    gtk_icon_theme_append_search_path(gtk_icon_theme_get_default(), icon_folder.c_str());
    app_indicator_set_icon_theme_path(ind, icon_folder.c_str());
  }
  app_indicator_set_status(ind, APP_INDICATOR_STATUS_ACTIVE);
  indicator_ = ind;
  menu_ = gtk_menu_new();
  g_object_ref_sink(menu_);
}

Tray::~Tray() {
  if (menu_root_) {
    g_signal_handlers_disconnect_by_data(menu_root_, this);
    g_object_unref(menu_root_);
  }
  g_object_unref(indicator(indicator_));
  gtk_widget_destroy(menu_);
  g_object_unref(menu_);
}

void Tray::set_title(std::string_view title) {
  const std::string t(title);
  app_indicator_set_title(indicator(indicator_), t.c_str());
  app_indicator_set_label(indicator(indicator_), t.c_str(), t.c_str());
}

void Tray::set_menu(const std::vector<shell::MenuItem>& items, shell::MenuActions& actions) {
  actions_ = &actions;
  forget(menu_);
  fill(menu_, items);
  // Handed over once it has items: a menu published empty keeps a placeholder item in panels.
  if (!menu_shown_) {
    app_indicator_set_menu(indicator(indicator_), GTK_MENU(menu_));
    watch_opening();
    settle();
  }
  menu_shown_ = true;
}

void Tray::settle() {
  // The icon finds its place in the first fraction of a second: a panel takes it at once, and
  // without one the library builds a fallback icon some 0.1 s after hearing there is none,
  // which stalls the loop for tens of milliseconds. Waited for here, before the bears' first
  // frame is due, rather than met in the middle of their first steps.
  constexpr gint64 kMostWaitUs = 500'000;
  const gint64 end = g_get_monotonic_time() + kMostWaitUs;
  const auto windows = [] {
    GList* list = gtk_window_list_toplevels();
    const guint n = g_list_length(list);
    g_list_free(list);
    return n;
  };
  const guint before = windows();
  AppIndicator* ind = indicator(indicator_);
  const guint wake = g_timeout_add(50, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  while (g_get_monotonic_time() < end) {
    gboolean connected = FALSE;
    g_object_get(ind, "connected", &connected, nullptr);
    if (connected || windows() > before) break;
    g_main_context_iteration(nullptr, TRUE);
  }
  g_source_remove(wake);
}

void Tray::watch_opening() {
  g_signal_connect_swapped(menu_, "show", G_CALLBACK(+[](Tray* tray) { tray->opening(); }), this);
  // The exported menu's root hears a panel's AboutToShow and its "opened" event; panels send one
  // or the other.
  GObject* server = nullptr;
  g_object_get(indicator(indicator_), "dbus-menu-server", &server, nullptr);
  if (!server) return;
  g_object_get(server, "root-node", &menu_root_, nullptr);
  g_object_unref(server);
  if (!menu_root_) return;
  g_signal_connect_swapped(menu_root_, "about-to-show", G_CALLBACK(+[](Tray* tray) -> gboolean {
                             tray->opening();
                             return FALSE;
                           }),
                           this);
  g_signal_connect_swapped(menu_root_, "event::opened", G_CALLBACK(+[](Tray* tray) -> gboolean {
                             tray->opening();
                             return FALSE;
                           }),
                           this);
}

void Tray::opening() {
  if (actions_) actions_->menu_opening();
}

GtkWidget* Tray::make_item(const shell::MenuItem& item) {
  if (item.separator) return gtk_separator_menu_item_new();
  const bool check = item.checked || checkable(item.action);
  GtkWidget* widget = check ? gtk_check_menu_item_new_with_label(item.title.c_str())
                            : gtk_menu_item_new_with_label(item.title.c_str());
  if (check) {
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), item.checked);
    checked_[widget] = item.checked;
  }
  if (item.has_submenu) {
    GtkWidget* submenu = gtk_menu_new();
    fill(submenu, item.submenu);
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), submenu);
  } else if (item.action == shell::MenuAction::None) {
    gtk_widget_set_sensitive(widget, FALSE);  // words to read, nothing to choose
  } else {
    g_signal_connect_data(
        widget, "activate", G_CALLBACK(on_activate),
        new Choice{this, item.action, item.tag, item.id},
        [](gpointer choice, GClosure*) { delete static_cast<Choice*>(choice); }, GConnectFlags{});
  }
  if (item.id != 0) items_[item.id] = widget;
  return widget;
}

void Tray::fill(GtkWidget* menu, const std::vector<shell::MenuItem>& items) {
  for (const shell::MenuItem& item : items) {
    GtkWidget* widget = make_item(item);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), widget);
    gtk_widget_show(widget);
  }
}

// Drops the menu's items (and their submenus) and every record of them.
void Tray::forget(GtkWidget* menu) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* c = children; c; c = c->next) {
    auto* widget = static_cast<GtkWidget*>(c->data);
    if (GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget))) forget(submenu);
    checked_.erase(widget);
    std::erase_if(items_, [widget](const auto& entry) { return entry.second == widget; });
    gtk_widget_destroy(widget);
  }
  g_list_free(children);
}

void Tray::on_activate(GtkMenuItem* item, gpointer data) {
  const Choice choice = *static_cast<Choice*>(data);
  Tray& tray = *choice.tray;
  GtkWidget* widget = GTK_WIDGET(item);
  // GTK has already flipped a check box; its mark is the shell's to set, so it goes back.
  if (const auto it = tray.checked_.find(widget); it != tray.checked_.end()) {
    g_signal_handlers_block_matched(item, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                    reinterpret_cast<gpointer>(on_activate), nullptr);
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), it->second);
    g_signal_handlers_unblock_matched(item, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                      reinterpret_cast<gpointer>(on_activate), nullptr);
  }
  switch (choice.action) {
    case shell::MenuAction::Quit:
      if (tray.quit_) tray.quit_();
      break;
    case shell::MenuAction::None:
    case shell::MenuAction::CheckForUpdates:
      break;  // there is no updater on this desktop
    default:
      if (tray.actions_) tray.actions_->choose(choice.action, choice.tag, choice.id);
      break;
  }
}

void Tray::set_item_title(shell::MenuItemId id, std::string_view title) {
  const auto it = items_.find(id);
  if (it == items_.end()) return;
  gtk_menu_item_set_label(GTK_MENU_ITEM(it->second), std::string(title).c_str());
}

void Tray::set_item_checked(shell::MenuItemId id, bool checked) {
  const auto it = items_.find(id);
  if (it == items_.end() || !GTK_IS_CHECK_MENU_ITEM(it->second)) return;
  checked_[it->second] = checked;
  g_signal_handlers_block_matched(it->second, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                  reinterpret_cast<gpointer>(on_activate), nullptr);
  gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(it->second), checked);
  g_signal_handlers_unblock_matched(it->second, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                    reinterpret_cast<gpointer>(on_activate), nullptr);
}

bool Tray::item_checked(shell::MenuItemId id) const {
  const auto it = items_.find(id);
  if (it == items_.end()) return false;
  const auto mark = checked_.find(it->second);
  return mark != checked_.end() && mark->second;
}

void Tray::set_submenu(shell::MenuItemId id, const std::vector<shell::MenuItem>& items) {
  const auto it = items_.find(id);
  if (it == items_.end()) return;
  GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(it->second));
  if (submenu) {
    forget(submenu);
  } else {
    submenu = gtk_menu_new();
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(it->second), submenu);
    gtk_widget_set_sensitive(it->second, TRUE);
  }
  fill(submenu, items);
}

}  // namespace linux_desktop
