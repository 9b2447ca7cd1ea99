#include "platform/gtk/gtk_message_box.h"

#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

#include "platform/posix/signals.h"

namespace veldmoor {
namespace {

struct BoxState {
    bool done = false;
};

void onResponse(GtkDialog*, gint, gpointer data) { static_cast<BoxState*>(data)->done = true; }

gboolean onTerminationSignal(gint, GIOCondition, gpointer data) {
    static_cast<BoxState*>(data)->done = true;
    return G_SOURCE_CONTINUE;  // removed with the box
}

// GTK wants UTF-8: anything else is shown with replacement characters.
std::string validUtf8(std::string_view text) {
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string result(valid);
    g_free(valid);
    return result;
}

bool gtkReady() {
    if (gdk_display_get_default()) return true;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
    // The saver formats numbers (the frame rate, the log) with the C library: keep its
    // "C" locale rather than the user's.
    gtk_disable_setlocale();
    return gtk_init_check(nullptr, nullptr);
}

}  // namespace

bool showGtkMessageBox(std::string_view text, std::string_view caption, std::uint64_t ownerWindow) {
    if (!gtkReady()) return false;
    const std::string body = validUtf8(text);
    const std::string title = validUtf8(caption);
    GtkWidget* dialog =
        gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER, GTK_BUTTONS_OK, "%s", body.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);

    BoxState state;
    g_signal_connect(dialog, "response", G_CALLBACK(onResponse), &state);
    GSource* wake = nullptr;
    if (const int fd = terminationWakeFd(); fd >= 0) {
        wake = g_unix_fd_source_new(fd, G_IO_IN);
        g_source_set_callback(wake, G_SOURCE_FUNC(onTerminationSignal), &state, nullptr);
        g_source_attach(wake, nullptr);
    }

    // Above the owner (the full-screen window) where a window manager stacks windows.
    GdkWindow* owner = nullptr;
    GdkDisplay* display = gdk_display_get_default();
    gtk_widget_realize(dialog);
    if (ownerWindow != 0 && GDK_IS_X11_DISPLAY(display)) {
        owner = gdk_x11_window_foreign_new_for_display(display, static_cast<Window>(ownerWindow));
        if (owner) gdk_window_set_transient_for(gtk_widget_get_window(dialog), owner);
    }
    gtk_widget_show_all(dialog);
    gtk_window_present(GTK_WINDOW(dialog));  // takes the keyboard focus, with or without a window manager

    while (!state.done && !terminationRequested()) g_main_context_iteration(nullptr, TRUE);

    if (wake) {
        g_source_destroy(wake);
        g_source_unref(wake);
    }
    gtk_widget_destroy(dialog);
    if (owner) g_object_unref(owner);
    while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
    gdk_display_flush(display);
    return true;
}

}  // namespace veldmoor
