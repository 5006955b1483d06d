#pragma once
// Where the user's work lives: korvane and its companion programs share one
// work folder ("KV5work" on the Desktop, or the folder KORVANE_WORK_DIR names)
// with the designs in "Paragliders" and the airfoil files in "Airfoils".

#include <QString>

// The work folder. KORVANE_WORK_DIR, when set, names it (relative to the
// program folder); otherwise it lies on the user's Desktop, or in a "Desktop"
// folder of the home folder where the system names none.
QString Work_Folder();

// The work folder's "Airfoils" folder, made when missing. Empty when it
// cannot be made.
QString Airfoils_Folder();

// Makes a folder and its parents; true when it exists afterwards.
bool Make_Work_Folder(const QString &path);
