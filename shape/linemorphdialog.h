#pragma once
// The line-morphing editor: line rows along the span, closed cells.

#include "shell/ui/backupdialog.h"

class LineMorphDialog : public BackupDialog {
    Q_OBJECT
public:
    explicit LineMorphDialog(QWidget *parent = nullptr);
};
