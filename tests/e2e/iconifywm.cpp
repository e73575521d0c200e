// The smallest window manager that can minimise a window, for the end-to-end tests.
//
// Under a bare X server a program's request to minimise itself (the ICCCM WM_CHANGE_STATE
// message that Qt sends for showMinimized) goes nowhere: iconifying is the window manager's
// job. This one does only what ICCCM asks of a manager that has no frames: it maps and
// configures windows exactly as their programs request, marks mapped windows NormalState,
// and answers WM_CHANGE_STATE IconicState by unmapping the window and marking it IconicState,
// so that `xprop WM_STATE` and `xwininfo` show what a desktop would show.
//
// It prints "ready" once it manages the screen and runs until it is killed.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

constexpr uint32_t WithdrawnState = 0;
constexpr uint32_t NormalState = 1;
constexpr uint32_t IconicState = 3;

xcb_atom_t intern(xcb_connection_t* c, std::string_view name)
{
    const auto cookie = xcb_intern_atom(c, 0, uint16_t(name.size()), name.data());
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

void setWmState(xcb_connection_t* c, xcb_atom_t wmState, xcb_window_t window, uint32_t state)
{
    const uint32_t data[2] = {state, XCB_WINDOW_NONE};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, wmState, wmState, 32, 2, data);
}

// Passes a configure request on unchanged: programs place and size themselves here.
void forwardConfigure(xcb_connection_t* c, const xcb_configure_request_event_t* e)
{
    uint32_t values[7];
    int n = 0;
    const uint16_t mask = e->value_mask;
    if (mask & XCB_CONFIG_WINDOW_X)
        values[n++] = uint32_t(int32_t(e->x));
    if (mask & XCB_CONFIG_WINDOW_Y)
        values[n++] = uint32_t(int32_t(e->y));
    if (mask & XCB_CONFIG_WINDOW_WIDTH)
        values[n++] = e->width;
    if (mask & XCB_CONFIG_WINDOW_HEIGHT)
        values[n++] = e->height;
    if (mask & XCB_CONFIG_WINDOW_BORDER_WIDTH)
        values[n++] = e->border_width;
    if (mask & XCB_CONFIG_WINDOW_SIBLING)
        values[n++] = e->sibling;
    if (mask & XCB_CONFIG_WINDOW_STACK_MODE)
        values[n++] = e->stack_mode;
    xcb_configure_window(c, e->window, mask, values);
}

} // namespace

int main()
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "iconifywm: cannot connect to the display\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;

    const uint32_t mask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                             XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(c,
                          xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, mask)),
        &std::free);
    if (error) {
        std::fprintf(stderr, "iconifywm: another window manager runs on this display\n");
        return 1;
    }
    const xcb_atom_t wmState = intern(c, "WM_STATE");
    const xcb_atom_t wmChangeState = intern(c, "WM_CHANGE_STATE");
    std::printf("ready\n");
    std::fflush(stdout);

    while (xcb_generic_event_t* raw = xcb_wait_for_event(c)) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(raw, &std::free);
        switch (raw->response_type & 0x7f) {
        case XCB_MAP_REQUEST: {
            const auto* e = reinterpret_cast<xcb_map_request_event_t*>(raw);
            setWmState(c, wmState, e->window, NormalState);
            xcb_map_window(c, e->window);
            break;
        }
        case XCB_CONFIGURE_REQUEST:
            forwardConfigure(c, reinterpret_cast<xcb_configure_request_event_t*>(raw));
            break;
        case XCB_CIRCULATE_REQUEST: {
            const auto* e = reinterpret_cast<xcb_circulate_request_event_t*>(raw);
            xcb_circulate_window(c,
                                 e->place == XCB_PLACE_ON_TOP ? XCB_CIRCULATE_RAISE_LOWEST
                                                              : XCB_CIRCULATE_LOWER_HIGHEST,
                                 e->window);
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            // A window its program hides is withdrawn, not iconified.
            const auto* e = reinterpret_cast<xcb_unmap_notify_event_t*>(raw);
            if (raw->response_type & 0x80)
                setWmState(c, wmState, e->window, WithdrawnState);
            break;
        }
        case XCB_CLIENT_MESSAGE: {
            const auto* e = reinterpret_cast<xcb_client_message_event_t*>(raw);
            if (e->type == wmChangeState && e->format == 32 && e->data.data32[0] == IconicState) {
                setWmState(c, wmState, e->window, IconicState);
                xcb_unmap_window(c, e->window);
            }
            break;
        }
        default:
            break;
        }
        xcb_flush(c);
    }
    return 0;
}
