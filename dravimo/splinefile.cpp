/*
 * Writes and reads the spline block as a binary stream with a fixed field order, and lets a file
 * through only if it is complete, has nothing after its last field and passes the block check.
 * Writer and reader set up the stream in the same way and list the fields in the same order, so a
 * change to one needs the same change in the other.
 */
#include "dravimo/splinefile.h"

#include <QFile>
#include <QSaveFile>
#include <QFileInfo>

namespace dravimo {

namespace {
void Set_Stream_Layout(QDataStream &stream)
{
    // These settings fix the layout whatever Qt library or processor is in use; each double takes
    // eight bytes.
    stream.setVersion(QDataStream::Qt_4_6);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
}
} // namespace

void Write_Spline_Stream(QDataStream &stream, const SplineData &r)
{
    stream << r.file_name;
    stream << r.count << r.knot_count << r.degree << r.order;
    // All 300 knots and all 30 point pairs are written, used or not, so only the name changes the
    // file size. Four integers take 16 bytes, knots 2400, points 960 and the last three values 24;
    // with the 4-byte length before the name that makes 3404.
    for (double k : r.knots)
        stream << k;
    for (int i = 0; i < kMaxControlPoints; ++i) {
        stream << r.points[i].x() << r.points[i].y();
        stream << r.second_points[i].x() << r.second_points[i].y();
    }
    stream << r.o1 << r.o2 << r.reserved;
}

void Read_Spline_Stream(QDataStream &stream, SplineData &r)
{
    stream >> r.file_name;
    stream >> r.count >> r.knot_count >> r.degree >> r.order;
    for (double &k : r.knots)
        stream >> k;
    for (int i = 0; i < kMaxControlPoints; ++i) {
        double x = 0, y = 0, sx = 0, sy = 0;
        stream >> x >> y >> sx >> sy;
        r.points[i] = QPointF(x, y);
        r.second_points[i] = QPointF(sx, sy);
    }
    stream >> r.o1 >> r.o2 >> r.reserved;
}

bool Save_Spline_File(const QString &path, const SplineData &record)
{
    if (path.isEmpty())
        return false;
    // Written whole or not at all: the old file stays until the new one is complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream stream(&file);
    Set_Stream_Layout(stream);
    Write_Spline_Stream(stream, record);
    // Stream errors are sticky, so one test here covers all the writes above.
    if (stream.status() != QDataStream::Ok) {
        file.cancelWriting();
        return false;
    }
    // Only this step puts the new file in place of the old one, and it can still fail.
    return file.commit();
}

SplineReadResult Read_Spline_File(const QString &path, SplineData &block, QString *reason)
{
    auto fail = [reason](SplineReadResult result, const QString &text) {
        if (reason)
            *reason = text;
        return result;
    };
    if (path.isEmpty())
        return fail(SplineReadResult::EmptyPath, QString());
    if (!QFileInfo(path).isFile())
        return fail(SplineReadResult::Missing, path + QStringLiteral(" warning *** :file is missing "));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(SplineReadResult::Unreadable, path + QStringLiteral(" warning *** :file cannot be read "));
    QDataStream stream(&file);
    Set_Stream_Layout(stream);
    // Starts from defaults, so nothing from an earlier use of the block remains, such as weights
    // beyond the new knot count.
    block = SplineData();
    Read_Spline_Stream(stream, block);
    // Both answers are taken before the close, as atEnd is about the open file. A short file shows
    // up in the stream status, a long one as bytes left over.
    const bool complete = stream.status() == QDataStream::Ok;
    const bool nothingLeft = file.atEnd();
    file.close();
    if (!complete)
        return fail(SplineReadResult::Invalid,
                    path + QStringLiteral(" warning *** :not a spline file (it ends too early or is damaged) "));
    if (!nothingLeft)
        return fail(SplineReadResult::Invalid,
                    path + QStringLiteral(" warning *** :not a spline file (data after the end of the spline) "));
    // Has to precede the loop below, which uses the knot count as its bound.
    const QString problem = Check_Spline_Block(block);
    if (!problem.isEmpty())
        return fail(SplineReadResult::Invalid, path + QStringLiteral(" warning *** :not a usable spline file: ") + problem + QLatin1Char(' '));
    // The weights are not stored: every knot in use weighs 1.
    for (int i = 0; i < block.knot_count; ++i)
        block.weights[i] = 1;
    return SplineReadResult::Ok;
}

} // namespace dravimo
