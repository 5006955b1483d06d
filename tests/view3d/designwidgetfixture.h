#pragma once
// Shared by the tests of the design-curve editor and the colour-region painter:
// the template design, mouse and wheel events with explicit buttons, message
// boxes answered and counted.

#include "record/designdata.h"
#include "record/designfile.h"
#include "geometry/ribairfoils.h"
#include "recompute/recompute.h"
#include "ui/dialogseam.h"

#include <QCoreApplication>
#include <QImage>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSet>
#include <QStringList>
#include <QWheelEvent>
#include <QWidget>

namespace designwidgets {

// Colours (to 4 bits a channel) on every second pixel of every second row.
inline int Distinct_Colours(const QImage &image)
{
    QSet<QRgb> colours;
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            colours.insert(img.pixel(x, y) & 0xf0f0f0);
    return int(colours.size());
}

inline DesignPtr Template_Design()
{
    DesignPtr d = DesignData::Create();
    QString why;
    if (Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"), d.get(), &why)
        != DesignReadStatus::Loaded)
        return nullptr;
    Resample_Rib_Airfoils(d.get());
    Recalculate_Design(d.get());
    return d;
}

inline void Send_Mouse(QWidget *w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

// Press, move in steps to the end point, release.
inline void Drag(QWidget *w, Qt::MouseButton button, QPointF from, QPointF to, int steps = 4)
{
    Send_Mouse(w, QEvent::MouseButtonPress, from, button, button);
    for (int k = 1; k <= steps; ++k)
        Send_Mouse(w, QEvent::MouseMove, from + (to - from) * (double(k) / steps), Qt::NoButton, button);
    Send_Mouse(w, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
}

inline void Click(QWidget *w, Qt::MouseButton button, QPointF pos)
{
    Send_Mouse(w, QEvent::MouseButtonPress, pos, button, button);
    Send_Mouse(w, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

inline void Send_Wheel(QWidget *w, QPointF pos, int delta)
{
    QWheelEvent event(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &event);
}

// Every message box is answered Ok; its text is kept.
struct Message_Log {
    QStringList texts;
    Message_Log()
    {
        Set_Message_Box_Hook([this](QMessageBox &box) {
            texts << box.text();
            return int(QMessageBox::Ok);
        });
    }
    ~Message_Log() { Set_Message_Box_Hook(nullptr); }
};

} // namespace designwidgets
