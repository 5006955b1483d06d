#pragma once
// The window that owns the main 3D view. Tool dialogs made with it as their
// parent ask it, through this interface, to set the 3D view up again after an
// edit; the call is checked by the compiler, not looked up by name at run time.

#include <QObject>

class RedrawTarget {
public:
    virtual ~RedrawTarget() = default;
    // Leaves the inflated and ghost views and rebuilds the 3D view.
    virtual void SetUpOpenglParam() = 0;
};

// Connects `signal` of `sender` to the redraw of `parent` when the parent is
// such a window; any other parent is left alone.
template <class Sender, class Signal>
void Connect_Redraw(Sender *sender, Signal signal, QObject *parent)
{
    if (auto *target = dynamic_cast<RedrawTarget *>(parent))
        QObject::connect(sender, signal, parent, [target] { target->SetUpOpenglParam(); });
}
