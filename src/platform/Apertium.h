#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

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
};

// The system's Apertium: modes in "NotchApertiumModes" (a launch setting for tests) or
// /usr/share/apertium/modes; the program found on PATH.
std::unique_ptr<TranslationEngine> makeApertium();

// The two-letter code of an ISO 639 code of two or three letters; the code itself otherwise.
QString shortLanguageCode(const QString &code);
