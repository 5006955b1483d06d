/*
 * Stores the two display colours in a small binary file and reads them back into the same global
 * record. Save_Colors and Color_From_Record must agree on stream version and byte order. Each
 * colour is decoded from its own fixed-size slice, so an unreadable first colour does not spoil
 * the second.
 */
#include "view3d/displaycolors.h"

#include "record/globals.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

QString Colors_Path()
{
    return App_State()->programFolder + QStringLiteral("/colors.ini");
}

bool Save_Colors()
{
    // Written whole or not at all: the old file stays until the new one is complete.
    QSaveFile file(Colors_Path());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_4_2);
    out.setByteOrder(QDataStream::BigEndian);
    const DisplayColors *colors = Display_Colors();
    out << colors->canopy << colors->background;
    // Cancelling keeps a partly written stream from replacing the old file.
    if (out.status() != QDataStream::Ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QColor Color_From_Record(const QByteArray &record)
{
    if (record.size() < COLOR_RECORD_SIZE)
        return QColor();
    // Specs a version-8 stream can hold: 0 invalid, 1 RGB, 2 HSV, 3 CMYK.
    const qint8 spec = qint8(record.at(0));
    // Checked before decoding, so an unknown spec never reaches the stream operator.
    if (spec < 1 || spec > 3)
        return QColor();
    QDataStream in(record);
    in.setVersion(QDataStream::Qt_4_2);
    in.setByteOrder(QDataStream::BigEndian);
    QColor color;
    in >> color;
    if (in.status() != QDataStream::Ok)
        return QColor();
    return color;
}

void Load_Colors()
{
    QFile file(Colors_Path());
    if (!file.exists())
        return;
    DisplayColors *colors = Display_Colors();
    if (!file.open(QIODevice::ReadOnly)) {
        colors->canopy = QColor();
        colors->background = QColor();
        return;
    }
    // A 15-byte file yields a whole canopy record and 4 bytes of background, which then reads as
    // invalid.
    const QByteArray bytes = file.read(2 * COLOR_RECORD_SIZE);
    file.close();
    colors->canopy = Color_From_Record(bytes.left(COLOR_RECORD_SIZE));
    colors->background = Color_From_Record(bytes.mid(COLOR_RECORD_SIZE, COLOR_RECORD_SIZE));
}
