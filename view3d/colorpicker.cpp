/*
 * Keeps one picker hook for the whole process and lets it answer colour requests; while the hook
 * is empty, the toolkit's modal dialog is used instead.
 */
#include "view3d/colorpicker.h"

#include <QColorDialog>

namespace {
ColorPickerHook &Picker_Hook()
{
    static ColorPickerHook hook;
    return hook;
}
}

void Set_Color_Picker_Hook(ColorPickerHook hook)
{
    Picker_Hook() = std::move(hook);
}

QColor Pick_Color(const QColor &initial, const QString &title, QWidget *parent,
                  QColorDialog::ColorDialogOptions options)
{
    if (Picker_Hook())
        return Picker_Hook()(initial, title);
    return QColorDialog::getColor(initial, parent, title, options);
}
