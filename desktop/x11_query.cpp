// SPDX-License-Identifier: MIT
#include "desktop/x11_query.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#ifdef VZ_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace vz::desktop::x11 {

#ifdef VZ_HAVE_XCB
namespace {

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

// The reply to a request, or nothing: an error (a window gone meanwhile) is
// dropped here, not left for Qt to report.
template <class T, class Cookie>
Reply<T> Ask(xcb_connection_t* c, T* (*reply)(xcb_connection_t*, Cookie, xcb_generic_error_t**), Cookie cookie)
{
    xcb_generic_error_t* error = nullptr;
    Reply<T> r(reply(c, cookie, &error));
    std::free(error);
    return r;
}

xcb_connection_t* Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    const auto r = Ask(c, xcb_intern_atom_reply, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A property of 32-bit items; empty when it is not there.
std::vector<std::uint32_t> Property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type,
                                    std::uint32_t most)
{
    const auto r = Ask(c, xcb_get_property_reply, xcb_get_property(c, 0, w, name, type, 0, most));
    if (!r || r->type != type || r->format != 32)
        return {};
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
    return {data, data + xcb_get_property_value_length(r.get()) / 4};
}

// Whoever manages windows selects the root's substructure redirection, with
// or without the desktop conventions.
bool WindowManagerRuns(xcb_connection_t* c, xcb_window_t root)
{
    const auto r = Ask(c, xcb_get_window_attributes_reply, xcb_get_window_attributes(c, root));
    return r && (r->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
}

}  // namespace

bool PointerButtonHeld()
{
    xcb_connection_t* c = Connection();
    if (!c)
        return false;
    const auto r = Ask(c, xcb_query_pointer_reply, xcb_query_pointer(c, Root(c)));
    constexpr unsigned kButtons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;
    return r && (r->mask & kButtons);
}

std::optional<QMargins> FrameBeforeShown(QWindow& window, int waitMs)
{
    xcb_connection_t* c = Connection();
    if (!c)
        return std::nullopt;
    const xcb_window_t root = Root(c);
    if (!WindowManagerRuns(c, root))
        return QMargins();
    // Asked for as the desktop conventions say: the window manager writes
    // its estimate of the frame on the window that is not shown yet.
    const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
    const std::vector<std::uint32_t> supported = Property(c, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
    if (request == XCB_ATOM_NONE || std::find(supported.begin(), supported.end(), request) == supported.end())
        return std::nullopt;
    const auto w = xcb_window_t(window.winId());
    xcb_client_message_event_t ask{};
    ask.response_type = XCB_CLIENT_MESSAGE;
    ask.format = 32;
    ask.window = w;
    ask.type = request;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ask));
    xcb_flush(c);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    do {
        const std::vector<std::uint32_t> e = Property(c, w, extents, XCB_ATOM_CARDINAL, 4);
        if (e.size() == 4) {
            // Left, right, top, bottom, in device pixels.
            const double ratio = window.devicePixelRatio();
            const auto px = [ratio](std::uint32_t v) { return int(std::lround(v / ratio)); };
            return QMargins(px(e[0]), px(e[2]), px(e[1]), px(e[3]));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < until);
    return std::nullopt;
}

std::optional<QRect> AreaLeftByPanels(const QScreen& screen)
{
    xcb_connection_t* c = Connection();
    if (!c)
        return std::nullopt;
    const xcb_screen_t* x = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!WindowManagerRuns(c, x->root) ||
        !Property(c, x->root, Atom(c, "_NET_WORKAREA"), XCB_ATOM_CARDINAL, 4).empty())
        return std::nullopt;
    // The windows that may reserve room: the root's own children (a bar of
    // the window manager's) and the managed ones.
    std::vector<xcb_window_t> windows =
        Property(c, x->root, Atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 4096);
    if (const auto tree = Ask(c, xcb_query_tree_reply, xcb_query_tree(c, x->root))) {
        const xcb_window_t* kids = xcb_query_tree_children(tree.get());
        windows.insert(windows.end(), kids, kids + xcb_query_tree_children_length(tree.get()));
    }
    // In device pixels, as the struts are; a screen keeps its top-left corner
    // at any scale.
    const double ratio = screen.devicePixelRatio();
    const QRect g = screen.geometry();
    const int right = g.x() + int(std::lround(g.width() * ratio)), bottom = g.y() + int(std::lround(g.height() * ratio));
    int l = g.x(), t = g.y(), r = right, b = bottom;
    const xcb_atom_t partial = Atom(c, "_NET_WM_STRUT_PARTIAL"), plain = Atom(c, "_NET_WM_STRUT");
    for (const xcb_window_t w : windows) {
        const auto a = Ask(c, xcb_get_window_attributes_reply, xcb_get_window_attributes(c, w));
        if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        std::vector<std::uint32_t> s = Property(c, w, partial, XCB_ATOM_CARDINAL, 12);
        if (s.size() < 12) {
            s = Property(c, w, plain, XCB_ATOM_CARDINAL, 4);
            if (s.size() < 4)
                continue;
            // Reserved along the whole edge.
            s.resize(12);
            s[4] = s[6] = 0, s[5] = s[7] = x->height_in_pixels;
            s[8] = s[10] = 0, s[9] = s[11] = x->width_in_pixels;
        }
        // Left, right, top, bottom, then the start and end of each along
        // its edge; only a strut beside this screen counts.
        const auto along = [](std::uint32_t from, std::uint32_t to, int lo, int hi) {
            return int(from) < hi && int(to) >= lo;
        };
        if (s[0] && along(s[4], s[5], g.y(), bottom))
            l = std::max(l, int(s[0]));
        if (s[1] && along(s[6], s[7], g.y(), bottom))
            r = std::min(r, int(x->width_in_pixels) - int(s[1]));
        if (s[2] && along(s[8], s[9], g.x(), right))
            t = std::max(t, int(s[2]));
        if (s[3] && along(s[10], s[11], g.x(), right))
            b = std::min(b, int(x->height_in_pixels) - int(s[3]));
    }
    if (r <= l || b <= t)
        return std::nullopt;
    const auto logical = [ratio](int origin, int v) { return origin + int(std::lround((v - origin) / ratio)); };
    return QRect(QPoint(logical(g.x(), l), logical(g.y(), t)), QPoint(logical(g.x(), r), logical(g.y(), b)) - QPoint(1, 1));
}

