// System information: registry values of every type through a fake registry,
// the registered owner and organisation, the Linux answers, and the start of
// the system-information program (through a launcher of the test's own).

#include "core/sysinfo.h"
#include "fakedialogs.h"
#include "platform/registry.h"
#include "recordinglauncher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Checks the system-information code against a fake registry backend, plus a recording launcher
// and scripted dialogs that init installs before each test and cleanup removes again. The data
// rows fix how GetKeyValue turns each stored value type into text, how the platform id picks the
// key for owner and organisation, and in which order StartSysInfo tries the tools path, the
// location folder and finally a message box. Without a fake registry the Linux tests see the real
// answers: the PATH search for a known program, the gecos name and the ORGANIZATION variable.
// Every registry test ends by demanding that no key is left open.
const HKEY HKLM = HKEY_LOCAL_MACHINE;
const QString Tools = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString Location = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString NtKey = QStringLiteral("Software\\Microsoft\\Windows NT\\CurrentVersion");
const QString Key95 = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion");
const QString Unavailable = QStringLiteral("Systeminformationen sind momentan nicht verfügbar");

// Builds a value with any type code and bytes, for cases RegistryValue::text and dword can't make,
// such as text without its closing NUL or a binary value.
RegistryValue raw(std::uint32_t type, const QByteArray &data)
{
    RegistryValue v;
    v.type = type;
    v.data = data;
    return v;
}

