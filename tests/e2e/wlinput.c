/* wlinput: real pointer and key input on a KWin session, through KWin's
 * fake-input protocol, as a remote desktop gives it.
 *
 *   wlinput move X Y      puts the pointer at X,Y in the compositor's space
 *   wlinput key CODE...   presses and releases each evdev key code in turn
 *
 * Exits 0 once the compositor has taken the input, 1 where it has no
 * fake input to offer, 2 on wrong arguments. */

#include "fake_input.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wayland-client.h>

static struct org_kde_kwin_fake_input *fakeInput;

static void global(void *data, struct wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fakeInput = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void globalRemove(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registryListener = {global, globalRemove};

int main(int argc, char *argv[])
{
    if (argc < 3 || (strcmp(argv[1], "move") == 0 && argc != 4)
        || (strcmp(argv[1], "move") != 0 && strcmp(argv[1], "key") != 0)) {
        fprintf(stderr, "usage: wlinput move X Y | wlinput key CODE...\n");
        return 2;
    }
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "wlinput: no Wayland compositor answers\n");
        return 1;
    }
    struct wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, NULL);
    wl_display_roundtrip(display);
    if (!fakeInput) {
        fprintf(stderr, "wlinput: the compositor offers no fake input\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fakeInput, "wlinput", "end-to-end tests");
    if (strcmp(argv[1], "move") == 0) {
        org_kde_kwin_fake_input_pointer_motion_absolute(fakeInput, wl_fixed_from_int(atoi(argv[2])),
                                                        wl_fixed_from_int(atoi(argv[3])));
    } else {
        for (int i = 2; i < argc; ++i) {
            const uint32_t code = (uint32_t)strtoul(argv[i], NULL, 10);
            org_kde_kwin_fake_input_keyboard_key(fakeInput, code, WL_KEYBOARD_KEY_STATE_PRESSED);
            org_kde_kwin_fake_input_keyboard_key(fakeInput, code, WL_KEYBOARD_KEY_STATE_RELEASED);
        }
    }
    const int done = wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return done < 0 ? 1 : 0;
}
