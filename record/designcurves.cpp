/*
 * Saves and loads the list of design curves as a binary stream of fixed-size records. Both
 * directions set up the stream in the same way and go through the fields in the same order, so a
 * change to one must be mirrored in the other. Loading reports damage through a status beside the
 * list, while the plausibility of the values is a separate check.
 */
#include "record/designcurves.h"
#include "record/savefile.h"
#include "record/globals.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>

namespace {

void Prepare_Curves_Stream(QDataStream &s)
{
    // Version 12 explicitly: the file predates the library's current default.
    s.setVersion(QDataStream::Qt_4_6);
    s.setByteOrder(QDataStream::BigEndian);
    // Each real takes 8 bytes, which the fixed record size relies on.
    s.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

} // namespace

QDataStream &Write_Design_Curves(QDataStream &s, const QList<DesignCurve> &list)
{
    s << qint32(list.size());
    for (const DesignCurve &c : list) {
        // Seven integers, 60 knots and 30 pairs of points make 28 + 480 + 960 = 1468 bytes. Unused
        // slots are written too, whatever the counts say; samples and pairs are left out.
        s << c.reserved << c.side << c.userPointCount << c.controlPointCount << c.knotCount << c.degree
          << c.order;
        for (double k : c.knots)
            s << k;
        for (int j = 0; j < 30; ++j)
            s << double(c.userPoints[j].x()) << double(c.userPoints[j].y())
              << double(c.controlPoints[j].x()) << double(c.controlPoints[j].y());
    }
    return s;
}

QDataStream &Read_Design_Curves(QDataStream &s, QList<DesignCurve> &list)
{
    qint32 count = 0;
    s >> count;   // as written; the records themselves decide
    // A record cut short is still appended, with zeros for the fields that could not be read.
    while (!s.atEnd()) {
        DesignCurve c;
        s >> c.reserved >> c.side >> c.userPointCount >> c.controlPointCount >> c.knotCount >> c.degree
          >> c.order;
        for (double &k : c.knots)
            s >> k;
        for (int j = 0; j < 30; ++j) {
            double ux = 0, uy = 0, cx = 0, cy = 0;
            s >> ux >> uy >> cx >> cy;
            c.userPoints[j] = QPointF(ux, uy);
            c.controlPoints[j] = QPointF(cx, cy);
        }
        list.append(c);
    }
    return s;
}

bool Save_Design_Curves_To(const QString &path, const QList<DesignCurve> &list, QString *reason)
{
    return Save_Stream_File(path, [&](QDataStream &s) {
        Prepare_Curves_Stream(s);
        Write_Design_Curves(s, list);
    }, reason);
}

bool Save_Design_Curves(const QList<DesignCurve> &list, QString *reason)
{
    const QString path = App_State()->curvesPath;
    if (path.isEmpty())
        return true;
    return Save_Design_Curves_To(path, list, reason);
}

QList<DesignCurve> Load_Design_Curves_From(const QString &path, CurvesReadStatus *status)
{
    QList<DesignCurve> list;
    if (status)
        *status = CurvesReadStatus::Read;
    // No file counts as a successful read, so the status stays Read.
    if (path.isEmpty() || !QFile::exists(path))
        return list;
    QFile file(path);
    // A folder also passes the exists test, hence the separate check.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        if (status)
            *status = CurvesReadStatus::Unreadable;
        return list;
    }
    QDataStream s(&file);
    Prepare_Curves_Stream(s);
    Read_Design_Curves(s, list);
    // Two curves make 4 + 2 * 1468 = 2940 bytes; a remainder means a partial record. The stored
    // count is not compared.
    if (status && (file.size() < 4 || (file.size() - 4) % DESIGN_CURVE_RECORD_BYTES != 0))
        *status = CurvesReadStatus::Truncated;
    return list;
}

QList<DesignCurve> Load_Design_Curves(CurvesReadStatus *status)
{
    return Load_Design_Curves_From(App_State()->curvesPath, status);
}

bool Check_Design_Curves(const QList<DesignCurve> &list)
{
    for (const DesignCurve &c : list) {
        // A default curve has no points and fails here.
        if (c.userPointCount < 1 || c.userPointCount > 29)
            return false;
        if (c.controlPointCount < 1 || c.controlPointCount > 29)
            return false;
        if (c.side != 0 && c.side != 1)
            return false;
    }
    return true;
}
