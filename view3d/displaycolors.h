#pragma once
// The display colours of the 3D views and their file "colors.ini" in the
// program folder: two colours as a version-8 data stream, 22 bytes.

#include <QColor>
#include <QString>

// program folder + "/colors.ini"
QString Colors_Path();

// Writes the global display colours, whole or not at all: on failure (false)
// the old file is left as it was.
bool Save_Colors();

// Reads the file into the global display colours. Without the file nothing
// changes; a file that exists but cannot be opened leaves both colours invalid.
// A colour that the file holds only in part, or with an unknown colour spec,
// reads as invalid; bytes beyond the two colours are ignored.
void Load_Colors();

// Byte size of one colour in the file.
constexpr int COLOR_RECORD_SIZE = 11;

// The colour of one 11-byte record; invalid for a short or unknown record.
QColor Color_From_Record(const QByteArray &record);
