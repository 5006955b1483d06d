#pragma once
// Writing a binary file in one step: the data stream goes to a save file that
// replaces the old file only when every byte was written. On failure the old file
// stays as it was and `reason` says why.

#include <QDataStream>
#include <QString>
#include <functional>

bool Save_Stream_File(const QString &path, const std::function<void(QDataStream &)> &write,
                      QString *reason = nullptr);
