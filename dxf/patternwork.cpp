/*
 * Gives the family exporters their common first and last steps, all working on the shared
 * PatternWork. An exporter's outcome travels as a bool with an optional message: the drawing is
 * finished first, broken pieces can then turn the result to false, and the label note changes the
 * message but not the result.
 */
#include "dxf/patternwork.h"
#include "dxf/familydrawing.h"
#include "dxf/piecelayout.h"
#include "record/appstate.h"

#include <QStringList>

#include <algorithm>

QFont Pattern_Label_Font(const PatternWork &w)
{
    return Family_Label_Font(w.font);
}

bool Pattern_Work_Ready(const PatternWork &w, QString *message)
{
    if (w.design && w.appState)
        return true;
    if (message)
        *message = QStringLiteral("No design to draw the patterns of.");
    return false;
}

bool Finish_Pattern_Drawing(PatternWork &w, const QString &fileName, QString *message)
{
    return Finish_Family_Drawing(w.drawing, w.appState, fileName, message);
}

bool Finish_Drawing_Of_Pieces(DxfDrawing &drawing, AppState *state, const QString &fileName, const QStringList &broken,
                              QString *message)
{
    const bool written = Finish_Family_Drawing(drawing, state, fileName, message);
    // Only a non-empty list reads state, which must then not be null. A preview keeps its own
    // result despite broken pieces.
    if (broken.isEmpty() || !state->dxfMode)
        return written;
    if (message)
        *message = QStringLiteral("\"%1\": the cut outline of %2 could not be closed round the piece; %3 "
                                  "left out of the drawing, which must not be cut as it is.")
                       .arg(fileName, broken.join(QStringLiteral(", ")),
                            broken.size() == 1 ? QStringLiteral("it is") : QStringLiteral("they are"));
    return false;
}

bool Finish_Drawing_Of_Pieces(PatternWork &w, const QString &fileName, QString *message)
{
    return Finish_Drawing_Of_Pieces(w.drawing, w.appState, fileName, w.brokenPieces, message);
}

// The mini-rib pieces, strap lists and rear marker points keep their contents.
void Clear_Rib_Members(PatternWork &w)
{
    w.ribOutline.clear();
    w.ribMarkedPoints.clear();
    w.ribMarkedFlags.clear();
    w.ribMylar.clear();
    w.frontZone.clear();
    w.frontZoneMarks.clear();
    w.rearZone.clear();
    w.rearZoneMarks.clear();
}

double X_Extent(const QPolygonF &p)
{
    if (p.isEmpty())
        return 0;
    // Starting from the first point, not zero, keeps outlines away from the origin right: x from 3
    // to 5 gives 2, not 5.
    double lo = p[0].x(), hi = p[0].x();
    for (const QPointF &q : p) {
        lo = std::min(lo, q.x());
        hi = std::max(hi, q.x());
    }
    return hi - lo;
}

bool With_Label_Note(const AppState *state, bool written, const QString &fileName, const LabelLayout &labels,
                     QString *message)
{
    const QString note = Unfit_Labels_Note(fileName, labels.Unfit());
    // Call this after the finishing step, since a failure's message is read here and kept in front
    // of the note.
    if (note.isEmpty() || !state || !state->dxfMode || !message)
        return written;
    *message = written || message->isEmpty() ? note : *message + QLatin1Char(' ') + note;
    return written;
}
