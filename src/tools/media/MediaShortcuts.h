#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class AppLauncher;
class UrlOpener;

// The three quick-launch slots of the Media page: an app by desktop id, a program by path or a
// web site. Kept in the settings suite under "mediaShortcuts"; until the person changes one
// they follow the installed apps.
class MediaShortcuts final : public QObject
{
    Q_OBJECT

public:
    struct Target
    {
        enum class Kind { app, appAt, site };
        Kind kind = Kind::app;
        QString value;   // app: desktop id; appAt: path; site: title
        QString url;     // site

        static Target app(const QString &id) { return {Kind::app, id, {}}; }
        static Target appAt(const QString &path) { return {Kind::appAt, path, {}}; }
        static Target site(const QString &title, const QString &url) { return {Kind::site, title, url}; }

        QString entry() const;
        friend bool operator==(const Target &, const Target &) = default;
    };
    using Slots = QList<std::optional<Target>>;

    MediaShortcuts(AppLauncher &launcher, UrlOpener &opener, QObject *parent = nullptr);

    const Slots &targets() const;
    void setTargets(const Slots &targets);
    // Puts the target in the slot (0 to 2) and writes all three.
    void setSlot(int index, const std::optional<Target> &target);
    // The chosen file: a desktop entry of the applications folders by its id, anything else by path.
    static Target targetForChosen(const QString &path);
    void open(const Target &target);

    // The built-in choices whose app exists here, in their order.
    QList<Target> availableDefaults() const;
    static QList<Target> defaultTargets();
    static std::optional<Target> parseEntry(const QString &text);
    // The name a card shows: the app's name (without ".desktop"), the file's name, the site's title.
    static QString name(const Target &target);
    // The icon of an app: its desktop entry's icon name or path; empty when unknown.
    static QString iconName(const QString &desktopId);

signals:
    void targetsChanged();

private:
    bool isAvailable(const Target &target) const;

    // The slots are read at their first use: finding the installed apps costs the app's start.
    void readSlots() const;

    AppLauncher &m_launcher;
    UrlOpener &m_opener;
    mutable std::optional<Slots> m_slots;
};
