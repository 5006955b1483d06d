/*
 * Turns mouse, wheel and key input into one view state and loads it into the fixed-function GL
 * matrices. Turns, scale and pan pass through setters that compare with the stored value and
 * record differences as bits, which Take_Changes hands over and clears. The window's rules are
 * copied at construction and steer the handlers. Press starts a drag, Move measures from the
 * position last used, Release ends it; Apply only reads the state.
 */
#include "view3d/orbitcamera.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

// -1440 becomes 4320 and 5761 becomes 1. As 5760 is not folded to 0, Set_Rotation counts going
// from 0 to 5760 as a change though the picture is the same.
int Wrap_Rotation(int angle)
{
    while (angle < 0)
        angle += FULL_TURN;
    while (angle > FULL_TURN)
        angle -= FULL_TURN;
    return angle;
}

double Wheel_Scale(double scale, int delta)
{
    const float step = 0.15f;
    // Only the sign of delta matters. A step up and one down do not cancel: 1.15 x 0.85 = 0.9775.
    if (delta > 0)
        scale = scale + scale * step;
    else
        scale = scale - scale * step;
    return std::clamp(scale, MIN_VIEW_SCALE, MAX_VIEW_SCALE);
}

double Wheel_Scale_Free(double scale, int delta)
{
    return scale * (delta > 0 ? 1.1 : 1.0 - double(0.1f));
}

double Wheel_Scale_Fine(double scale, int delta)
{
    // From the home scale 0.45 even a turn down ends at 0.5: a delta of -120 gives about 0.413,
    // which the clamp raises.
    return std::clamp(scale * std::pow(2.0, delta / 960.0), 0.5, 0.6666666666666666);
}

double Zoom_Model_Scale(double base, int step)
{
    return 0.0005 * std::pow(base, step + 1);
}

double Half_Lift(int, int)
{
    return 0.5;
}

namespace {
// The pressure view sits its model higher in a wide widget: 3 x 0.15 of the
// smaller side over the height, 0.45 in a square one.
double Pressure_Lift(int w, int h)
{
    return h > 0 ? 3.0 * std::min(w, h) * 0.15 / h : 0.0;
}

// The pressure view's viewport reaches below the widget by two thirds of the overhang.
QRect Pressure_Viewport(int w, int h)
{
    // A 600 x 400 widget gives m = 400 and a 1200 pixel square at (-300, -533).
    const int m = std::min(w, h);
    return QRect((w - 3 * m) / 2, 2 * (h - 3 * m) / 3, 3 * m, 3 * m);
}
}

OrbitControls Main_View_Orbit()
{
    OrbitControls c;
    c.panWhileTurning = true;
    c.repaintOnSet = false;
    return c;
}

OrbitControls Canopy_View_Orbit()
{
    OrbitControls c;
    c.plusMinus = OrbitControls::PlusMinus::Quarter;
    c.panKeys = true;
    return c;
}

OrbitControls Bridle_View_Orbit()
{
    OrbitControls c;
    c.leftPressOnly = true;
    c.truncateMouse = true;
    c.moveEvery = 2;
    c.wheel = Wheel_Scale_Free;
    c.plusMinus = OrbitControls::PlusMinus::ModelZoom;
    c.zoomBase = 1.27;
    return c;
}

OrbitControls Pressure_View_Orbit()
{
    OrbitControls c;
    c.dragNeedsPress = false;
    c.panAcross = 0;
    c.panUp = 1.75;
    c.wheel = Wheel_Scale_Fine;
    c.presetKeys = false;
    c.plusMinus = OrbitControls::PlusMinus::ModelZoom;
    c.zoomBase = 2;
    c.zoomStep = 7;
    // The constructor copies step and scale without deriving one from the other, so they must
    // agree here: 0.0005 x 2^8 = 0.128.
    c.modelScale = Zoom_Model_Scale(2, 7);
    c.homeLift = Pressure_Lift;
    c.singlePrecision = true;
    c.viewport = Pressure_Viewport;
    c.zNear = 4;
    c.zFar = 13;
    return c;
}

// --- State

OrbitCamera::OrbitCamera(const OrbitControls &controls)
    : c(controls)
    , zoomStep(controls.zoomStep)
    , modelScale(controls.modelScale)
{
    // Move takes a remainder by this count, so it must not be zero.
    c.moveEvery = std::max(c.moveEvery, 1);
    s.scale = Round(HOME_SCALE);
    Show(Front);
    // Show has marked turns as changed; a new camera has nothing to announce.
    changes = 0;
}

double OrbitCamera::Round(double v) const
{
    return c.singlePrecision ? double(float(v)) : v;
}

unsigned OrbitCamera::Take_Changes()
{
    const unsigned taken = changes;
    changes = 0;
    return taken;
}

bool OrbitCamera::Set_Rotation(Axis axis, int angle)
{
    int &slot = axis == X ? s.xRot : axis == Y ? s.yRot : s.zRot;
    // Wrapped before the comparison, so 7200 over a stored 1440 is no change.
    angle = Wrap_Rotation(angle);
    if (angle == slot)
        return false;
    slot = angle;
    changes |= axis == X ? XRotation : axis == Y ? YRotation : ZRotation;
    return true;
}

bool OrbitCamera::Set_Scale(double scale)
{
    // Rounded before the comparison: under singlePrecision a double 0.45 would otherwise differ
    // from its stored float every time.
    scale = Round(scale);
    if (scale == s.scale)
        return false;
    s.scale = scale;
    changes |= Scale;
    return true;
}

