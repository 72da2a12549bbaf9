/*
 * Builds the centred box of a wrapped, selectable label and a Reload button that stands in for a
 * crashed page. The reload callback is moved to the heap, attached to the button's clicked signal
 * and deleted by GLib when that connection is destroyed; the box's map signal then gives the
 * button focus.
 */
#include "host/shell/crash_notice_gtk.h"

#include <utility>

namespace tavrin::host {

GtkWidget* make_crash_notice(const std::string& text, std::function<void()> on_reload) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 18);
  gtk_widget_set_halign(box, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(box, GTK_ALIGN_CENTER);
  gtk_container_set_border_width(GTK_CONTAINER(box), 24);

  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  // Wraps the text at about 60 characters so a long message stays a readable block.
  gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
  gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
  gtk_label_set_selectable(GTK_LABEL(label), TRUE);
  gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);

  GtkWidget* reload = gtk_button_new_with_mnemonic("_Reload");
  gtk_widget_set_halign(reload, GTK_ALIGN_CENTER);
  // Lets the button become the window's default widget, in line with the promise that Enter
  // reloads.
  gtk_widget_set_can_default(reload, TRUE);
  g_signal_connect_data(
      reload, "clicked",
      // A copy runs: the handler may take this widget, and the original, away.
      G_CALLBACK(+[](GtkButton*, gpointer data) {
        const std::function<void()> reload = *static_cast<std::function<void()>*>(data);
        reload();
      }),
      new std::function<void()>(std::move(on_reload)),
      [](gpointer data, GClosure*) { delete static_cast<std::function<void()>*>(data); },
      static_cast<GConnectFlags>(0));
  gtk_box_pack_start(GTK_BOX(box), reload, FALSE, FALSE, 0);
  // Focus goes to the button once the box is in a window.
  g_signal_connect(box, "map", G_CALLBACK(+[](GtkWidget*, gpointer button) {
                     // The button pointer is passed without a reference; it stays valid because
                     // the button lives inside the box that emits map.
                     gtk_widget_grab_focus(GTK_WIDGET(button));
                   }),
                   reload);
  return box;
}

}  // namespace tavrin::host
