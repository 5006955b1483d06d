#pragma once
// The camera of the 3D windows (the main view, the textured canopy and the
// bridle view): an orthographic box of 1 x 1 seen through a square viewport
// three times the widget's smaller side, centred across and reaching below the
// widget so that the middle of the scene fills the view; then the view's scale,
// translation and its three turns (sixteenths of a degree). OrbitCamera sets it
// up in GL.

#include <QMatrix4x4>
#include <QPointF>
#include <QRect>
#include <QVector3D>

#include <algorithm>

struct SceneCamera {
    double scale = 1;
    double xTrans = 0, yTrans = 0;
    int xRot = 0, yRot = 0, zRot = 0;
};

// The viewport in GL window coordinates (origin at the bottom left) of a
// widget w x h pixels.
inline QRect Scene_Viewport(int w, int h)
{
    const int side = 3 * std::min(w, h);
    return QRect((w - side) / 2, int((h - side) * 0.7), side, side);
}

// The turns of the camera, applied to a model point before the translation.
inline QMatrix4x4 Scene_Turn(const SceneCamera &c)
{
    QMatrix4x4 turn;
    turn.rotate(float(c.xRot / 16.0), 1, 0, 0);
    turn.rotate(float(c.yRot / 16.0), 0, 1, 0);
    turn.rotate(float(c.zRot / 16.0), 0, 0, 1);
    return turn;
}

// Where a point already turned by Scene_Turn lands in a widget w x h (y down).
inline QPointF Scene_Project_Turned(const SceneCamera &c, int w, int h, const QVector3D &turned)
{
    const QRect v = Scene_Viewport(w, h);
    const double ndcX = 2 * c.scale * (c.xTrans + turned.x());
    const double ndcY = 2 * c.scale * (c.yTrans + turned.y());
    return QPointF(v.x() + (ndcX + 1) / 2 * v.width(), h - (v.y() + (ndcY + 1) / 2 * v.height()));
}