// Sets an environment variable for the life of the object.
class EnvVar {
public:
    // Remembers whether the variable was set at all, because qgetenv returns an empty array both
    // for an unset variable and for one set to empty, and the destructor needs that difference to
    // restore the exact state. name is kept as a pointer, so it must outlive the object, as the
    // string literals used here do.
    EnvVar(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvVar()
    {
        // Restores the old value or removes the variable again, so one test's change does not
        // reach the next test.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};
} // namespace

// Lets RegistryValue be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(RegistryValue)

class TestSysInfo : public QObject {
    Q_OBJECT
    RecordingLauncher *m_launcher = nullptr;
    ScriptedDialogs *m_dialogs = nullptr;

private Q_SLOTS:
    // m_launcher and m_dialogs point at what the install functions return, so the tests can read
    // what StartSysInfo launched and which message boxes it showed.
    void init()
    {
        m_launcher = &installRecordingLauncher();
        m_dialogs = &installScriptedDialogs();
    }
    // Puts back the real registry, launcher and dialogs so the next test starts from the defaults,
    // then fails the test if any registry key opened during it was not closed.
    void cleanup()
    {
        setRegistryBackend(nullptr);
        Desktop::setLauncher(nullptr);
        setDialogs(nullptr);
        QCOMPARE(RegOpenKeyCount(), 0);
    }

    // askedKey lets a row ask for the key in a different case than it was stored under; out is
    // compared with the string after the call, which starts as "before", so the rows show that a
    // missing key or value empties it while an unconverted type leaves it alone.
    void keyValue_data()
    {
        QTest::addColumn<bool>("keyExists");
        QTest::addColumn<bool>("valueExists");
        QTest::addColumn<RegistryValue>("stored");
        QTest::addColumn<QString>("askedKey");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("out");
        const QString key = QStringLiteral("SOFTWARE\\Test");
        const RegistryValue none;
        QTest::newRow("text") << true << true << RegistryValue::text(QStringLiteral("/opt/x"))
                              << key << true << "/opt/x";
        QTest::newRow("text stored without NUL")
            << true << true << raw(REG_SZ, "abc") << key << true << "abc";
        // Of the two trailing NULs only one is removed: "ab\0\0" becomes "ab\0", three characters
        // long.
        QTest::newRow("only the closing NUL is dropped")
            << true << true << raw(REG_SZ, QByteArray("ab\0\0", 4)) << key << true
            << QString::fromLatin1("ab\0", 3);
        QTest::newRow("empty text")
            << true << true << RegistryValue::text(QString()) << key << true << "";
        QTest::newRow("text with umlauts")
            << true << true << RegistryValue::text(QStringLiteral("Müller & Söhne")) << key << true
            << QStringLiteral("Müller & Söhne");
        // Key names match regardless of case.
        QTest::newRow("key in other case")
            << true << true << RegistryValue::text(QStringLiteral("x")) << key.toLower() << true
            << "x";
        // Bytes from the last to the first, each without leading zeros.
        QTest::newRow("dword") << true << true << RegistryValue::dword(0x0A0B0C0D) << key << true
                               << "&hABCD";
        // 0x01000A05 read from its last byte: 01, 00, 0A and 05 give 1, 0, A and 5, so a zero byte
        // inside the value still writes one digit.
        QTest::newRow("dword with a zero byte inside")
            << true << true << RegistryValue::dword(0x01000A05) << key << true << "&h10A5";
        // In 0x00010A05 the highest byte is zero and is dropped like a closing NUL, leaving 01, 0A
        // and 05, which give &h1A5.
        QTest::newRow("dword with a zero high byte loses it as a closing NUL")
            << true << true << RegistryValue::dword(0x00010A05) << key << true << "&h1A5";
        QTest::newRow("dword of bytes above 0x0F")
            << true << true << RegistryValue::dword(0xFF10EE20) << key << true << "&hFF10EE20";
        // Zero loses its top byte the same way, and the three remaining zero bytes each give 0,
        // hence &h000.
        QTest::newRow("dword zero")
            << true << true << RegistryValue::dword(0) << key << true << "&h000";
        // REG_BINARY is not converted: the call still reports success, but out keeps "before".
        QTest::newRow("other type leaves out as it was")
            << true << true << raw(REG_BINARY, "\x01\x02") << key << true << "before";
        QTest::newRow("missing value") << true << false << none << key << false << "";
        QTest::newRow("missing key") << false << false << none << key << false << "";
        // 1024 characters make the call fail and empty out, while 1023 come back whole, so the
        // read takes at most 1023 characters.
        QTest::newRow("value longer than the buffer")
            << true << true << RegistryValue::text(QString(1024, QLatin1Char('x'))) << key << false
            << "";
        QTest::newRow("value filling the buffer")
            << true << true << RegistryValue::text(QString(1023, QLatin1Char('x'))) << key << true
            << QString(1023, QLatin1Char('x'));
    }

    void keyValue()
    {
        QFETCH(bool, keyExists);
        QFETCH(bool, valueExists);
        QFETCH(RegistryValue, stored);
        QFETCH(QString, askedKey);
        QFETCH(bool, ok);
        QFETCH(QString, out);
        // The fake replaces the backend for this test only; cleanup puts the real one back.
        FakeRegistry &reg = installFakeRegistry();
        const QString key = QStringLiteral("SOFTWARE\\Test");
        if (keyExists)
            reg.addKey(HKLM, key);
        if (valueExists)
            reg.setValue(HKLM, key, QStringLiteral("Value"), stored);
        QString result = QStringLiteral("before");
        QCOMPARE(GetKeyValue(HKLM, askedKey, QStringLiteral("Value"), result), ok);
        QCOMPARE(result, out);
        // GetKeyValue must close the key it opened on every row, failing ones included.
        QCOMPARE(RegOpenKeyCount(), 0);
    }

    void registryIsReadOnly()
    {
        FakeRegistry &reg = installFakeRegistry();
        reg.setValue(HKLM, Tools, QStringLiteral("PATH"),
                     RegistryValue::text(QStringLiteral("/x")));
        HKEY key = 0;
        // Write access is refused and the handle stays 0, while query access opens the key.
        QCOMPARE(RegOpenKeyEx(HKLM, Tools, 0, KEY_ALL_ACCESS, key), ERROR_ACCESS_DENIED);
        QCOMPARE(key, HKEY(0));
        QCOMPARE(RegOpenKeyEx(HKLM, Tools, 0, KEY_QUERY_VALUE, key), ERROR_SUCCESS);
        QCOMPARE(RegCloseKey(key), ERROR_SUCCESS);
        // A handle can be closed once only, and after that it can't be queried either.
        QCOMPARE(RegCloseKey(key), ERROR_INVALID_HANDLE);
        std::uint32_t type = 0;
        QByteArray data;
        QCOMPARE(RegQueryValueEx(key, QStringLiteral("PATH"), type, data, 1024),
                 ERROR_INVALID_HANDLE);
        // A machine key is read although only an administrator could open it
        // for writing.
        QString path;
        QVERIFY(GetKeyValue(HKLM, Tools, QStringLiteral("PATH"), path));
        QCOMPARE(path, QStringLiteral("/x"));
    }

    void ownerAndOrganisation_data()
    {
        // platform feeds setPlatformId; storedIn is the key both values are written to, so a row
        // can put them under a key the platform does not read.
        QTest::addColumn<uint>("platform");
        QTest::addColumn<QString>("storedIn");
        QTest::addColumn<RegistryValue>("owner");
        QTest::addColumn<QString>("expectedOwner");
        QTest::addColumn<QString>("expectedOrganisation");
        const RegistryValue erika = RegistryValue::text(QStringLiteral("Erika Mustermann"));
        QTest::newRow("NT family")
            << uint(VER_PLATFORM_WIN32_NT) << NtKey << erika << "Erika Mustermann"
            << "Beispiel GmbH";
        QTest::newRow("95 family reads its own key")
            << uint(VER_PLATFORM_WIN32_WINDOWS) << Key95 << erika << "Erika Mustermann"
            << "Beispiel GmbH";
        // An NT platform reads only its own key, so values written under the 95 key give an empty
        // owner and organisation.
        QTest::newRow("NT family does not read the 95 key")
            << uint(VER_PLATFORM_WIN32_NT) << Key95 << erika << ""
            << "";
        // Any platform id other than the two families reads no key at all.
        QTest::newRow("another family reads nothing") << 3u << NtKey << erika << ""
                                                      << "";
        QTest::newRow("text stored without NUL")
            << uint(VER_PLATFORM_WIN32_NT) << NtKey << raw(REG_SZ, "Erika") << "Erika"
            << "Beispiel GmbH";
        // The owner has a smaller buffer than GetKeyValue: 255 characters give an empty owner and
        // 254 fit, while the organisation is still read despite that failure.
        QTest::newRow("longer than its buffer")
            << uint(VER_PLATFORM_WIN32_NT) << NtKey
            << RegistryValue::text(QString(255, QLatin1Char('E'))) << ""
            << "Beispiel GmbH";
        QTest::newRow("filling its buffer") << uint(VER_PLATFORM_WIN32_NT) << NtKey
                                            << RegistryValue::text(QString(254, QLatin1Char('E')))
                                            << QString(254, QLatin1Char('E')) << "Beispiel GmbH";
    }

    void ownerAndOrganisation()
    {
        QFETCH(uint, platform);
        QFETCH(QString, storedIn);
        QFETCH(RegistryValue, owner);
        QFETCH(QString, expectedOwner);
        QFETCH(QString, expectedOrganisation);
        FakeRegistry &reg = installFakeRegistry();
        reg.setPlatformId(platform);
        reg.setValue(HKLM, storedIn, QStringLiteral("RegisteredOwner"), owner);
        reg.setValue(HKLM, storedIn, QStringLiteral("RegisteredOrganization"),
                     RegistryValue::text(QStringLiteral("Beispiel GmbH")));
        QCOMPARE(GetRegisteredOwner(), expectedOwner);
        QCOMPARE(GetRegisteredOrganization(), expectedOrganisation);
        QCOMPARE(RegOpenKeyCount(), 0);
    }

    void noOrganisationRegistered()
    {
        FakeRegistry &reg = installFakeRegistry();
        reg.setValue(HKLM, NtKey, QStringLiteral("RegisteredOwner"),
                     RegistryValue::text(QStringLiteral("Erika")));
        // Without setPlatformId the fake is read through the NT key; a missing organisation value
        // gives an empty string and does not stop the owner from being read.
        QCOMPARE(GetRegisteredOrganization(), QString());
        QCOMPARE(GetRegisteredOwner(), QStringLiteral("Erika"));
    }

    // fullNameFromGecos keeps the first comma-separated field; when that field is empty or blank
    // it falls back to the login name passed in, here erika.
    void fullNameFromGecosCases_data()
    {
        QTest::addColumn<QString>("gecos");
        QTest::addColumn<QString>("expected");
        QTest::newRow("name only") << "Erika Mustermann"
                                   << "Erika Mustermann";
        QTest::newRow("name and room") << "Erika Mustermann,R 101,555,,"
                                       << "Erika Mustermann";
        QTest::newRow("empty") << ""
                               << "erika";
        QTest::newRow("only commas") << ",,,"
                                     << "erika";
        QTest::newRow("blank name") << "  ,R 101"
                                    << "erika";
    }

    void fullNameFromGecosCases()
    {
        QFETCH(QString, gecos);
        QFETCH(QString, expected);
        QCOMPARE(fullNameFromGecos(gecos, QStringLiteral("erika")), expected);
    }

    // Runs on the real backend, since no fake is installed: GetVersionEx reports the NT platform,
    // the owner comes from the system and must not be empty, and the organisation is taken from
    // ORGANIZATION.
    void linuxOwnerOrganisationAndVersion()
    {
        OSVERSIONINFO info;
        QVERIFY(GetVersionEx(info));
        QCOMPARE(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
        QVERIFY(!GetRegisteredOwner().isEmpty());
        {
            EnvVar org("ORGANIZATION", "Beispiel GmbH");
            QCOMPARE(GetRegisteredOrganization(), QStringLiteral("Beispiel GmbH"));
        }
        {
            // An ORGANIZATION variable that is set but empty yields an empty organisation.
            EnvVar org("ORGANIZATION", "");
            QCOMPARE(GetRegisteredOrganization(), QString());
        }
    }

    // installed names the files to create in a folder that becomes the whole PATH, and a leading
    // minus means the file gets no execute bit; expected is the program GetKeyValue must pick, or
    // empty for none.
    void linuxSysInfoProgram_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none installed") << QStringList() << "";
        QTest::newRow("one") << QStringList{"kinfocenter"} << "kinfocenter";
        // The choice follows the code's own order of candidates, not the order the files are
        // written: with all three present, hardinfo2 is picked.
        QTest::newRow("the first of the list wins")
            << QStringList{"kinfocenter", "hardinfo", "hardinfo2"} << "hardinfo2";
        // A hardinfo2 file without the execute bit is passed over in favour of the executable
        // hardinfo.
        QTest::newRow("a file that is not executable is not a program")
            << QStringList{"-hardinfo2", "hardinfo"} << "hardinfo";
    }

    void linuxSysInfoProgram()
    {
        QFETCH(QStringList, installed);
        QFETCH(QString, expected);
        QTemporaryDir bin;
        for (QString name : installed) {
            // Strips the minus so "-hardinfo2" creates a file named hardinfo2; removing a count of
            // 0 leaves executable names unchanged.
            const bool executable = !name.startsWith(QLatin1Char('-'));
            name.remove(0, executable ? 0 : 1);
            QFile f(bin.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\nexit 0\n");
            f.close();
            if (executable)
                f.setPermissions(f.permissions() | QFile::ExeOwner);
        }
        // PATH holds only the temporary folder, so no program installed on the machine can be
        // found.
        EnvVar path("PATH", bin.path().toUtf8());
        QString found;
        // Without a fake registry the tools PATH value is answered by the PATH search: it succeeds
        // exactly when a program was found, and then gives that program's full path.
        QCOMPARE(GetKeyValue(HKLM, Tools, QStringLiteral("PATH"), found), !expected.isEmpty());
        QCOMPARE(found, expected.isEmpty() ? QString() : bin.filePath(expected));

        StartSysInfo();
        // Started detached, without arguments.
        QCOMPARE(m_launcher->detached,
                 expected.isEmpty() ? QList<QStringList>() : QList<QStringList>{{found}});
        // When nothing was found, StartSysInfo launches nothing and shows one message box instead.
        QCOMPARE(m_dialogs->boxes.size(), expected.isEmpty() ? 1 : 0);
    }

    // The order these rows fix: a PATH value under the tools key is used whenever it exists, and
    // an empty one ends the search with the message even when the location folder holds the
    // program; only without that value is MSINFO32.EXE looked for in the location folder; a failed
    // launch also ends in the message.
    void startSysInfo_data()
    {
        QTest::addColumn<QString>("toolsPath"); // null: no value
        QTest::addColumn<int>("location"); // 0 none, 1 folder with the program, 2 folder without
        QTest::addColumn<bool>("starts");  // what the launcher answers
        QTest::addColumn<QString>("expectedStart"); // "@" stands for the location folder
        QTest::addColumn<bool>("message");
        QTest::newRow("found through the first key")
            << "/opt/tools/hardinfo2" << 0 << true << "/opt/tools/hardinfo2" << false;
        QTest::newRow("first key wins over the location")
            << "/opt/tools/hardinfo2" << 1 << true << "/opt/tools/hardinfo2" << false;
        QTest::newRow("first key found, start fails")
            << "/opt/tools/hardinfo2" << 1 << false << "/opt/tools/hardinfo2" << true;
        QTest::newRow("empty path in the first key") << "" << 1 << true << "" << true;
        QTest::newRow("only through the folder and its file")
            << QString() << 1 << true << "@/MSINFO32.EXE" << false;
        QTest::newRow("folder without the file") << QString() << 2 << true << "" << true;
        QTest::newRow("folder with the file, start fails")
            << QString() << 1 << false << "@/MSINFO32.EXE" << true;
        QTest::newRow("nothing registered") << QString() << 0 << true << "" << true;
    }

    void startSysInfo()
    {
        QFETCH(QString, toolsPath);
        QFETCH(int, location);
        QFETCH(bool, starts);
        QFETCH(QString, expectedStart);
        QFETCH(bool, message);
        QTemporaryDir folder;
        FakeRegistry &reg = installFakeRegistry();
        // A null toolsPath writes no value at all, while an empty one writes an empty text, and
        // the rows expect different results for the two.
        if (!toolsPath.isNull())
            reg.setValue(HKLM, Tools, QStringLiteral("PATH"), RegistryValue::text(toolsPath));
        if (location != 0)
            reg.setValue(HKLM, Location, QStringLiteral("MSINFO"),
                         RegistryValue::text(folder.path()));
        // Opening for writing creates an empty file; its existence is what counts, since the
        // folder without it gives the message.
        if (location == 1) {
            QFile program(folder.filePath(QStringLiteral("MSINFO32.EXE")));
            QVERIFY(program.open(QIODevice::WriteOnly));
        }
        // Decides whether the recording launcher reports the detached start as successful.
        m_launcher->startResult = starts;

        StartSysInfo();

        // Replaces the @ placeholder with the temporary folder, whose path is known only now.
        expectedStart.replace(QLatin1Char('@'), folder.path());
        QCOMPARE(m_launcher->detached, expectedStart.isEmpty()
                                           ? QList<QStringList>()
                                           : QList<QStringList>{{expectedStart}});
        const auto &boxes = m_dialogs->boxes;
        QCOMPARE(boxes.size(), message ? 1 : 0);
        // The message has a fixed text, only an OK button, no icon and an empty title.
        if (message) {
            QCOMPARE(boxes[0].text, Unavailable);
            QCOMPARE(boxes[0].buttons, MsgButtons::Ok);
            QCOMPARE(boxes[0].icon, MsgIcon::None);
            QCOMPARE(boxes[0].title, QString());
        }
        QCOMPARE(RegOpenKeyCount(), 0);
    }
};

QTEST_MAIN(TestSysInfo)
#include "tst_sysinfo.moc"
