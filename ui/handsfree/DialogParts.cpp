/*
 * Two shared pieces of the hands-free dialogs: a named spin box with its range, value and suffix,
 * and an OK/Cancel box wired to accept and reject.
 */
#include "ui/handsfree/DialogParts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QSpinBox>

QSpinBox* namedSpinBox(const char* name, int low, int high, int value, const QString& suffix)
{
    auto* box = new QSpinBox;
    box->setObjectName(QLatin1String(name));
    box->setRange(low, high);
    // The value is set after the range, so a value outside it is clamped to low or high.
    box->setValue(value);
    box->setSuffix(suffix);
    return box;
}

QDialogButtonBox* okCancelButtons(QDialog& dialog)
{
    // The box is made without a parent; the caller's layout takes it over.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(QStringLiteral("buttons"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}
