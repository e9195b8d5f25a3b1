#pragma once

#include <QObject>

class QActionGroup;
class QMenu;

// The submenu 选项 ▸ 语言: "中文" and "English" as radio entries. Picking one only reports its
// code ("zh_CN", "en"); whoever keeps the choice confirms it with setChosen.
class LanguageMenu : public QObject
{
    Q_OBJECT
public:
    explicit LanguageMenu(QMenu* menu);
    void setChosen(const QString& code);

signals:
    void picked(const QString& code);

private:
    QActionGroup* group_;
};
