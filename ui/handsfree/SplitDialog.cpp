/*
 * Shows a SplitRule's minutes and megabytes in two spin boxes, each with 0 shown as "关", and
 * rule() reads the two values back.
 */
#include "ui/handsfree/SplitDialog.h"

#include "ui/handsfree/DialogParts.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace
{
// The minimum is 0, so the special text replaces the number only when the value is 0.
QSpinBox* countBox(const char* name, int value, int largest, const QString& suffix)
{
    QSpinBox* box = namedSpinBox(name, 0, largest, value, suffix);
    box->setSpecialValueText(QCoreApplication::translate("SplitDialog", "关"));
    return box;
}
} // namespace

SplitDialog::SplitDialog(const SplitRule& rule, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SplitDialog"));
    setWindowTitle(tr("自动分段"));
    // At most 10080 minutes, which is 7 × 1440, a week.
    minutes = countBox("SplitMinutes", rule.minutes, 10080, tr(" 分钟"));
    megabytes = countBox("SplitMegabytes", rule.megabytes, 4095, tr(" MB"));
    auto* form = new QFormLayout;
    form->addRow(tr("每隔："), minutes);
    form->addRow(tr("或每满："), megabytes);
    auto* note = new QLabel(tr("录音到达任一设定时接着录入下一个编号文件，不丢失声音。\n"
                               "录音中也可用 sonvelle --split 立即分段。"));
    note->setWordWrap(true);
    QDialogButtonBox* buttons = okCancelButtons(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
}

SplitRule SplitDialog::rule() const
{
    // The values come back as shown, with 0 still meaning off.
    return SplitRule{minutes->value(), megabytes->value()};
}
