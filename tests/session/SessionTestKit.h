#pragma once

#include "app/Main.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// Answers every message box that opens while it lives, remembering what each said.
class MessageBoxWatcher : public QObject
{
public:
    QStringList texts;
    MessageBoxWatcher()
    {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->windowTitle() + QLatin1Char('|') + box->text();
                box->accept();
            }
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

// What Save-as leaves behind: the numbering base, the current file and a counter at zero.
inline void setNumberingBase(TFrmMain& w, const QString& base)
{
    w.sEdtPath->setText(base);
    w.iFileName->setText(base);
    w.iFileName->setProperty("tag", 0);
}

// Waits until the window's sound device has carried out every command given so far (the
// device works on a thread of its own, and the window shows each step when it completes).
inline void settle(const TFrmMain& w)
{
    QTRY_VERIFY_WITH_TIMEOUT(w.isSettled(), 30000);
}
