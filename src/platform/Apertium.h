#pragma once

#include "platform/PackageInstaller.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// Offline translation through Apertium: its installed pairs are the mode files in its modes
// folder, and a text is translated by the "apertium" program reading it on standard input.
class TranslationEngine
{
public:
    enum class Availability { installed, supported, unsupported };

    struct Pair
    {
        QString from; // two-letter where the language has one ("es" for "spa")
        QString to;
        QString mode; // as Apertium names it ("spa-cat")
    };

    virtual ~TranslationEngine() = default;
    // Whether the apertium program is installed at all.
    virtual bool isInstalled() = 0;
    virtual QList<Pair> pairs() = 0;
    virtual Availability status(const QString &from, const QString &to) = 0;
    // Runs the pair's translation; `done` gets the text, or nothing and the error. `done` runs on
    // the receiver's thread, and not at all once the receiver is gone.
    virtual void translate(const QString &text, const QString &from, const QString &to, QObject *receiver,
                           std::function<void(const std::optional<QString> &, const QString &error)> done) = 0;

    // The pairs the system's packages offer that are not installed, once they are known.
    virtual QList<Pair> packagedPairs() { return {}; }
    // Asks the package manager for them; `known` runs on the receiver's thread once they are.
    virtual void findPackagedPairs(QObject *receiver, std::function<void()> known)
    {
        Q_UNUSED(receiver);
        if (known)
            known();
    }
    // Installs the package of a packaged pair; `done` gets true, or false and why.
    virtual void installPair(const QString &from, const QString &to, QObject *receiver,
                             std::function<void(bool, const QString &error)> done)
    {
        Q_UNUSED(from);
        Q_UNUSED(to);
        Q_UNUSED(receiver);
        done(false, QStringLiteral("No package offers this pair"));
    }
};

// The system's Apertium: modes in "NotchApertiumModes" (a launch setting for tests) or
// /usr/share/apertium/modes; the program found on PATH. The pairs it lacks are the
// "apertium-<from>-<to>" packages the installer offers (none without one).
std::unique_ptr<TranslationEngine> makeApertium(std::unique_ptr<PackageInstaller> installer = nullptr);

// The pair an Apertium data package translates ("apertium-eng-spa" → en, es), both ways; nothing
// for the other packages of Apertium (tools, single languages).
std::optional<std::pair<QString, QString>> packagedPair(const QString &packageName);

// The Debian package that holds Apertium's data for a pair of languages (two- or three-letter
// codes, either way round), from the distribution's own list; nothing where it has none. It
// names the way forward when no package manager can be asked.
std::optional<QString> pairPackage(const QString &from, const QString &to);

// The two-letter code of an ISO 639 code of two or three letters; the code itself otherwise.
QString shortLanguageCode(const QString &code);
