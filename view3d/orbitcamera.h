#pragma once
// The orbit camera of the 3D windows (the main view, the textured canopy, the
// bridle window and the CFD pressure view): three turns in sixteenths of a
// degree, a scale, a pan and a key zoom of the model; what a drag, the wheel
// and the camera keys do to them; and the GL matrices they give. The windows
// differ in some of these rules: each window's rules are one OrbitControls.

#include "view3d/scenecamera.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QtCore/qnamespace.h>

// Rotations are kept in 1/16 degree within 0..FULL_TURN.
constexpr int FULL_TURN = 5760;
constexpr double MIN_VIEW_SCALE = 0.1;
constexpr double MAX_VIEW_SCALE = 10.0;
// The scale a reset of the view brings back.
constexpr double HOME_SCALE = 0.45;

// Adds FULL_TURN while negative and subtracts it while above FULL_TURN
// (FULL_TURN itself stays).
int Wrap_Rotation(int angle);
// One wheel step: 15 % larger for a positive delta, 15 % smaller otherwise,
// held to MIN_VIEW_SCALE..MAX_VIEW_SCALE.
double Wheel_Scale(double scale, int delta);
// One wheel step of the bridle window: 10 % either way, without bounds.
double Wheel_Scale_Free(double scale, int delta);
// A wheel turn of the pressure view: times 2^(delta / 960) (an octave in eight
// notches), held to 0.5..2/3.
double Wheel_Scale_Fine(double scale, int delta);
// Model units to view units at a key zoom step: 0.0005 x base^(step + 1).
double Zoom_Model_Scale(double base, int step);
// The home view's vertical pan of the windows that lift their model by half a view unit.
double Half_Lift(int w, int h);

// One window's camera rules.
struct OrbitControls {
    // A press resets the view (home pan and scale) when the left button is among
    // the buttons held; with leftPressOnly only when the left button is the one
    // pressed.
    bool leftPressOnly = false;
    // Mouse positions cut to whole pixels instead of rounded.
    bool truncateMouse = false;
    // A drag counts only after a press in the view; without, every move with the
    // button held turns or pans.
    bool dragNeedsPress = true;
    // Only every n-th move event of a drag is used.
    int moveEvery = 1;
    // The middle button pans also while the right button turns.
    bool panWhileTurning = false;
    // A middle drag over the whole width pans by panAcross, one down the whole
    // height by -panUp.
    double panAcross = 1;
    double panUp = 1;
    // The scale one wheel event leaves (deltas of 0, sideways scrolls, are ignored).
    double (*wheel)(double scale, int delta) = Wheel_Scale;
    // Keys F, S, B and T: front, side, pilot's and top view.
    bool presetKeys = true;
    // Keys + and -: one wheel step each way, the scale times 1.25 or 0.75 (held
    // to MIN_VIEW_SCALE..MAX_VIEW_SCALE), or one key zoom step of the model.
    enum class PlusMinus { WheelStep, Quarter, ModelZoom } plusMinus = PlusMinus::WheelStep;
    double zoomBase = 2;
    // The key zoom step and the model scale at the start.
    int zoomStep = 0;
    double modelScale = 0.0005;
    // Keys 8 / Up, 2 / Down, Right and Left pan by 0.1 x width / height.
    bool panKeys = false;
    // The vertical pan of the home view in a widget w x h (the horizontal one is 0).
    double (*homeLift)(int w, int h) = Half_Lift;
    // Scale and pan kept in single precision.
    bool singlePrecision = false;
    // Viewport and depth range of the orthographic box.
    QRect (*viewport)(int w, int h) = Scene_Viewport;
    double zNear = 0.4;
    double zFar = 130;
    // The setters of the window repaint it (when they change something).
    bool repaintOnSet = true;
};

// The rules of the four windows.
OrbitControls Main_View_Orbit();       // the main 3D view
OrbitControls Canopy_View_Orbit();     // the textured canopy of the graphic design
OrbitControls Bridle_View_Orbit();     // the 3D window of the bridle manager
OrbitControls Pressure_View_Orbit();   // the pressure view of the CFD analysis

class OrbitCamera {
public:
    // What changed since the last Take_Changes; turns and pans in the order of their axes.
    enum Change : unsigned { XRotation = 1, YRotation = 2, ZRotation = 4, Scale = 8,
                             XPan = 16, YPan = 32, ModelScale = 64 };
    enum Axis { X, Y, Z };
    enum Preset { Front, Side, Pilot, Top };

    // Starts in the front view at HOME_SCALE, without pan.
    explicit OrbitCamera(const OrbitControls &controls);

    const OrbitControls &Controls() const { return c; }
    const SceneCamera &State() const { return s; }
    int Zoom_Step() const { return zoomStep; }
    double Model_Scale() const { return modelScale; }
    // The changes since the last call, as Change bits.
    unsigned Take_Changes();

    // Each setter stores its value (a rotation wrapped, scale and pan rounded to
    // single precision if so ruled) and tells whether it changed.
    bool Set_Rotation(Axis axis, int angle);
    bool Set_Scale(double scale);
    bool Set_Pan(double x, double y);
    // A preset view: x rotation, z rotation, then y rotation 2880.
    void Show(Preset preset);
    // The home pan, and the home pan with HOME_SCALE, of a widget of this size.
    void Home_Pan(QSize widget);
    void Home(QSize widget);

    // The mouse position the camera uses for an event's position.
    QPoint Mouse_Point(QPointF position) const;
    // A press at pos; true when it resets the view (the window then calls Home).
    bool Press(QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons);
    // A move to pos: the right button turns, the middle button pans. True when it did.
    bool Move(QPoint pos, Qt::MouseButtons buttons, QSize widget);
    void Release();
    // A wheel event; false for a delta of 0.
    bool Wheel(int delta);
    // A key; false when it is none of the camera's keys.
    bool Key(int key, QSize widget);

    // Sets viewport, projection and model view for a widget of w x h device
    // pixels; the model view matrix is the one left current.
    void Apply(int w, int h) const;

private:
    double Round(double v) const;

    OrbitControls c;
    SceneCamera s;
    int zoomStep = 0;
    double modelScale = 0;
    QPoint last;
    bool held = false;
    int moves = 0;
    unsigned changes = 0;
};
