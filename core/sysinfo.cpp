/*
 * Reads the registered owner and organisation from the system's current-version key, and starts
 * the system-information program whose place the shared-tools keys record. Every key is opened for
 * querying only and is closed again on each road after a successful open. A text value loses one
 * closing NUL before it is decoded as UTF-8, and a REG_DWORD becomes "&h" hex text.
 */
#include "core/sysinfo.h"

#include "platform/desktop.h"
#include "platform/dialogs.h"

#include <QFileInfo>

namespace {
// The buffers the values are read into, in bytes.
constexpr int OwnerBuffer = 255;
constexpr int KeyValueBuffer = 1024;

bool startProgram(const QString &program)
{
    // An empty path starts nothing, so a value read as "" falls through to the message.
    return !program.isEmpty() && Desktop::launcher().startDetached(program, QStringList());
}

// A stored text ends in NUL; the NUL is not part of the text.
QByteArray withoutClosingNul(QByteArray data)
{
    // Only one NUL is removed; any earlier ones stay in the data.
    if (data.endsWith('\0'))
        data.chop(1);
    return data;
}

QString dwordText(const QByteArray &bytes)
{
    QString text = QStringLiteral("&h");
    // Worked example: the bytes 0A 00 00 00 are read from the last to the first as "0", "0", "0",
    // "A", giving "&h000A".
    for (qsizetype i = bytes.size() - 1; i >= 0; --i)
        text += QString::number(uchar(bytes.at(i)), 16).toUpper();
    return text;
}
} // namespace

QString getRegisteredValue(const QString &valueName)
{
    OSVERSIONINFO version;
    version.dwOSVersionInfoSize = 148;
    if (!GetVersionEx(version))
        return QString();
    const char *subKey = nullptr;
    // The platform family decides which current-version key is read; any other family gives "".
    if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
        subKey = KeyCurrentVersion95;
    else if (version.dwPlatformId == VER_PLATFORM_WIN32_NT)
        subKey = KeyCurrentVersionNT;
    else
        return QString();

    HKEY key = 0;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, QLatin1String(subKey), 0, KEY_QUERY_VALUE, key) !=
        ERROR_SUCCESS)
        return QString();
    std::uint32_t type = 0;
    QByteArray data;
    // Every value name is read with the OwnerBuffer size.
    const long read = RegQueryValueEx(key, valueName, type, data, OwnerBuffer);
    // The key is closed before the result is checked, so it is closed whether the read worked or
    // not.
    RegCloseKey(key);
    if (read != ERROR_SUCCESS)
        return QString();
    return QString::fromUtf8(withoutClosingNul(data));
}

QString GetRegisteredOwner()
{
    return getRegisteredValue(QStringLiteral("RegisteredOwner"));
}

QString GetRegisteredOrganization()
{
    return getRegisteredValue(QStringLiteral("RegisteredOrganization"));
}

bool GetKeyValue(HKEY root, const QString &subKey, const QString &valueName, QString &out)
{
    // Read access is all this needs; asking for full access to a machine key
    // fails for every user who is not an administrator.
    HKEY key = 0;
    if (RegOpenKeyEx(root, subKey, 0, KEY_QUERY_VALUE, key) != ERROR_SUCCESS) {
        out.clear();
        return false;
    }
    std::uint32_t type = 0;
    QByteArray data;
    if (RegQueryValueEx(key, valueName, type, data, KeyValueBuffer) != ERROR_SUCCESS) {
        out.clear();
        RegCloseKey(key);
        return false;
    }
    data = withoutClosingNul(data);
    // Any other type leaves out as the caller passed it, yet the call still counts as a success.
    if (type == REG_SZ)
        out = QString::fromUtf8(data);
    else if (type == REG_DWORD)
        out = dwordText(data);
    RegCloseKey(key);
    return true;
}

void StartSysInfo()
{
    QString path;
    if (GetKeyValue(HKEY_LOCAL_MACHINE, QLatin1String(KeySharedToolsMsinfo), QStringLiteral("PATH"),
                    path)) {
        // When the first key's path is read but does not start, the second key is not tried and
        // the message follows.
        if (startProgram(path))
            return;
    } else if (GetKeyValue(HKEY_LOCAL_MACHINE, QLatin1String(KeySharedToolsLocation),
                           QStringLiteral("MSINFO"), path)) {
        const QString program = path + QLatin1String("/MSINFO32.EXE");
        // The program is started only when that file exists.
        if (QFileInfo(program).isFile() && startProgram(program))
            return;
    }
    dialogs().MsgBox(QStringLiteral("Systeminformationen sind momentan nicht verfügbar"),
                     MsgButtons::Ok, MsgIcon::None);
}
