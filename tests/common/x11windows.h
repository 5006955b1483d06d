#pragma once
// What the X display shows of another process: a positive sign that a program started
// by a test has come up, instead of waiting a while for it not to end.
#include <QtGlobal>

// True when a top-level window of the process is mapped and viewable on $DISPLAY.
bool Window_Shown_By(qint64 pid);
