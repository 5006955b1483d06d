/*
 * Turns a list of coloured polygons into a binary stream and back, with two wrappers that tie the
 * stream to a path. Writer and reader both set the stream version and byte order themselves, so
 * the layout does not depend on the stream they are handed. Reading checks sizes and colour model
 * as it goes and collects into a local list, which replaces the caller's list once the stream has
 * ended cleanly. A failure travels up as text, and the path functions put the file name in front
 * of it.
 */
#include "view3d/colorregions.h"

#include "record/savefile.h"

#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

namespace {

constexpr int COLOR_BYTES = 11;   // spec, alpha, three channels, pad

// k counts from 0 and the text from 1: a failure after two whole records names record 3.
QString Record_Text(int k)
{
    return QStringLiteral("record %1").arg(k + 1);
}

void Set_Reason(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
}

} // namespace

QColor Light_Grey_Region_Color()
{
    return QColor(160, 165, 160);
}

void Write_Color_Regions(QDataStream &stream, const QList<ColorRegion> &regions)
{
    stream.setVersion(QDataStream::Qt_4_6);
    stream.setByteOrder(QDataStream::BigEndian);
    stream << qint32(regions.size());
    // The polygon operator writes a 32-bit point count and then x and y of each point as doubles,
    // which Read_Color_Regions unpacks by hand.
    for (const ColorRegion &r : regions)
        stream << r.polygon << r.color;
}

bool Read_Color_Regions(QDataStream &stream, QList<ColorRegion> &regions, QString *reason)
{
    stream.setVersion(QDataStream::Qt_4_6);
    stream.setByteOrder(QDataStream::BigEndian);
    QIODevice *device = stream.device();
    if (!device) {
        Set_Reason(reason, QStringLiteral("nothing to read"));
        return false;
    }
    qint32 count = 0;   // written for older readers; the records run to the end
    stream >> count;
    if (stream.status() != QDataStream::Ok) {
        Set_Reason(reason, QStringLiteral("the file is shorter than its record count"));
        return false;
    }
    QList<ColorRegion> read;
    // A file whose count says 5 but which holds two whole records gives two regions; one with just
    // the count gives an empty list and true.
    while (!stream.atEnd()) {
        const int k = int(read.size());
        quint32 n = 0;
        stream >> n;
        if (stream.status() != QDataStream::Ok) {
            Set_Reason(reason, Record_Text(k) + QStringLiteral(" ends inside its point count"));
            return false;
        }
        // The points must fit into what is left of the file before anything is reserved.
        const qint64 left = device->bytesAvailable();
        // A point takes two doubles, 16 bytes. With 40 bytes left a count of 2 passes (32) and a
        // count of 3 is refused (48). The product is formed in 64 bits, so a huge 32-bit count
        // cannot wrap round to a small one.
        if (qint64(n) * 16 > left) {
            Set_Reason(reason, Record_Text(k) + QStringLiteral(" claims %1 points, more than the %2 bytes left hold")
                                                     .arg(n)
                                                     .arg(left));
            return false;
        }
        ColorRegion region;
        region.polygon.reserve(int(n));
        for (quint32 i = 0; i < n; ++i) {
            double x = 0, y = 0;
            stream >> x >> y;
            region.polygon << QPointF(x, y);
        }
        QByteArray colorBytes(COLOR_BYTES, 0);
        // The colour is taken as raw bytes first, so that its model can be checked before QColor
        // decodes it.
        if (stream.readRawData(colorBytes.data(), COLOR_BYTES) != COLOR_BYTES
            || stream.status() != QDataStream::Ok) {
            Set_Reason(reason, Record_Text(k) + QStringLiteral(" ends inside its colour"));
            return false;
        }
        const qint8 spec = qint8(colorBytes[0]);
        // 0 is QColor's invalid spec, 1 to 4 are Rgb, Hsv, Cmyk and Hsl.
        if (spec < 0 || spec > 4) {
            Set_Reason(reason, Record_Text(k) + QStringLiteral(" has an unknown colour model %1").arg(spec));
            return false;
        }
        // This second stream relies on QDataStream's default byte order, which is big-endian like
        // the file.
        QDataStream colorStream(colorBytes);
        colorStream.setVersion(QDataStream::Qt_4_6);
        colorStream >> region.color;
        read << region;
    }
    regions = read;
    return true;
}

bool Save_Color_Regions(const QString &path, const QList<ColorRegion> &regions, QString *reason)
{
    if (path.isEmpty()) {
        Set_Reason(reason, QStringLiteral("no design is open, so there is no colour-region file"));
        return false;
    }
    QString why;
    if (!Save_Stream_File(
            path, [&](QDataStream &s) { Write_Color_Regions(s, regions); }, &why)) {
        Set_Reason(reason, QStringLiteral("\"%1\" was not written: %2").arg(path, why));
        return false;
    }
    return true;
}

bool Load_Color_Regions(const QString &path, QList<ColorRegion> &regions, QString *reason)
{
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        // Without this, colours from an earlier load would stay in the list for a design that has
        // no file.
        regions.clear();
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Set_Reason(reason, QStringLiteral("\"%1\" cannot be read: %2").arg(path, file.errorString()));
        return false;
    }
    QDataStream stream(&file);
    QString why;
    if (!Read_Color_Regions(stream, regions, &why)) {
        Set_Reason(reason, QStringLiteral("\"%1\" is damaged: %2").arg(path, why));
        return false;
    }
    return true;
}
