/*
 * Lets a test keep a design's state and ask later whether the compared parts have changed. Taking
 * a snapshot stores the serialised bytes and a copy of the record. The later check serialises the
 * live design again, then compares tables and flags against the copy.
 */
#pragma once
// The design record as it stood at one moment: its design-file bytes and the
// derived tables the row editors write, compared bit for bit later.

#include "record/designdata.h"
#include "record/designfile.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <cstring>

inline QByteArray Design_Bytes(const DesignData *d)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream s(&buffer);
    // Must come before the write, so that both sides of a comparison are encoded alike.
    Prepare_Design_Stream(s);
    Write_Design(s, d);
    return bytes;
}

struct Snapshot {
    DesignPtr copy = DesignData::Create();
    QByteArray file;
    // Points into the copy, which must therefore stay declared above it.
    const QPointF *rowPoints = copy->rowPoints;
    const qint32 *defaultRowStations = copy->defaultRowStations;

    explicit Snapshot(const DesignData *d)
    {
        *copy = *d;
        file = Design_Bytes(d);
    }

    template <typename T, size_t N>
    static bool Same(const T (&a)[N], const T (&b)[N])
    {
        // The reference parameters keep the array size, so sizeof covers the whole table. By bits,
        // 0.0 and -0.0 differ while identical NaNs match.
        return std::memcmp(a, b, sizeof(a)) == 0;
    }

    bool Same_As(const DesignData *d) const
    {
        const DesignData &c = *copy;
        return file == Design_Bytes(d) && Same(c.rowPoints, d->rowPoints)
            && Same(c.defaultRowStations, d->defaultRowStations) && Same(c.rowPercent, d->rowPercent)
            && Same(c.rowStations, d->rowStations) && Same(c.morphedRowStations, d->morphedRowStations)
            && Same(c.baseRowStations, d->baseRowStations) && Same(c.rowMorphPercent, d->rowMorphPercent)
            && Same(c.ribPosition, d->ribPosition) && Same(c.ribUpperEdge, d->ribUpperEdge)
            && Same(c.ribLowerEdge, d->ribLowerEdge) && Same(c.ribChord, d->ribChord)
            && Same(c.leStation, d->leStation) && c.currentGroup == d->currentGroup
            && c.currentCell == d->currentCell && c.rebuild3D == d->rebuild3D && c.riserChanged == d->riserChanged;
    }
};
