/*
 * Builds the record-source menu entries in display order, with each entry checked when its source
 * equals the chosen one.
 */
#include "ui/source/RecordSourceChoices.h"
#include <QCoreApplication>

QList<RecordSourceChoice> recordSourceChoices(const RecordSource& chosen,
                                              const QList<SoundInput>& inputs)
{
    using Kind = RecordSource::Kind;
    QList<RecordSourceChoice> choices;
    // The missing-device entry is built from chosen itself, so this comparison makes it the
    // checked one.
    const auto add = [&](QString objectName, QString text, RecordSource source) {
        const bool checked = source == chosen;
        choices.append({std::move(objectName), std::move(text), std::move(source), checked});
    };
    add(QStringLiteral("RecordDefault1"),
        QCoreApplication::translate("RecordSourceMenu", "默认输入"), {});
    // A non-device choice needs no extra entry, and a device choice needs none when some input has
    // its name. Example: chosen device "usb" with inputs "a" and "b" adds RecordMissing1 after
    // RecordDevice2.
    bool chosenListed = chosen.kind != Kind::Device;
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        // Object names count from 1 in input order, so they shift when an earlier input goes away.
        add(QStringLiteral("RecordDevice%1").arg(i + 1), inputs[i].description,
            {Kind::Device, inputs[i].name});
        chosenListed = chosenListed || inputs[i].name == chosen.device;
    }
    if (!chosenListed)
        add(QStringLiteral("RecordMissing1"),
            chosen.device + QCoreApplication::translate("RecordSourceMenu", "（未连接）"), chosen);
    add(QStringLiteral("RecordSystem1"),
        QCoreApplication::translate("RecordSourceMenu", "系统声音"), {Kind::System, {}});
    add(QStringLiteral("RecordMicSystem1"),
        QCoreApplication::translate("RecordSourceMenu", "麦克风 + 系统声音"),
        {Kind::MicAndSystem, {}});
    return choices;
}
