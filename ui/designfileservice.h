#pragma once
// The design file service of the main program: the three design file dialogs
// and moving the global design record to and from a ".prg" file.

#include "record/designfile.h"

#include <QObject>
#include <QString>

class QWidget;

// Texts of the boxes a rejected design file brings up.
extern const char *const OLD_VERSION_TEXT;
extern const char *const OLD_VERSION_INFO;
extern const char *const CORRUPT_TEXT;
extern const char *const CORRUPT_INFO;

class myOpenFile : public QObject {
    Q_OBJECT
public:
    explicit myOpenFile(QObject *parent = nullptr);
    ~myOpenFile() override;

    // The file dialogs; each returns the chosen path, empty when cancelled.
    QString Open_Design_Dialog(QWidget *parent, const QString &folder);
    QString Save_Design_Dialog(QWidget *parent, const QString &startPath);
    QString New_Design_Dialog(QWidget *parent, const QString &folder);

    // Writes the global design record; the previous file stays whole unless
    // every byte was written. False (with a reason) when nothing was saved.
    bool Save_Design_File(const QString &path, QString *reason = nullptr);

    // Reads a design file into the global record. The record is replaced only
    // when the file was read whole and passed every check; otherwise it stays
    // exactly as it was and the user is told why (no message for a path with
    // no file at all).
    DesignReadStatus Load_Design(const QString &path);
    bool Load_Design_File(const QString &path) { return Load_Design(path) == DesignReadStatus::Loaded; }
};

// A design name as chosen in a save dialog, with ".prg" appended when it lacks
// it. When appending makes the name of an existing file, the user confirms
// replacing it; an empty result means the name was refused.
QString Final_Design_Name(QWidget *parent, const QString &chosen);
