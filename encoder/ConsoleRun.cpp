/*
 * Runs a ConversionBatch to completion on a local event loop, printing each file's line to out or
 * err in input order although workers finish in any order, and turns the failure count into the
 * exit status.
 */
#include "encoder/ConsoleRun.h"
#include "encoder/ConversionBatch.h"

#include <QEventLoop>

#include <QCoreApplication>
#include <map>

int runConsole(const CommandLine& line, std::FILE* out, std::FILE* err,
               std::atomic<std::atomic<bool>*>* cancelHook)
{
    ConversionBatch batch(line.settings, line.outputFolder);
    std::map<int, ConversionResult> waiting;
    int next = 0;
    int failures = 0;
    QObject::connect(
        &batch, &ConversionBatch::fileDone, [&](int index, const ConversionResult& result) {
            // Results wait in an index-ordered map until every earlier index is printed: finishing
            // 2, 0, 1 prints nothing, then 0, then 1 and 2 together.
            waiting[index] = result;
            // In the order given, each as soon as those before it are done.
            for (auto it = waiting.find(next); it != waiting.end(); it = waiting.find(++next)) {
                const ConversionResult& r = it->second;
                if (r.ok()) {
                    std::fprintf(out, "%s -> %s\n", qPrintable(r.input), qPrintable(r.output));
                } else {
                    ++failures;
                    std::fprintf(err, "%s: %s\n", qPrintable(r.input),
                                 qPrintable(r.cancelled
                                                ? QCoreApplication::translate("encoder", "已取消")
                                                : r.error));
                }
                std::fflush(out);
                waiting.erase(it);
            }
        });
    QEventLoop loop;
    QObject::connect(&batch, &ConversionBatch::finished, &loop, &QEventLoop::quit);
    // The hook points at the batch's flag only while the batch exists and is cleared before the
    // batch is destroyed.
    if (cancelHook)
        cancelHook->store(&batch.cancelFlag());
    batch.start(line.files);
    // With no files the batch emits finished inside start, before the loop could hear it, so exec
    // is skipped rather than waiting forever.
    if (batch.running())
        loop.exec();
    if (cancelHook)
        cancelHook->store(nullptr);
    return failures ? 1 : 0;
}
