/*
 * Fans files out to a thread pool and brings every result and progress report back to the batch's
 * own thread through queued calls; report counts files down in remaining_ and emits finished at
 * zero. cancel_ is shared with every worker through convertFile.
 */
#include "encoder/ConversionBatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

ConversionBatch::ConversionBatch(EncodeSettings settings, QString outputFolder, QObject* parent)
    : QObject(parent), settings_(settings), outputFolder_(std::move(outputFolder))
{
    qRegisterMetaType<ConversionResult>();
}

ConversionBatch::~ConversionBatch()
{
    // Waiting for the pool keeps workers from reading settings_ and cancel_ after the batch is
    // gone.
    cancel();
    pool_.waitForDone();
}

void ConversionBatch::start(const QStringList& inputs)
{
    cancel_ = false;
    // Added before any work is queued, so remaining_ counts every file and no early report can
    // bring it to zero.
    remaining_ += int(inputs.size());
    if (inputs.isEmpty()) {
        emit finished();
        return;
    }
    QString folderError;
    if (!outputFolder_.isEmpty() && !QDir().mkpath(outputFolder_))
        folderError =
            QCoreApplication::translate("encoder", "无法创建输出文件夹“%1”").arg(outputFolder_);
    for (int index = 0; index < inputs.size(); ++index) {
        const QString input = inputs[index];
        // When the folder cannot be made, each file fails without running, and its report is
        // queued just like a worker's.
        if (!folderError.isEmpty()) {
            ConversionResult failed{input, {}, folderError};
            QMetaObject::invokeMethod(
                this, [this, index, failed] { report(index, failed); }, Qt::QueuedConnection);
            continue;
        }
        const QString target = targetPath(input, outputFolder_, settings_.format);
        pool_.start([this, index, input, target] {
            int shown = -1;
            const ConversionResult result =
                convertFile(input, target, settings_, cancel_, [&](double fraction) {
                    // A signal per whole per mille, not per block.
                    const int step = int(fraction * 1000);
                    if (step == shown)
                        return;
                    shown = step;
                    QMetaObject::invokeMethod(
                        this, [this, index, fraction] { emit progress(index, fraction); },
                        Qt::QueuedConnection);
                });
            QMetaObject::invokeMethod(
                this, [this, index, result] { report(index, result); }, Qt::QueuedConnection);
        });
    }
}

void ConversionBatch::cancel()
{
    cancel_ = true;
}

void ConversionBatch::report(int index, const ConversionResult& result)
{
    --remaining_;
    emit fileDone(index, result);
    if (remaining_ == 0)
        emit finished();
}
