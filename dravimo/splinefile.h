#pragma once
// The ".spl" spline file: the spline block of the record as a data stream at
// stream version 12 (Qt 4.6), big-endian, 3404 + L bytes (L = bytes of the name).
#include "dravimo/splinedata.h"

#include <QDataStream>
#include <QString>

namespace dravimo {

// Size of a spline file whose name text takes nameBytes bytes.
constexpr qint64 kSplineFileFixedBytes = 3404;

void Write_Spline_Stream(QDataStream &stream, const SplineData &record);
// Reads the spline block into record in the file's order; the caller checks
// the stream status.
void Read_Spline_Stream(QDataStream &stream, SplineData &record);

// Writes the spline block of record to path; false when the path is empty or
// the file cannot be written completely.
bool Save_Spline_File(const QString &path, const SplineData &record);

enum class SplineReadResult { Ok, EmptyPath, Missing, Unreadable, Invalid };

// Reads a spline file into block (a scratch record) and checks it. On any
// result but Ok, reason holds a text for the user and block must not be used.
SplineReadResult Read_Spline_File(const QString &path, SplineData &block, QString *reason = nullptr);

} // namespace dravimo
