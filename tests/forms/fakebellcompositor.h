#pragma once

// A Wayland compositor for the bell's tests, with nothing but the system bell
// (xdg_system_bell_v1), serving on a thread of its own: the bell's client
// waits for its answers on the test's thread.

#include <wayland-util.h>

#ifdef __cplusplus
extern "C" {
#endif

// The interface as wayland-scanner writes it from the protocol.
extern const struct wl_interface xdg_system_bell_v1_interface;

struct fake_bell_compositor;

// Serves on the socket of that name in $XDG_RUNTIME_DIR; offers the bell
// where offer_bell is not 0. Null where the socket cannot be made.
struct fake_bell_compositor *fake_bell_compositor_start(const char *socket_name, int offer_bell);
// Stops serving, and closes every client's connection.
void fake_bell_compositor_stop(struct fake_bell_compositor *compositor);

// Takes the bell's global away, as a compositor may; clients bound to it keep
// their bell object until they destroy it.
void fake_bell_compositor_remove_bell(struct fake_bell_compositor *compositor);

// What the clients have asked of the bell so far.
int fake_bell_compositor_binds(struct fake_bell_compositor *compositor);
int fake_bell_compositor_rings(struct fake_bell_compositor *compositor);
int fake_bell_compositor_rings_for_a_surface(struct fake_bell_compositor *compositor);
int fake_bell_compositor_destroys(struct fake_bell_compositor *compositor);

#ifdef __cplusplus
}
#endif
