#pragma once
// Writing a binary file in one step: the data stream goes to a save file that
// replaces the old file only when every byte was written. On failure the old file
// stays as it was and `reason` says why.

#include <QDataStream>
#include <QString>
#include <functional>

bool Save_Stream_File(const QString &path, const std::function<void(QDataStream &)> &write,
                      QString *reason = nullptr);

// Makes `to` a copy of `from`, written in one step like a stream file. With no
// file at `from` (or an empty `from`) the design has no such file: a file left
// at `to` is removed, so it is not taken for the design's. `from` and `to`
// naming one file: nothing to do. False with the reason when `from` cannot be
// read, or `to` not written or removed.
bool Copy_Whole_File(const QString &from, const QString &to, QString *reason = nullptr);