GrabWatch::GrabWatch()
{
    if (Connection())
        QCoreApplication::instance()->installNativeEventFilter(this);
}

GrabWatch::~GrabWatch()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool GrabWatch::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    if (type != "xcb_generic_event_t")
        return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    // A grab of the keyboard takes the focus from the game while it keeps
    // it underneath; any other change of focus ends that. The game's own
    // menus grab it too, but never move the window.
    const auto kind = e->response_type & 0x7f;
    if (kind == XCB_FOCUS_OUT || kind == XCB_FOCUS_IN) {
        const auto* f = reinterpret_cast<const xcb_focus_in_event_t*>(e);  // both alike
        if (f->detail != XCB_NOTIFY_DETAIL_POINTER)
            keyboardTaken_ = kind == XCB_FOCUS_OUT && f->mode == XCB_NOTIFY_MODE_GRAB;
    }
    return false;  // Qt goes on with it
}

#else

bool PointerButtonHeld() { return false; }

GrabWatch::GrabWatch() = default;
GrabWatch::~GrabWatch() = default;
bool GrabWatch::nativeEventFilter(const QByteArray&, void*, qintptr*) { return false; }

std::optional<QRect> AreaLeftByPanels(const QScreen&) { return std::nullopt; }

std::optional<QMargins> FrameBeforeShown(QWindow&, int) { return std::nullopt; }

#endif

}  // namespace vz::desktop::x11
