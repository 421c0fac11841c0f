/*
 * One X connection, opened by the constructor and closed by the destructor, serves every query
 * here. A caller usually gets a window id from waitForWindow, which searches the tree by title
 * again and again, and passes it to the other methods. Without a connection the public methods
 * return an empty result or false instead of calling Xlib with a null display.
 */
#include "tests/support/X11Windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <thread>

X11Windows::X11Windows() : display_(XOpenDisplay(nullptr)) {}

X11Windows::~X11Windows()
{
    if (display_)
        XCloseDisplay(display_);
}

namespace {

// The title a desktop shows: the UTF-8 _NET_WM_NAME where the window has one,
// else the old WM_NAME.
std::optional<std::string> windowTitle(Display *display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    // The length counts 32-bit units, so up to 4096 bytes of title are read. A property that does
    // not exist also returns Success, but with no data, so both are checked before falling back to
    // WM_NAME.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        std::string title(reinterpret_cast<const char *>(data), count);
        XFree(data);
        return title;
    }
    XTextProperty name;
    if (XGetWMName(display, window, &name) && name.value) {
        std::string title(reinterpret_cast<const char *>(name.value));
        XFree(name.value);
        return title;
    }
    return std::nullopt;
}

} // namespace

// Searches depth first, the window itself before its children. It does not check display_, so
// waitForWindow does that before calling it. A window without a title matches nothing, not even an
// empty title.
std::optional<unsigned long> X11Windows::findWindow(unsigned long window, const std::string &title)
{
    if (windowTitle(display_, window) == title)
        return window;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, window, &root, &parent, &children, &count))
        return std::nullopt;
    std::optional<unsigned long> found;
    // A match ends the loop rather than returning from it, so the child list is still freed below.
    for (unsigned int i = 0; i < count && !found; ++i)
        found = findWindow(children[i], title);
    if (children)
        XFree(children);
    return found;
}

std::optional<unsigned long> X11Windows::waitForWindow(const std::string &title, std::chrono::milliseconds deadline)
{
    if (!display_)
        return std::nullopt;
    const auto until = std::chrono::steady_clock::now() + deadline;
    // The tree is searched at least once, even with a deadline of zero. The last pause can run
    // past the deadline by up to 100 ms.
    do {
        XSync(display_, False);
        if (auto window = findWindow(DefaultRootWindow(display_), title))
            return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < until);
    return std::nullopt;
}

std::vector<X11Windows::IconPicture> X11Windows::iconPictures(unsigned long window)
{
    std::vector<IconPicture> pictures;
    if (!display_)
        return pictures;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    const Atom icon = XInternAtom(display_, "_NET_WM_ICON", False);
    if (XGetWindowProperty(display_, window, icon, 0, 1L << 24, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) != Success ||
        !data)
        return pictures;
    // Format 32 comes as longs: width, height, then width x height ARGB
    // pixels, picture after picture.
    const auto *values = reinterpret_cast<const unsigned long *>(data);
    // A 16 x 16 picture followed by a 32 x 32 one has its headers at 0 and 258 and takes 1284
    // values in all. The loop needs two values left for a header.
    for (unsigned long at = 0; format == 32 && at + 2 <= count;) {
        IconPicture picture{values[at], values[at + 1], 0};
        at += 2;
        // A side of zero, or more pixels than the values left, ends the walk; the pictures read
        // before it are kept.
        if (picture.width == 0 || picture.height == 0 || picture.width * picture.height > count - at)
            break;
        // Only full alpha counts: a half-transparent pixel is left out.
        for (unsigned long i = 0; i < picture.width * picture.height; ++i)
            picture.opaquePixels += ((values[at + i] >> 24) & 0xff) == 0xff ? 1 : 0;
        at += picture.width * picture.height;
        pictures.push_back(picture);
    }
    XFree(data);
    return pictures;
}

bool X11Windows::requestClose(unsigned long window)
{
    if (!display_)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window. True means
    // only that the request was sent; the program may still take its time or stay open.
    const bool sent = XSendEvent(display_, window, False, NoEventMask, &event) != 0;
    XFlush(display_);
    return sent;
}

std::optional<X11Windows::Geometry> X11Windows::geometry(unsigned long window)
{
    if (!display_)
        return std::nullopt;
    XSync(display_, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window, &attributes))
        return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame, so the window's own corner (0, 0) is translated to root coordinates instead.
    if (!XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child))
        return std::nullopt;
    return Geometry{x, y, attributes.width, attributes.height};
}
