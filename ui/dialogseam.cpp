/*
 * Puts questions to the user through Qt's modal dialogs, unless a hook is installed for that kind
 * of question; then the hook's answer is returned and no dialog opens. Each setter replaces one
 * slot shared by the whole program, and the asking functions look at it on every call. Setting an
 * empty hook brings the real dialog back.
 */
#include "ui/dialogseam.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {
MessageBoxHook g_messageHook;
FileDialogHook g_fileHook;
NumberInputHook g_numberHook;
PrintDialogHook g_printHook;
}

void Set_Message_Box_Hook(MessageBoxHook hook)
{
    g_messageHook = std::move(hook);
}

int Exec_Message_Box(QMessageBox &box)
{
    if (g_messageHook)
        return g_messageHook(box);
    box.exec();
    // The clicked button is read instead of the result of exec, which is not meaningful for
    // buttons that are not standard ones.
    QAbstractButton *clicked = box.clickedButton();
    if (!clicked)
        return QMessageBox::NoButton;
    const QMessageBox::StandardButton b = box.standardButton(clicked);
    // A standard button gives its enum value, for example 1024 for Ok; a custom button has none
    // and gives its index in the box's button list.
    return b == QMessageBox::NoButton ? box.buttons().indexOf(clicked) : int(b);
}

void Set_File_Dialog_Hook(FileDialogHook hook)
{
    g_fileHook = std::move(hook);
}

QString Ask_Open_File_Name(QWidget *parent, const QString &caption, const QString &folder,
                           const QString &filter)
{
    // Opening and saving share one hook; the first field of the request, false here and true for
    // saving, tells them apart.
    if (g_fileHook)
        return g_fileHook({false, caption, folder, filter});
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString Ask_Save_File_Name(QWidget *parent, const QString &caption, const QString &folder,
                           const QString &filter)
{
    if (g_fileHook)
        return g_fileHook({true, caption, folder, filter});
    return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

void Set_Number_Input_Hook(NumberInputHook hook)
{
    g_numberHook = std::move(hook);
}

bool Ask_Double(QWidget *parent, const QString &title, const QString &label, double &value, double minimum,
                double maximum, int decimals)
{
    if (g_numberHook)
        return g_numberHook({title, label, minimum, maximum, decimals}, value);
    bool ok = false;
    const double answer = QInputDialog::getDouble(parent, title, label, value, minimum, maximum, decimals, &ok);
    // On Cancel getDouble still returns a number, so the caller's value is overwritten only after
    // Ok.
    if (ok)
        value = answer;
    return ok;
}

void Show_Message(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    // Goes through the message box hook, so this box needs none of its own.
    Exec_Message_Box(box);
}

void Set_Print_Dialog_Hook(PrintDialogHook hook)
{
    g_printHook = std::move(hook);
}

bool Ask_Print(QWidget *parent, QPrinter &printer, const QString &title)
{
    if (g_printHook)
        return g_printHook(printer, title);
    // The dialog stores the user's choices in the caller's printer, which is then ready to paint
    // on when this returns true.
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    return dialog.exec() == QDialog::Accepted;
}
