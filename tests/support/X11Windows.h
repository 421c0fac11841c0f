// Finding and closing top-level windows of another process on the X display
// named by DISPLAY, for tests that drive the real program from outside.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class X11Windows {
public:
    X11Windows();
    ~X11Windows();
    X11Windows(const X11Windows &) = delete;
    X11Windows &operator=(const X11Windows &) = delete;

    bool connected() const { return display_ != nullptr; }

    // The first window anywhere in the tree whose title is exactly title,
    // polled until it appears or the deadline passes.
    std::optional<unsigned long> waitForWindow(const std::string &title, std::chrono::milliseconds deadline);

    struct Geometry {
        int x, y, width, height;
        bool operator==(const Geometry &) const = default;
    };
    // Where the window stands on the screen, and its size.
    std::optional<Geometry> geometry(unsigned long window);

    // Asks the window to close as a window manager's close button would.
    bool requestClose(unsigned long window);

    // The pictures of the window's icon (_NET_WM_ICON), as a task switcher
    // reads them: per picture its size and how many of its pixels show.
    struct IconPicture {
        unsigned long width = 0, height = 0;
        unsigned long opaquePixels = 0;
    };
    std::vector<IconPicture> iconPictures(unsigned long window);

private:
    std::optional<unsigned long> findWindow(unsigned long root, const std::string &title);

    struct _XDisplay *display_ = nullptr;
};
