#pragma once
// Every file dialog, message box, pop-up menu and print dialog of the
// companion programs goes through these calls. A test installs handlers and
// answers them without a modal loop; without handlers the real dialogs run.
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QPoint;
class QPrinter;
class QWidget;

namespace companion {

enum class FileDialogKind { Open, Save };
// How a message box looks: veltrane warns, dravimo's messages are plain.
enum class MessageLook { Warning, Plain };

struct Prompts {
    // kind, caption, start folder or file, filter -> chosen path or empty.
    using FileHandler = std::function<QString(FileDialogKind, const QString &, const QString &, const QString &)>;
    // title, text of a message or the About box.
    using MessageHandler = std::function<void(const QString &, const QString &)>;
    // the menu about to be shown -> the chosen action or nullptr.
    using MenuHandler = std::function<QAction *(QMenu *)>;
    // the printer set up for the page -> true to print.
    using PrintHandler = std::function<bool(QPrinter *)>;

    static FileHandler file_handler;
    static MessageHandler message_handler;
    static MenuHandler menu_handler;
    static PrintHandler print_handler;
    static void Reset();
};

// `folder` may name a file in it, which the dialog then proposes. A name
// chosen for saving without an extension gets `defaultSuffix` (when given), as
// the file type it is saved as; without one the save dialog is the plain one
// of QFileDialog::getSaveFileName.
QString Ask_File_Name(QWidget *parent, FileDialogKind kind, const QString &caption, const QString &folder,
                      const QString &filter, const QString &defaultSuffix = QString());
// A message box with its default OK button, over parent when one is given: a
// warning with its icon, or a plain box without icon (and without title when
// none is given).
void Show_Message(QWidget *parent, const QString &title, const QString &text,
                  MessageLook look = MessageLook::Warning);
void Show_About(QWidget *parent, const QString &title, const QString &text);
QAction *Run_Menu(QMenu *menu, const QPoint &globalPos);
// The print dialog titled "Print Document" for the printer; true when accepted.
bool Ask_Print(QWidget *parent, QPrinter *printer);

} // namespace companion
