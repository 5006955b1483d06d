#pragma once
// The ".prg" design file: the persistent part of the design record as one
// version-12 data stream, and the safe way to read and write it.

#include <QString>

class DesignData;
class QDataStream;

// The format version every current design carries.
inline constexpr char DESIGN_FILE_VERSION[] = "7.0.0.0";

// Puts a stream into the design file's settings: version 12 (Qt 4.6),
// big-endian, doubles as 8 bytes (a QVector3D as three doubles).
void Prepare_Design_Stream(QDataStream &s);

// Writes every stored item of the record, in file order.
QDataStream &Write_Design(QDataStream &s, const DesignData *d);

// Reads the version text; when it names the current format, reads every
// further item into the record. A polygon whose point count cannot fit the
// rest of the stream marks the stream corrupt instead of allocating it.
QDataStream &Read_Design(QDataStream &s, DesignData *d);

// Whether a version text names the current format.
bool Is_Current_Design_Version(const QString &version);

// Checks, and where it is safe repairs, the values of a freshly read record
// that later code uses as indices: the cell layout, stations, airfoil slots,
// transition ribs. Returns false (with a reason) when the record cannot be used.
bool Validate_Design(DesignData *d, QString *reason = nullptr);

enum class DesignReadStatus {
    Loaded,      // read, checked, copied into the destination
    Missing,     // no file at the path (or an empty path)
    Unreadable,  // the file exists but cannot be opened
    OldVersion,  // the version text is not the current format
    Corrupt,     // short, garbled, left-over bytes or out-of-range values
};

// Reads a design file into a temporary record, checks the stream and the
// values, and only then copies the result over `into`. On any other result
// `into` is left exactly as it was.
DesignReadStatus Read_Design_File(const QString &path, DesignData *into, QString *reason = nullptr);

// Writes the record to the path through a save file: the old file stays as it
// was unless every byte has been written. Returns false with a reason on failure.
bool Write_Design_File(const QString &path, const DesignData *d, QString *reason = nullptr);

// Paths of the companion files of a design: the ".prg" suffix (any case) is
// replaced, or the extension appended when the name has no ".prg" suffix, so a
// companion path never equals the design path.
QString Design_Companion_Path(const QString &designPath, const QString &extension);

// A chosen design name with ".prg" appended when it does not end in ".prg" (any case).
QString With_Design_Suffix(const QString &path);
