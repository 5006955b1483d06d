#pragma once
// Every colour picker of the 3D display runs through Pick_Color; a test installs
// a hook that answers instead of a user, so no modal loop is left waiting.

#include <QColor>
#include <QColorDialog>
#include <QString>
#include <functional>

// Returns the colour chosen, or an invalid colour when the picker was cancelled.
using ColorPickerHook = std::function<QColor(const QColor &initial, const QString &title)>;
void Set_Color_Picker_Hook(ColorPickerHook hook);

// The toolkit's colour picker, starting from `initial`, on `parent` (none by
// default) with the given options.
QColor Pick_Color(const QColor &initial, const QString &title, QWidget *parent = nullptr,
                  QColorDialog::ColorDialogOptions options = {});