bool OrbitCamera::Set_Pan(double x, double y)
{
    x = Round(x);
    y = Round(y);
    const unsigned changed = (x != s.xTrans ? XPan : 0u) | (y != s.yTrans ? YPan : 0u);
    s.xTrans = x;
    s.yTrans = y;
    changes |= changed;
    return changed != 0;
}

void OrbitCamera::Show(Preset preset)
{
    // Rows follow the order of Preset, x turn then z turn. Set_Rotation wraps them: -1440 is
    // stored as 4320, or 270 degrees.
    static const int turns[4][2] = {{-1440, 1440}, {-1440, 2880}, {-2880, 1440}, {0, 1440}};
    Set_Rotation(X, turns[preset][0]);
    Set_Rotation(Z, turns[preset][1]);
    Set_Rotation(Y, 2880);
}

void OrbitCamera::Home_Pan(QSize widget)
{
    Set_Pan(0, c.homeLift(widget.width(), widget.height()));
}

void OrbitCamera::Home(QSize widget)
{
    Home_Pan(widget);
    Set_Scale(HOME_SCALE);
}

// --- Mouse, wheel and keys

QPoint OrbitCamera::Mouse_Point(QPointF position) const
{
    return c.truncateMouse ? QPoint(int(position.x()), int(position.y())) : position.toPoint();
}

bool OrbitCamera::Press(QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    held = true;
    moves = 0;
    last = pos;
    return c.leftPressOnly ? button == Qt::LeftButton : bool(buttons & Qt::LeftButton);
}

bool OrbitCamera::Move(QPoint pos, Qt::MouseButtons buttons, QSize widget)
{
    if (c.dragNeedsPress && !held)
        return false;
    // With moveEvery 2 the first move after a press is skipped and the second used. A skipped move
    // leaves last alone, so the next one covers both distances.
    moves = (moves + 1) % c.moveEvery;
    if (moves != 0)
        return false;
    const int dx = pos.x() - last.x();
    const int dy = pos.y() - last.y();
    last = pos;
    const bool turn = buttons & Qt::RightButton;
    const bool pan = (buttons & Qt::MiddleButton) && (!turn || c.panWhileTurning);
    if (turn) {
        // 100 pixels down turn by 300 units, or 18.75 degrees.
        Set_Rotation(X, s.xRot + 3 * dy);
        Set_Rotation(Z, s.zRot - 2 * dx);
    }
    if (pan) {
        // Each step is rounded as the pan itself, so that single precision adds as floats do.
        const double across = Round(c.panAcross * dx / std::max(widget.width(), 1));
        // Widget y grows downwards, view y upwards, hence the minus sign.
        const double up = Round(-c.panUp * dy / std::max(widget.height(), 1));
        Set_Pan(s.xTrans + across, s.yTrans + up);
    }
    return turn || pan;
}

void OrbitCamera::Release()
{
    held = false;
    moves = 0;
}

bool OrbitCamera::Wheel(int delta)
{
    if (delta == 0)   // a sideways scroll
        return false;
    Set_Scale(c.wheel(s.scale, delta));
    return true;
}

bool OrbitCamera::Key(int key, QSize widget)
{
    if (c.presetKeys) {
        switch (key) {
        case Qt::Key_F: Show(Front); return true;
        case Qt::Key_S: Show(Side); return true;
        case Qt::Key_B: Show(Pilot); return true;
        case Qt::Key_T: Show(Top); return true;
        default: break;
        }
    }
    if (key == Qt::Key_Plus || key == Qt::Key_Minus) {
        const bool in = key == Qt::Key_Plus;
        switch (c.plusMinus) {
        case OrbitControls::PlusMinus::WheelStep:
            Set_Scale(c.wheel(s.scale, in ? 120 : -120));
            break;
        case OrbitControls::PlusMinus::Quarter:
            Set_Scale(std::clamp(s.scale * (in ? 1.25 : 0.75), MIN_VIEW_SCALE, MAX_VIEW_SCALE));
            break;
        case OrbitControls::PlusMinus::ModelZoom:
            // The scale is computed anew from the step, so rounding errors do not pile up over
            // many presses. The view scale stays as it is.
            zoomStep += in ? 1 : -1;
            modelScale = Zoom_Model_Scale(c.zoomBase, zoomStep);
            changes |= ModelScale;
            break;
        }
        return true;
    }
    if (c.panKeys) {
        const double step = 0.1 * widget.width() / std::max(widget.height(), 1);
        switch (key) {
        case Qt::Key_8:
        case Qt::Key_Up: Set_Pan(s.xTrans, s.yTrans + step); return true;
        case Qt::Key_2:
        case Qt::Key_Down: Set_Pan(s.xTrans, s.yTrans - step); return true;
        case Qt::Key_Right: Set_Pan(s.xTrans + step, s.yTrans); return true;
        case Qt::Key_Left: Set_Pan(s.xTrans - step, s.yTrans); return true;
        default: break;
        }
    }
    return false;
}

// --- GL

void OrbitCamera::Apply(int w, int h) const
{
    const QRect v = c.viewport(w, h);
    glViewport(v.x(), v.y(), v.width(), v.height());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-0.5, 0.5, -0.5, 0.5, c.zNear, c.zFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // GL applies the last call first to a vertex: z, y and x turn, then pan, then scale. So the
    // pan is scaled too, and the depth: at scale 0.45 the origin lies 4.275 deep, which has to
    // fall between zNear and zFar to be seen.
    glScaled(s.scale, s.scale, s.scale);
    glTranslated(s.xTrans, s.yTrans, -9.5);
    glRotated(s.xRot / 16.0, 1, 0, 0);
    glRotated(s.yRot / 16.0, 0, 1, 0);
    glRotated(s.zRot / 16.0, 0, 0, 1);
}
