#include "fakebellcompositor.h"

#include "xdg_system_bell_v1_server.h"

#include <wayland-server-core.h>

#include <pthread.h>
#include <stdatomic.h>
#include <stdlib.h>

struct fake_bell_compositor {
    struct wl_display *display;
    struct wl_global *bell;
    pthread_t thread;
    atomic_int stop;
    atomic_int remove_bell;
    atomic_int binds;
    atomic_int rings;
    atomic_int rings_for_a_surface;
    atomic_int destroys;
};

static void bell_destroy(struct wl_client *client, struct wl_resource *resource)
{
    (void)client;
    struct fake_bell_compositor *compositor = wl_resource_get_user_data(resource);
    atomic_fetch_add(&compositor->destroys, 1);
    wl_resource_destroy(resource);
}

static void bell_ring(struct wl_client *client, struct wl_resource *resource, struct wl_resource *surface)
{
    (void)client;
    struct fake_bell_compositor *compositor = wl_resource_get_user_data(resource);
    atomic_fetch_add(surface ? &compositor->rings_for_a_surface : &compositor->rings, 1);
}

static const struct xdg_system_bell_v1_interface bell_implementation = {bell_destroy, bell_ring};

static void bind_bell(struct wl_client *client, void *data, uint32_t version, uint32_t id)
{
    struct fake_bell_compositor *compositor = data;
    struct wl_resource *resource = wl_resource_create(client, &xdg_system_bell_v1_interface, (int)version, id);
    if (!resource) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(resource, &bell_implementation, compositor, NULL);
    atomic_fetch_add(&compositor->binds, 1);
}

static void *serve(void *data)
{
    struct fake_bell_compositor *compositor = data;
    struct wl_event_loop *loop = wl_display_get_event_loop(compositor->display);
    while (!atomic_load(&compositor->stop)) {
        if (atomic_exchange(&compositor->remove_bell, 0) && compositor->bell) {
            wl_global_destroy(compositor->bell);
            compositor->bell = NULL;
        }
        wl_display_flush_clients(compositor->display);
        wl_event_loop_dispatch(loop, 10);
    }
    return NULL;
}

struct fake_bell_compositor *fake_bell_compositor_start(const char *socket_name, int offer_bell)
{
    struct fake_bell_compositor *compositor = calloc(1, sizeof *compositor);
    if (!compositor)
        return NULL;
    compositor->display = wl_display_create();
    if (!compositor->display || wl_display_add_socket(compositor->display, socket_name) != 0) {
        if (compositor->display)
            wl_display_destroy(compositor->display);
        free(compositor);
        return NULL;
    }
    if (offer_bell)
        compositor->bell = wl_global_create(compositor->display, &xdg_system_bell_v1_interface, 1, compositor,
                                            bind_bell);
    if (pthread_create(&compositor->thread, NULL, serve, compositor) != 0) {
        wl_display_destroy(compositor->display);
        free(compositor);
        return NULL;
    }
    return compositor;
}

void fake_bell_compositor_stop(struct fake_bell_compositor *compositor)
{
    atomic_store(&compositor->stop, 1);
    pthread_join(compositor->thread, NULL);
    wl_display_destroy_clients(compositor->display);
    wl_display_destroy(compositor->display);
    free(compositor);
}

void fake_bell_compositor_remove_bell(struct fake_bell_compositor *compositor)
{
    atomic_store(&compositor->remove_bell, 1);
}

int fake_bell_compositor_binds(struct fake_bell_compositor *compositor)
{
    return atomic_load(&compositor->binds);
}

int fake_bell_compositor_rings(struct fake_bell_compositor *compositor)
{
    return atomic_load(&compositor->rings);
}

int fake_bell_compositor_rings_for_a_surface(struct fake_bell_compositor *compositor)
{
    return atomic_load(&compositor->rings_for_a_surface);
}

int fake_bell_compositor_destroys(struct fake_bell_compositor *compositor)
{
    return atomic_load(&compositor->destroys);
}
