/*
 * Keeps the app's login item as a single desktop file in the autostart folder. The file is the
 * only state: status reads it back, registering replaces it and unregistering deletes it, so a
 * change made elsewhere shows at the next call. The executable path is stored as given and quoted
 * for the Exec line only when registering.
 */
#include "platform/LoginItems.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace {

// The app's desktop-file id.
const QString kDesktopId = QStringLiteral("com.velmor.tolvane");

// Tests the Unicode control category, which covers line breaks, tabs and 0x7f to 0x9f as well.
bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

class AutostartLoginItems final : public LoginItems
{
public:
    explicit AutostartLoginItems(QString executablePath)
        : m_executable(std::move(executablePath))
    {
    }

    Status status() const override
    {
        QFile file(autostartFilePath());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return Status::notRegistered;
        // The session skips an entry marked hidden or switched off.
        bool inEntry = false;
        // inEntry follows the current group, while isEntry remembers that the main group was seen
        // at all. A later group therefore ends the reading of keys without undoing the entry, and
        // a file lacking the main group is not registered.
        bool isEntry = false;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.startsWith(QLatin1Char('['))) {
                inEntry = line == QLatin1String("[Desktop Entry]");
                isEntry = isEntry || inEntry;
                continue;
            }
            if (!inEntry)
                continue;
            // Splitting at the first "=" leaves further ones in the value.
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            const QString key = line.left(eq).trimmed();
            const QString value = line.mid(eq + 1).trimmed();
            if (key == QLatin1String("Hidden") && value == QLatin1String("true"))
                return Status::notRegistered;
            if (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false"))
                return Status::notRegistered;
        }
        return isEntry ? Status::enabled : Status::notRegistered;
    }

    bool registerApp(QString *error) override
    {
        const QString exec = desktopExecArgument(m_executable);
        // An empty result is the refusal for a path that cannot be quoted, and it comes before
        // anything on disk is touched.
        if (exec.isEmpty()) {
            setError(error, QStringLiteral("the app's path cannot be written to an autostart entry: ") + m_executable);
            return false;
        }
        const QString path = autostartFilePath();
        const QString folder = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(folder)) {
            setError(error, QStringLiteral("could not create ") + folder);
            return false;
        }
        const QString text = QStringLiteral("[Desktop Entry]\n"
                                            "Type=Application\n"
                                            "Name=Ombrel\n"
                                            "Exec=%1\n"
                                            "Terminal=false\n"
                                            "X-GNOME-Autostart-enabled=true\n")
                                 .arg(exec);
        // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
        // write leaves an earlier entry as it was.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
            // Both values go in with one arg() call, so a "%2" inside the path is not taken for a
            // placeholder.
            setError(error, QStringLiteral("could not write %1: %2").arg(path, file.errorString()));
            return false;
        }
        return true;
    }

    bool unregisterApp(QString *error) override
    {
        const QString path = autostartFilePath();
        const QFileInfo info(path);
        // exists() follows links and is false for a dangling one, so the link test is needed to
        // have that removed too. With nothing there, the call succeeds.
        if (!info.exists() && !info.isSymLink())
            return true;
        if (!QFile::remove(path)) {
            setError(error, QStringLiteral("could not remove ") + path);
            return false;
        }
        return true;
    }

private:
    static void setError(QString *error, const QString &text)
    {
        if (error)
            *error = text;
    }

    QString m_executable;
};

} // namespace

std::unique_ptr<LoginItems> makeAutostartLoginItems(const QString &executablePath)
{
    return std::make_unique<AutostartLoginItems>(executablePath);
}

QString autostartFilePath()
{
    return configHome() + QStringLiteral("/autostart/") + kDesktopId + QStringLiteral(".desktop");
}

QString desktopExecArgument(const QString &path)
{
    // A line break in the path would end the Exec line and start another key.
    if (path.isEmpty() || hasControlCharacter(path))
        return {};
    // Inside double quotes the Exec rules want "\" before ", `, $ and \; "%" stands for itself
    // only when doubled. The value as a whole is then a desktop-entry string, where "\" is
    // written "\\".
    QString quoted;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    // This must follow the loop, so that the backslashes added there are doubled as well. The path
    // /a$5% becomes /a\$5%% in the loop and /a\\$5%% here; a single backslash in the path ends up
    // as four.
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
