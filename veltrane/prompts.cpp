/*
 * Puts each modal question to the user behind one function that first looks for a replacement
 * handler. When the matching static handler in Prompts is set, its answer is returned and no Qt
 * dialog or menu is opened; otherwise the standard Qt one runs. The handlers are shared by all
 * callers and stay in force until they are replaced or Reset clears them.
 */
#include "veltrane/prompts.h"

#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace veltrane {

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
                      const QString &filter)
{
    // The handler is not given the parent, and its answer goes back unchanged.
    if (Prompts::file_handler)
        return Prompts::file_handler(kind, caption, folder, filter);
    if (kind == FileDialogKind::Open)
        return QFileDialog::getOpenFileName(parent, caption, folder, filter);
    return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

void Show_Message(QWidget *parent, const QString &title, const QString &text)
{
    if (Prompts::message_handler) {
        Prompts::message_handler(title, text);
        return;
    }
    QMessageBox::warning(parent, title, text);
}

void Show_About(QWidget *parent, const QString &title, const QString &text)
{
    // Shares the handler with Show_Message, so a handler cannot tell a warning from an about box.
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
    // Blocks until the menu closes and gives a null action when nothing was chosen.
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

} // namespace veltrane
