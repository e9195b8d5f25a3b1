#pragma once

// Widget tests only: needs Qt Widgets, which the harness library itself does not link.

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

// Sits in front of the modal windows the program opens, as a user would: notes what each
// message box says and answers it with OK; does what the test asked with the next file dialog,
// or cancels it when nothing was asked.
class ModalUser : public QObject
{
public:
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };

    ModalUser()
    {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, &ModalUser::look);
        timer_.start();
    }

    // The next file dialog is handed to action, once.
    void onNextFileDialog(std::function<void(QFileDialog*)> action)
    {
        fileDialogAction_ = std::move(action);
    }

    // Types a name into the dialog in the given folder, picks a file type and accepts.
    void chooseInNextFileDialog(const QString& folder, const QString& name, int fileType = 0)
    {
        onNextFileDialog([=](QFileDialog* dialog) {
            dialog->setDirectory(folder);
            dialog->selectNameFilter(dialog->nameFilters().value(fileType));
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!edit) {
                dialog->reject();
                return;
            }
            edit->setText(name);
            QTest::keyClick(edit, Qt::Key_Return);
        });
    }

    QStringList boxTexts() const
    {
        QStringList texts;
        for (const Box& box : boxes)
            texts.append(box.text);
        return texts;
    }
    // Each box as "title|text".
    QStringList titledTexts() const
    {
        QStringList texts;
        for (const Box& box : boxes)
            texts.append(box.title + QLatin1Char('|') + box.text);
        return texts;
    }

    QList<Box> boxes;
    int fileDialogs = 0;

private:
    void look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes.append({box->windowTitle(), box->text(), box->icon()});
            box->accept();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            ++fileDialogs;
            auto action = std::exchange(fileDialogAction_, nullptr);
            if (action)
                action(dialog);
            else
                dialog->reject();
        }
    }

    QTimer timer_;
    std::function<void(QFileDialog*)> fileDialogAction_;
};
