#pragma once

#include "app/Main.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "tests/harness/ModalUser.h"
#include "tests/harness/SettingsFile.h"

#include <functional>
#include <memory>

// Starts the recorder's window as the program does and waits until it is on screen.
inline std::unique_ptr<TFrmMain> startWindow()
{
    auto window = std::make_unique<TFrmMain>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}
