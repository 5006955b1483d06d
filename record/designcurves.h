#pragma once
// The ".dsg" graphic-design list: the design curves of a design, stored beside
// its ".prg" file as an int32 count followed by one 1468-byte record per curve.

#include "record/designdata.h"

#include <QList>
#include <QString>

class QDataStream;

constexpr int DESIGN_CURVE_RECORD_BYTES = 1468;

// Writes the count and every curve in list order.
QDataStream &Write_Design_Curves(QDataStream &s, const QList<DesignCurve> &list);
// Skips the count and appends one curve per record up to the end of the stream.
QDataStream &Read_Design_Curves(QDataStream &s, QList<DesignCurve> &list);

// Writes the list to a path through a save file: an existing file is only
// replaced when the whole list has been written. False (with a reason) on failure.
bool Save_Design_Curves_To(const QString &path, const QList<DesignCurve> &list, QString *reason = nullptr);
// Writes the list to the application state's curves path; nothing (and true)
// when that path is empty.
bool Save_Design_Curves(const QList<DesignCurve> &list, QString *reason = nullptr);

enum class CurvesReadStatus {
    Read,        // the file was read whole (or there is no file: an empty list)
    Unreadable,  // a file exists but cannot be opened
    Truncated,   // the file ends inside a curve record
};

// Reads the list at a path; a missing file or an empty path gives an empty list.
QList<DesignCurve> Load_Design_Curves_From(const QString &path, CurvesReadStatus *status = nullptr);
// Reads the list at the application state's curves path.
QList<DesignCurve> Load_Design_Curves(CurvesReadStatus *status = nullptr);

// False when a curve has a user or control point count outside 1..29 or a side
// other than 0 (upper) or 1 (lower). An empty list is consistent.
bool Check_Design_Curves(const QList<DesignCurve> &list);
