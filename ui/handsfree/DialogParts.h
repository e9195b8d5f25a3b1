#pragma once

#include <QString>

class QDialog;
class QDialogButtonBox;
class QSpinBox;

// What the hands-free dialogs are built of: a named number box, and OK and Cancel.
QSpinBox* namedSpinBox(const char* name, int low, int high, int value, const QString& suffix);
QDialogButtonBox* okCancelButtons(QDialog& dialog);
