#pragma once
// Every modal question, message box and file dialog of the main program runs
// through these functions. A test installs a hook that answers instead of a user,
// so no modal loop is ever left waiting.

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

// Called instead of QMessageBox::exec; returns the standard button chosen.
using MessageBoxHook = std::function<int(QMessageBox &box)>;
void Set_Message_Box_Hook(MessageBoxHook hook);
int Exec_Message_Box(QMessageBox &box);

// Called instead of the file dialogs; returns the chosen path, empty for Cancel.
struct FileDialogRequest {
    bool save = false;
    QString caption;
    QString folder;
    QString filter;
};
using FileDialogHook = std::function<QString(const FileDialogRequest &request)>;
void Set_File_Dialog_Hook(FileDialogHook hook);
QString Ask_Open_File_Name(QWidget *parent, const QString &caption, const QString &folder,
                           const QString &filter);
QString Ask_Save_File_Name(QWidget *parent, const QString &caption, const QString &folder,
                           const QString &filter);

// Called instead of a number input box; returns false for Cancel. `value` holds
// the shown value on entry and the answer on Ok.
struct NumberInputRequest {
    QString title;
    QString label;
    double minimum = 0;
    double maximum = 0;
    int decimals = 0;
};
using NumberInputHook = std::function<bool(const NumberInputRequest &request, double &value)>;
void Set_Number_Input_Hook(NumberInputHook hook);
bool Ask_Double(QWidget *parent, const QString &title, const QString &label, double &value, double minimum,
                double maximum, int decimals);

// A plain information box with one Ok button.
void Show_Message(QWidget *parent, const QString &title, const QString &text);

// Called instead of the print dialog; returns whether to print. The hook may set
// the printer up (a test points it at a PDF file).
class QPrinter;
using PrintDialogHook = std::function<bool(QPrinter &printer, const QString &title)>;
void Set_Print_Dialog_Hook(PrintDialogHook hook);
bool Ask_Print(QWidget *parent, QPrinter &printer, const QString &title);
