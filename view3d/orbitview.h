#pragma once
// A 3D window's side of its OrbitCamera: the window's camera accessors and
// setters, what its mouse, wheel and key handlers hand to the camera, and the GL
// set-up of its paint. View is the window class, derived from OrbitView<View>;
// it declares the signals xRotationChanged, yRotationChanged, zRotationChanged
// (int), ScaleChanged (qreal), xTranslationChanged and yTranslationChanged,
// which announce every change of the camera's turns, scale and pan.

#include "view3d/orbitcamera.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointF>
#include <QWheelEvent>

template <class View>
class OrbitView {
public:
    explicit OrbitView(const OrbitControls &controls)
        : orbit(controls)
    {
    }

    int xRotation() const { return orbit.State().xRot; }
    int yRotation() const { return orbit.State().yRot; }
    int zRotation() const { return orbit.State().zRot; }
    double viewScale() const { return orbit.State().scale; }
    double xTranslation() const { return orbit.State().xTrans; }
    double yTranslation() const { return orbit.State().yTrans; }
    int zoomStep() const { return orbit.Zoom_Step(); }
    double modelScale() const { return orbit.Model_Scale(); }
    // The camera the window paints with.
    SceneCamera Camera() const { return orbit.State(); }

    // Rotations are wrapped into 0..FULL_TURN. Each setter announces a change
    // and, where the window's rules say so, repaints.
    void setXRotation(int angle) { Set(orbit.Set_Rotation(OrbitCamera::X, angle)); }
    void setYRotation(int angle) { Set(orbit.Set_Rotation(OrbitCamera::Y, angle)); }
    void setZRotation(int angle) { Set(orbit.Set_Rotation(OrbitCamera::Z, angle)); }
    // The point's x and y as x and z rotation; repaints even without a change.
    void setXZ_Rotation(QPoint angles)
    {
        orbit.Set_Rotation(OrbitCamera::X, angles.x());
        orbit.Set_Rotation(OrbitCamera::Z, angles.y());
        Set(true);
    }
    void setScale(qreal value) { Set(orbit.Set_Scale(value)); }
    // These announce their value and leave the pan as it is.
    void setXTranslation(qreal value)
    {
        emit Me()->xTranslationChanged(value);
        Set(true);
    }
    void setYTranslation(qreal value)
    {
        emit Me()->yTranslationChanged(value);
        Set(true);
    }
    void setXY_Translation(QPointF value)
    {
        emit Me()->xTranslationChanged(value.x());
        emit Me()->yTranslationChanged(value.y());
        Set(true);
    }

protected:
    OrbitCamera &Orbit() { return orbit; }

    // A press; true when it resets the view: the window then does what else its
    // reset does and calls Orbit_Home.
    bool Orbit_Press(QMouseEvent *event)
    {
        return orbit.Press(orbit.Mouse_Point(event->position()), event->button(), event->buttons());
    }
    void Orbit_Move(QMouseEvent *event)
    {
        if (orbit.Move(orbit.Mouse_Point(event->position()), event->buttons(), Me()->size()))
            Changed();
    }
    void Orbit_Release() { orbit.Release(); }
    void Orbit_Wheel(QWheelEvent *event)
    {
        if (orbit.Wheel(event->angleDelta().y()))
            Changed();
    }
    // False when the key is none of the camera's.
    bool Orbit_Key(int key)
    {
        const bool known = orbit.Key(key, Me()->size());
        if (known)
            Changed();
        return known;
    }
    // Home pan and scale, repainted.
    void Orbit_Home()
    {
        orbit.Home(Me()->size());
        Changed();
    }
    // Home pan (at a resize). Announced, not repainted: the resize that asks for
    // it paints the window anyway, and a second paint per resize only doubles the
    // work of the window's compositor.
    void Orbit_Home_Pan()
    {
        orbit.Home_Pan(Me()->size());
        Set(false);
    }
    // Viewport, projection and model view of the paint.
    void Orbit_Apply() { Apply_Camera(orbit); }
    // Announces the camera's changes through the window's signals.
    void Announce()
    {
        const unsigned changed = orbit.Take_Changes();
        const SceneCamera &s = orbit.State();
        View *v = Me();
        if (changed & OrbitCamera::XRotation)
            emit v->xRotationChanged(s.xRot);
        if (changed & OrbitCamera::YRotation)
            emit v->yRotationChanged(s.yRot);
        if (changed & OrbitCamera::ZRotation)
            emit v->zRotationChanged(s.zRot);
        if (changed & OrbitCamera::Scale)
            emit v->ScaleChanged(s.scale);
        if (changed & OrbitCamera::XPan)
            emit v->xTranslationChanged(s.xTrans);
        if (changed & OrbitCamera::YPan)
            emit v->yTranslationChanged(s.yTrans);
    }

private:
    View *Me() { return static_cast<View *>(this); }
    // The camera's GL set-up for the window's size in device pixels.
    void Apply_Camera(const OrbitCamera &camera)
    {
        const qreal ratio = Me()->devicePixelRatioF();
        camera.Apply(int(Me()->width() * ratio), int(Me()->height() * ratio));
    }
    void Changed()
    {
        Announce();
        Me()->update();
    }
    void Set(bool repaint)
    {
        Announce();
        if (repaint && orbit.Controls().repaintOnSet)
            Me()->update();
    }

    OrbitCamera orbit;
};
