#pragma once
// The cutting files of a design go to the work folder's "Dxf<name>", whatever
// folder the design file lives in, so two designs of one name share a folder. A
// small text file beside the drawings names the design file that wrote them, so
// that another design's files are never replaced without asking.

#include <QString>

// The file in the output folder that holds the design file's path.
QString Output_Owner_File_Name();

// The design file path recorded in the folder; empty when none is recorded.
QString Output_Folder_Owner(const QString &folder);

// True when the folder's drawings were written for a design file other than
// designPath: a different path is recorded and the folder holds other files.
bool Output_Folder_Of_Other_Design(const QString &folder, const QString &designPath);

// Records designPath as the design of the folder's drawings; false when it
// cannot be written.
bool Record_Output_Folder_Owner(const QString &folder, const QString &designPath);
