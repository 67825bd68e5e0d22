#include "apphelpers.h"

#include "bytefiles.h"
#include "fakedialogs.h"

#include "core/download.h"
#include "core/mdatabase.h"
#include "core/mpublic.h"
#include "core/serverdelete.h"
#include "core/serverlisting.h"
#include "core/upload.h"
#include "localpane/mshelldelete.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/programfolder.h"
#include "platform/ui.h"
#include "platform/wininet.h"
#include "shell/connectionbar.h"
#include "shell/mdimain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

TestProgramFolder::TestProgramFolder(bool withFiles)
{
    if (withFiles) {
        const QString built = QStringLiteral(QFTP_BUILD_PROGRAM_DIR);
        QDir().mkpath(m_dir.filePath(QStringLiteral("Dateien")));
        for (const char *name : {"lang.db", "Dateien/la.rtf", "index.html", "ascii.dat"})
            QFile::copy(built + QLatin1Char('/') + QLatin1String(name),
                        m_dir.filePath(QLatin1String(name)));
    }
    ProgramFolder::setOverride(m_dir.path());
}

TestProgramFolder::~TestProgramFolder()
{
    ProgramFolder::setOverride(QString());
}

void chooseLanguage(const QString &table)
{
    openLanguageDatabase(ProgramFolder::file(QStringLiteral("lang.db")));
    LanguageTable = table;
}

namespace {
// The variables a test home points at its own folder.
const char *const HomeVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"};
} // namespace

TestHome::TestHome()
{
    for (const char *name : HomeVariables)
        m_saved.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    qputenv("HOME", m_dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_dir.path() + QLatin1String("/.config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (m_dir.path() + QLatin1String("/.cache")).toUtf8());
    qputenv("XDG_DATA_HOME", (m_dir.path() + QLatin1String("/.local/share")).toUtf8());
}

TestHome::~TestHome()
{
    // Every variable as it was, an unset one unset again, so that nothing
    // points at the folder removed below.
    for (const SavedVariable &saved : m_saved) {
        if (saved.wasSet)
            qputenv(saved.name, saved.value);
        else
            qunsetenv(saved.name);
    }
    // Also names whose bytes are not valid UTF-8, which Qt cannot remove.
    ByteFiles::removeTree(m_dir.path());
}

void resetApplication()
{
    // The watchdog must not see the connection go while it is closed.
    if (mdiMain::exists())
        mdiMain::instance().timIsConnected->stop();
    // The engine: an open server file before its connection, the
    // connection before its sessions.
    resetUploadState();
    resetDownloadState();
    resetDeleteState();
    resetServerListing();
    mShellDelete::resetShellDeleteState();
    resetPublicState();
    resetConnectionBarState();
    SetInternetTimeout(30000); // the FTP layer's default
    // The windows and what they share.
    Forms::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CloseLanguageDatabase();
    LanguageTable.clear();
    Ui::setNormalPointer();
    Ui::setShuttingDown(false);
    setDialogs(nullptr);
}

TestProgram::TestProgram()
{
    chooseLanguage();
    dialogs = &installScriptedDialogs();
}

TestProgram::~TestProgram()
{
    resetApplication();
}
