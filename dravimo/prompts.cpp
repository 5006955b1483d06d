/*
 * Sends each dialog, message or menu to an installed handler, or else to the modal Qt one, which
 * blocks until it is answered. The handlers are static and shared by the whole program, so one
 * stays in force until it is replaced or Reset empties all three.
 */
#include "dravimo/prompts.h"

#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>

namespace dravimo {

Prompts::FileHandler Prompts::file_handler;
Prompts::MessageHandler Prompts::message_handler;
Prompts::MenuHandler Prompts::menu_handler;

void Prompts::Reset()
{
    file_handler = nullptr;
    message_handler = nullptr;
    menu_handler = nullptr;
}

QString Ask_File_Name(FileDialogKind kind, const QString &caption, const QString &folder, const QString &filter)
{
    if (Prompts::file_handler)
        return Prompts::file_handler(kind, caption, folder, filter);
    if (kind == FileDialogKind::Open)
        return QFileDialog::getOpenFileName(nullptr, caption, folder, filter);
    return QFileDialog::getSaveFileName(nullptr, caption, folder, filter);
}

void Show_Message(const QString &text)
{
    if (Prompts::message_handler) {
        // The empty title lets a handler tell a plain message from the About box, which passes its
        // own title.
        Prompts::message_handler(QString(), text);
        return;
    }
    QMessageBox box;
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
    return menu->exec(globalPos);
}

} // namespace dravimo
