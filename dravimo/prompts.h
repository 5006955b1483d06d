#pragma once
// Every file dialog, message box and pop-up menu of the spline editor goes
// through these calls. A test installs handlers and answers them without a
// modal loop; without handlers the real dialogs run.
#include <QString>
#include <functional>

class QMenu;
class QAction;
class QPoint;
class QWidget;

namespace dravimo {

enum class FileDialogKind { Open, Save };

struct Prompts {
    // caption, start folder, filter -> chosen path or empty.
    using FileHandler = std::function<QString(FileDialogKind, const QString &, const QString &, const QString &)>;
    // title, text of a plain message or the About box.
    using MessageHandler = std::function<void(const QString &, const QString &)>;
    // the menu about to be shown -> the chosen action or nullptr.
    using MenuHandler = std::function<QAction *(QMenu *)>;

    static FileHandler file_handler;
    static MessageHandler message_handler;
    static MenuHandler menu_handler;
    static void Reset();
};

// `folder` may name a file in it, which the dialog then proposes. A name chosen for saving
// without an extension gets `defaultSuffix` (when given), as the file type it is saved as.
QString Ask_File_Name(FileDialogKind kind, const QString &caption, const QString &folder, const QString &filter,
                      const QString &defaultSuffix = QString());
// A message box without parent with its default OK button.
void Show_Message(const QString &text);
void Show_About(QWidget *parent, const QString &title, const QString &text);
QAction *Run_Menu(QMenu *menu, const QPoint &globalPos);

} // namespace dravimo
