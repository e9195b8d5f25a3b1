/*
 * Shows a VoiceRule in a check box, three spin boxes and two radio buttons, and rule() reads them
 * back into a new VoiceRule. The start level is kept in the rule as the positive number of
 * decibels below full scale and shown negated: a rule level of 40 shows as -40 dBFS, and rule()
 * negates it again.
 */
#include "ui/handsfree/VoiceDialog.h"

#include "ui/handsfree/DialogParts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

VoiceDialog::VoiceDialog(const VoiceRule& rule, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VoiceDialog"));
    setWindowTitle(tr("声控录音"));
    on = new QCheckBox(tr("有声音时才录音（按“录音”后开始监听）"));
    on->setObjectName(QStringLiteral("VoiceActivated"));
    on->setChecked(rule.on);
    // The range -96 to -1 clamps the rule's level to 1 to 96. A level of 0 shows as -1 and comes
    // back as 1.
    startLevel = namedSpinBox("VoiceStartLevel", -96, -1, -rule.startLevel, tr(" dBFS"));
    stopSeconds = namedSpinBox("VoiceStopSeconds", 1, 3600, rule.stopSeconds, tr(" 秒"));
    preRollSeconds = namedSpinBox("PreRollSeconds", 0, 30, rule.preRollSeconds, tr(" 秒"));
    eachFile = new QRadioButton(tr("每段声音存为一个新的编号文件"));
    eachFile->setObjectName(QStringLiteral("VoiceEachFile"));
    oneFile = new QRadioButton(tr("全部录入同一个文件（无声时暂停）"));
    oneFile->setObjectName(QStringLiteral("VoiceOneFile"));
    (rule.eachFile ? eachFile : oneFile)->setChecked(true);

    auto* form = new QFormLayout;
    form->addRow(tr("开始电平："), startLevel);
    form->addRow(tr("静音多久后停止："), stopSeconds);
    form->addRow(tr("预录（声音之前保留）："), preRollSeconds);
    QDialogButtonBox* buttons = okCancelButtons(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(on);
    layout->addLayout(form);
    layout->addWidget(eachFile);
    layout->addWidget(oneFile);
    layout->addWidget(buttons);
}

VoiceRule VoiceDialog::rule() const
{
    // Braced initialisation fills VoiceRule's fields in declaration order, so the values must
    // follow that order: on, level, stop, pre-roll, eachFile.
    return VoiceRule{on->isChecked(), -startLevel->value(), stopSeconds->value(),
                     preRollSeconds->value(), eachFile->isChecked()};
}
