#pragma once
// Edits of the riser as the riser editor makes them, without widgets: the
// tops laid out afresh from the group centroids, a segment from a new free
// node below every top, new segments checked against the tree rules and the
// riser's share of the design file. The template generator builds its riser
// through them too.

#include "bridle/bridledata.h"
#include "record/designdata.h"

#include <QPoint>
#include <QString>
#include <QVector3D>

#include <functional>

// The riser editor's drawing frame.
constexpr double RISER_FRAME_WIDTH = 1024;
constexpr double RISER_FRAME_HEIGHT = 768;
// A new riser segment: a twentieth of the hang height long, 20 mm wide.
constexpr double NEW_RISER_LENGTH = 0.05;
constexpr double NEW_RISER_DIAMETER = 0.02;

// The riser emptied and the tops of the active groups laid out in a row at a
// fifth of the frame's height, between a fifth and four fifths of its width;
// top k stands for the centroid of group k + 1 (`riserPoints3D`[k]) and is node
// k. Returns the number of tops (the leaf count).
int Place_Riser_Tops(const DesignData *d, LineGroup &riser, AttachPoint tops[5],
                     double frameWidth = RISER_FRAME_WIDTH, double frameHeight = RISER_FRAME_HEIGHT);

// A free node at the frame point; returns its index.
int Append_Riser_Node(LineGroup &riser, const QPoint &framePoint);

// The segment parent -> child with its line record (`parent3D` at the origin
// until the cascade places it).
void Append_Riser_Line(LineGroup &riser, int parent, int child, const QVector3D &child3D);

// Every top k < leafCount gets a segment from a new free node 30 units below
// it; `toFrame` maps that point into the frame (the editor's view transform).
void Build_Initial_Risers(LineGroup &riser, const AttachPoint tops[5], int leafCount,
                          const std::function<QPoint(const QPoint &)> &toFrame = {});

// A new segment from `parent` (an existing node, or -1 for a new free node at
// `freeAt`) up to `child`, refused (nothing changes, the text says why) when
// it would break the tree or overrun the riser's entries. Returns the empty
// text on success; `parentIndex` gets the parent's node index.
QString Add_Riser_Line(LineGroup &riser, int leafCount, int parent, const QPoint &freeAt, int child,
                       int *parentIndex = nullptr);
