/*
 * Turns a curve in chord units into airfoil table rows, for a file or for the text shown in the
 * window. Both forms start and end with the exact point (1, 0), leave out points at or behind the
 * trailing-edge cut and use the sign of the area sum to list the points in the same sense of
 * rotation, whichever way the curve was drawn.
 */
#include "dravimo/splinetable.h"

#include "airfoils/airfoilops.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace dravimo {

namespace {
constexpr int kTableStride = 9;

// One row of the suite's airfoil table layout.
QString Table_Row(const QPointF &p)
{
    // Seven is a minimum width: 0.5 gives 0.50000, while -0.025 gives -0.02500 and takes eight
    // characters.
    return QStringLiteral("%1   %2 \t\n").arg(p.x(), 7, 'f', 5, QLatin1Char(' ')).arg(p.y(), 7, 'f', 5, QLatin1Char(' '));
}
} // namespace

QPolygonF Spline_Table_Points(const QPolygonF &c)
{
    QPolygonF rows;
    rows.append(QPointF(1.0, 0.0));
    const int count = c.size();
    auto take = [&rows](const QPointF &p) {
        if (p.x() < AIRFOIL_TE_CUT)
            rows.append(p);
    };
    if (Airfoil_Area_Sum(c) > 0) {
        // Every ninth point is enough for the table: 999 samples give indices 1, 10 and so on to
        // 991, which is 111 points before the cut. The reverse loop runs from 998 down to 8.
        for (int i = 1; i < count; i += kTableStride)
            take(c[i]);
    } else {
        for (int i = count - 1; i > 0; i -= kTableStride)
            take(c[i]);
    }
    rows.append(QPointF(1.0, 0.0));
    return rows;
}

bool Write_Spline_Table(const QString &path, const QPolygonF &chordCurve)
{
    if (path.isEmpty())
        return false;
    const QPolygonF rows = Spline_Table_Points(chordCurve);
    // Written whole or not at all: the old table stays until the new one is complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << path << " \t\n";
    for (const QPointF &p : rows)
        out << Table_Row(p);
    out << " ";
    // Moves the buffered text into the file first, so that the status covers it and the commit
    // includes it.
    out.flush();
    if (out.status() != QTextStream::Ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString Template_Table_Text(const QPolygonF &points)
{
    QString text = QStringLiteral(" airfoil table \t\n") + QStringLiteral(" \t\n");
    text += Table_Row(QPointF(1.0, 0.0));
    const int count = points.size();
    auto take = [&text](const QPointF &p) {
        if (p.x() < AIRFOIL_TE_CUT)
            text += Table_Row(p);
    };
    if (Airfoil_Area_Sum(points) > 0) {
        // Takes each point without a stride, since a background airfoil has far fewer points than
        // the sampled spline may have.
        for (int i = 1; i < count; ++i)
            take(points[i]);
    } else {
        for (int i = count - 1; i >= 1; --i)
            take(points[i]);
    }
    text += Table_Row(QPointF(1.0, 0.0));
    return text;
}

} // namespace dravimo
