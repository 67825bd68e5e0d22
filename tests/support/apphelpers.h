#pragma once
// Setting the program up for a test: its own program folder, the language
// database, the main window; and tearing everything down again.

#include <QApplication>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// A temporary program folder holding copies of the built program files
// ("lang.db", "Dateien/la.rtf", "index.html", "ascii.dat"), made the
// program's folder while it lives.
class TestProgramFolder {
public:
    explicit TestProgramFolder(bool withFiles = true);
    ~TestProgramFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString &relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
};

// Opens the program folder's "lang.db" and chooses a language table, as the
// start dialog's OK does.
void chooseLanguage(const QString &table = QStringLiteral("deutsch"));

// Points HOME (and the XDG folders) at a temporary folder so that the local
// pane and per-user files never touch the real home.
class TestHome {
public:
    TestHome();
    ~TestHome();
    QString path() const { return m_dir.path(); }

private:
    struct SavedVariable {
        const char *name;
        bool wasSet;
        QByteArray value;
    };
    QTemporaryDir m_dir;
    std::vector<SavedVariable> m_saved;
};

class ScriptedDialogs;

// The program as a widget test needs it: a home and a program folder of its
// own, the German texts and scripted dialogs. Destroying it resets the
// application.
class TestProgram {
public:
    TestProgram();
    ~TestProgram();
    TestHome home;
    TestProgramFolder folder;
    ScriptedDialogs *dialogs = nullptr;
};

// Puts the whole program back to its start: closes the open FTP handles,
// empties the work lists of the engine, restores the FTP timeout, unloads
// every window, closes the language database and restores the real dialogs.
void resetApplication();

// Every window of this kind that exists now (the program's own non-modal
// windows: any number may be open at once).
template <class Window> QList<Window *> windowsOf()
{
    QList<Window *> found;
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *window = qobject_cast<Window *>(widget))
            found << window;
    return found;
}
