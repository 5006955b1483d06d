#pragma once
// The design's plain-text log "korvane.log" in its output folder.

#include <QString>

// Appends one entry: a blank, a line feed and the text. Writes nothing while no
// output folder is set or when the file cannot be opened.
void Append_Log_Line(const QString &text);
