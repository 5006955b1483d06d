/*
 * Searches the window tree of the X display depth first, from the root window down, for a viewable
 * window whose _NET_WM_PID equals the given process id. Each call opens its own connection and
 * closes it before returning, so calls share no state.
 */
#include "x11windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {
// The window's _NET_WM_PID (set by the toolkit on every top-level window), or 0.
unsigned long Window_Pid(Display *display, Window w, Atom pidAtom)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    unsigned long pid = 0;
    if (XGetWindowProperty(display, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data) {
        // Format 32 data arrives as an array of C longs, even where a long has 64 bits, hence the
        // unsigned long cast.
        if (type == XA_CARDINAL && format == 32 && count == 1)
            pid = *reinterpret_cast<unsigned long *>(data);
        XFree(data);
    }
    return pid;
}

bool Shown_Below(Display *display, Window w, Atom pidAtom, unsigned long pid, int depth)
{
    if (Window_Pid(display, w, pidAtom) == pid) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable)
            return true;
    }
    // The root is depth 0, so windows at depth 4 are still tested themselves but their children
    // are not.
    if (depth > 3)   // a window manager's frame holds the client one level down
        return false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(display, w, &root, &parent, &children, &n))
        return false;
    bool found = false;
    for (unsigned int k = 0; k < n && !found; ++k)
        found = Shown_Below(display, children[k], pidAtom, pid, depth + 1);
    if (children)
        XFree(children);
    return found;
}
}

bool Window_Shown_By(qint64 pid)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    // With True the atom is only looked up: None means no client ever created it, so no window can
    // carry it.
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    const bool shown = pidAtom != None && pid > 0
        && Shown_Below(display, DefaultRootWindow(display), pidAtom, static_cast<unsigned long>(pid), 0);
    XCloseDisplay(display);
    return shown;
}
