/*
 * Answers each request for a file name, message, menu or print prompt either from an installed
 * handler or with the modal Qt dialog. Every call tests its static handler first and returns at
 * once when one is set, so the Qt path runs only while that handler is empty. The handlers are
 * shared by the whole process and stay installed until they are replaced or Reset() clears them.
 */
#include "companion/prompts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace companion {

Prompts::FileHandler Prompts::file_handler;
Prompts::MessageHandler Prompts::message_handler;
Prompts::MenuHandler Prompts::menu_handler;
Prompts::PrintHandler Prompts::print_handler;

void Prompts::Reset()
{
    file_handler = nullptr;
    message_handler = nullptr;
    menu_handler = nullptr;
    print_handler = nullptr;
}

QString Ask_File_Name(QWidget *parent, FileDialogKind kind, const QString &caption, const QString &folder,
                      const QString &filter, const QString &defaultSuffix)
{
    // No dialog adds the extension on this path, so it is added here: "wing" with suffix "txt"
    // becomes "wing.txt", while "wing.v2" already has a suffix and stays. An empty path means
    // cancelled and must stay empty.
    if (Prompts::file_handler) {
        QString path = Prompts::file_handler(kind, caption, folder, filter);
        if (kind == FileDialogKind::Save && !path.isEmpty() && !defaultSuffix.isEmpty()
            && QFileInfo(path).suffix().isEmpty())
            path += QLatin1Char('.') + defaultSuffix;
        return path;
    }
    if (kind == FileDialogKind::Open)
        return QFileDialog::getOpenFileName(parent, caption, folder, filter);
    if (defaultSuffix.isEmpty())
        return QFileDialog::getSaveFileName(parent, caption, folder, filter);
    // The dialog adds the extension itself, so its question before replacing a
    // file names the file that is really written.
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    // A start that is not an existing directory is split: its parent becomes the folder and its
    // last part the proposed name, even when no such file exists yet.
    const QFileInfo start(folder);
    if (folder.isEmpty() || start.isDir()) {
        dialog.setDirectory(folder);
    } else {
        dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    }
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

void Show_Message(QWidget *parent, const QString &title, const QString &text, MessageLook look)
{
    if (Prompts::message_handler) {
        Prompts::message_handler(title, text);
        return;
    }
    if (look == MessageLook::Warning) {
        QMessageBox::warning(parent, title, text);
        return;
    }
    QMessageBox box(parent);
    if (!title.isEmpty())
        box.setWindowTitle(title);
    box.setText(text);
    box.exec();
}

void Show_About(QWidget *parent, const QString &title, const QString &text)
{
    if (Prompts::message_handler) {
        Prompts::message_handler(title, text);
        return;
    }
    QMessageBox::about(parent, title, text);
}

QAction *Run_Menu(QMenu *menu, const QPoint &globalPos)
{
    if (Prompts::menu_handler)
        return Prompts::menu_handler(menu);
    // An action created by the menu dies with it, so the caller must use the result while the menu
    // lives; nullptr means nothing was chosen.
    return menu->exec(globalPos);
}

bool Ask_Print(QWidget *parent, QPrinter *printer)
{
    if (Prompts::print_handler)
        return Prompts::print_handler(printer);
    QPrintDialog dialog(printer, parent);
    dialog.setWindowTitle(QObject::tr("Print Document"));
    return dialog.exec() == QDialog::Accepted;
}

} // namespace companion
