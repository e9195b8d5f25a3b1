#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDevice>
#include <QString>
#include <QTemporaryDir>

#include <unistd.h>

// A fresh, empty home folder for one test: HOME and XDG_CONFIG_HOME point into it and
// XDG_MUSIC_DIR is unset. The folder may be entered by any user, so that a test can run
// parts of itself as an ordinary user (see AsOrdinaryUser).
class TestHome
{
public:
    TestHome()
    {
        QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                               QFileDevice::ExeOther);
        qputenv("HOME", dir_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
        qunsetenv("XDG_MUSIC_DIR");
    }
    // Opens every folder again that a test closed, so that the whole tree can go.
    ~TestHome()
    {
        const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        QDirIterator folders(dir_.path(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                             QDirIterator::Subdirectories);
        while (folders.hasNext())
            QFile::setPermissions(folders.next(), open);
    }
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    QString configHome() const { return dir_.filePath(QStringLiteral(".config")); }
    QString settingsFolder() const { return configHome() + QStringLiteral("/Ardentix"); }
    QString settingsFile() const { return settingsFolder() + QStringLiteral("/Sonvelle.reg"); }

    // Puts text into the settings file, creating its folder.
    bool writeSettings(const QByteArray& text) const
    {
        QDir().mkpath(settingsFolder());
        QFile file(settingsFile());
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }

    QByteArray readSettings() const { return contents(settingsFile()); }

    // Where the store keeps a file it could not read when it writes a new one.
    QString settingsBackup() const { return settingsFile() + QStringLiteral(".bak"); }
    QByteArray readBackup() const { return contents(settingsBackup()); }

private:
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

// Runs a stretch of a test as a user without special rights, so that file permissions bite.
// As root (where they do not) it switches the real and effective user and group to nobody
// (65534) and back, keeping root as the saved ids; access(2), which the store relies on,
// checks the real ids. As anyone else it changes nothing: permissions already apply.
class AsOrdinaryUser
{
public:
    AsOrdinaryUser()
    {
        if (geteuid() != 0)
            return;
        switched_ = setresgid(nobody, nobody, 0) == 0 && setresuid(nobody, nobody, 0) == 0;
        failed_ = !switched_;
    }
    ~AsOrdinaryUser()
    {
        if (switched_ || failed_) {
            setresuid(0, 0, 0);
            setresgid(0, 0, 0);
        }
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

    bool isValid() const { return !failed_; }

private:
    static constexpr uid_t nobody = 65534;
    bool switched_ = false;
    bool failed_ = false;
};
