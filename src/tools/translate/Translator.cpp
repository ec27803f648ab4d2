/*
 * Takes a text through a typing delay, language detection and the choice of a target to the
 * engine, and shows the outcome as a state. Changes of input or language go to schedule, which
 * calls run at once or after the delay; run either settles the state itself or stores a request
 * and hands it to serve. Answers come back through finish, fail or prepared, which act only if
 * their request still equals m_request. Replacing or clearing m_request is therefore what drops an
 * older answer. The language menu is built apart from this, by loadLanguages.
 */
#include "tools/translate/Translator.h"

#include "platform/Apertium.h"
#include "platform/Defaults.h"
#include "platform/LaunchHooks.h"
#include "tools/clipboard/ClipboardHistory.h"

#include <QLocale>
#include <QPointer>

#include <algorithm>

namespace {

const QString kFromKey = QStringLiteral("translateFrom");
const QString kToKey = QStringLiteral("translateTo");

} // namespace

Translator::Translator(TranslationEngine *engine, Detector detector, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_detector(std::move(detector))
{
    m_source = Defaults::suite().string(kFromKey);
    m_target = Defaults::suite().string(kToKey).value_or(defaultTarget());
    // A text to translate at start counts only as a launch argument.
    if (const auto prefill = LaunchHooks::translateText()) {
        setInput(*prefill);
        // setInput has just started the typing delay; this cancels it and translates at once.
        schedule(true);
    }
}

bool Translator::hasEngine() const
{
    return m_engine && m_engine->isInstalled();
}

void Translator::setInput(const QString &text)
{
    if (text == m_input)
        return;
    m_input = text;
    Q_EMIT changed();
    schedule(false);
}

void Translator::setSource(const std::optional<QString> &code)
{
    // No code means detection; removing the saved key makes the next start detect as well.
    m_source = code;
    if (code)
        Defaults::suite().setString(kFromKey, *code);
    else
        Defaults::suite().remove(kFromKey);
    Q_EMIT changed();
    schedule(true);
}

void Translator::setTarget(const QString &code)
{
    m_target = code;
    Defaults::suite().setString(kToKey, code);
    Q_EMIT changed();
    schedule(true);
}

QString Translator::displayName(const QString &code)
{
    // QLocale has a single Chinese language for both scripts, so these two are named by hand.
    if (code == QLatin1String("zh"))
        return QStringLiteral("Chinese (Simplified)");
    if (code == QLatin1String("zh-TW"))
        return QStringLiteral("Chinese (Traditional)");
    const QLocale::Language language = QLocale::codeToLanguage(code, QLocale::AnyLanguageCode);
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return code;
    return QLocale::languageToString(language);
}

bool Translator::sameLanguage(const QString &a, const QString &b)
{
    const auto language = [](const QString &code) {
        // Only the part before the first "-" counts, so "zh" and "zh-TW" are the same language;
        // accepting any kind of code also lets "eng" equal "en".
        return QLocale::codeToLanguage(code.section(QLatin1Char('-'), 0, 0), QLocale::AnyLanguageCode);
    };
    return language(a) == language(b);
}

QString Translator::defaultTarget()
{
    const QStringList preferred = QLocale::system().uiLanguages();
    if (preferred.isEmpty())
        return QStringLiteral("en");
    const QLocale::Language language = QLocale(preferred.first()).language();
    const QString code = QLocale::languageToCode(language, QLocale::ISO639Part1);
    // The C locale and languages without a two-letter code become English.
    return code.isEmpty() || language == QLocale::C ? QStringLiteral("en") : code;
}

std::optional<QString> Translator::accepted(const std::optional<DetectedLanguage> &detection, const QString &text)
{
    if (!detection)
        return std::nullopt;
    // A confidence of 0.3 is refused for 12 characters and accepted for 13.
    if (detection->confidence > 0.4 || characterCount(text) > 12)
        return detection->code;
    return std::nullopt;
}

QString Translator::effectiveTarget() const
{
    // Steps aside when the text is already in the chosen target language, without changing the
    // saved choice. German text with target "de" goes to "en"; English text with target "en" goes
    // to the system's language. If that is English too, the target stays and run returns the text
    // as it is.
    const auto known = knownSource();
    if (!known || !sameLanguage(*known, m_target))
        return m_target;
    const QString fallback = sameLanguage(m_target, QStringLiteral("en")) ? defaultTarget() : QStringLiteral("en");
    return sameLanguage(fallback, *known) ? m_target : fallback;
}

void Translator::setState(State state, const QString &failure)
{
    // Emits even when the state is unchanged, so callers set the output and the request first and
    // views then read them together. Leaving out the message clears an earlier failure.
    m_state = state;
    m_failure = failure;
    Q_EMIT changed();
}

void Translator::schedule(bool immediate)
{
    // A delayed run holds the text of its own moment, so it must be cancelled before anything
    // newer starts.
    m_pending.cancel();
    const QString text = trimmedText(m_input);
    if (text.isEmpty()) {
        // With the request cleared, a late answer cannot put a translation under an empty input.
        m_request.reset();
        m_output.clear();
        m_detected.reset();
        setState(State::idle);
        return;
    }
    if (immediate) {
        run(text);
        return;
    }
    QPointer<Translator> self(this);
    m_pending.start(debounceMs, [self, text] {
        if (self)
            self->run(text);
    });
}

void Translator::run(const QString &text)
{
    // Must come first: effectiveTarget and knownSource both read m_detected. A chosen source skips
    // the detector and clears any earlier detection.
    m_detected = m_source ? std::nullopt : accepted(m_detector ? m_detector(text) : std::nullopt, text);
    const QString target = effectiveTarget();
    const auto known = knownSource();
    if (!known) {
        // No source chosen and none detected: nothing could serve a request, so ask for one.
        m_request.reset();
        setState(State::needsSource);
        return;
    }
    // Still equal after the fallback, so the text serves as its own translation and no engine is
    // needed.
    if (sameLanguage(*known, target)) {
        m_output = text;
        setState(State::done);
        return;
    }
    const auto availability = m_engine ? m_engine->status(*known, target) : TranslationEngine::Availability::unsupported;
    if (availability != TranslationEngine::Availability::installed) {
        m_request.reset();
        setState(availability == TranslationEngine::Availability::supported ? State::needsDownload : State::unsupported);
        return;
    }
    // Stored before serve, because the answer is checked against it. The fresh id tells two
    // requests for the same text apart.
    m_request = Request{QUuid::createUuid(), text, known, target, false};
    setState(State::translating);
    serve(*m_request);
}

void Translator::serve(const Request &request)
{
    QPointer<Translator> self(this);
    // The callback keeps its own copy of the request, since m_request may be replaced or cleared
    // before the answer arrives.
    m_engine->translate(request.text, request.source.value_or(QString()), request.target, this,
                        [self, request](const std::optional<QString> &result, const QString &error) {
                            if (!self)
                                return;
                            if (result)
                                self->finish(request, *result);
                            else
                                self->fail(request, error);
                        });
}

void Translator::download()
{
    const auto known = knownSource();
    if (!known || !m_engine)
        return;
    // A delayed run would replace the request below, and the answer to the installation would then
    // be dropped.
    m_pending.cancel();
    // Carries no text: once the pair is installed, prepared schedules whatever the input holds by
    // then.
    const Request request{QUuid::createUuid(), QString(), known, effectiveTarget(), true};
    m_request = request;
    setState(State::translating);
    QPointer<Translator> self(this);
    m_engine->installPair(*known, request.target, this, [self, request](bool installed, const QString &error) {
        if (!self)
            return;
        if (installed)
            self->prepared(request);
        else
            self->fail(request, error);
    });
}

void Translator::prepared(const Request &request)
{
    if (!m_request || !(*m_request == request))
        return;
    m_request.reset();
    // The new pair's languages join the menus.
    m_languages.clear();
    // loadLanguages returns early on a filled list, hence the clearing before it.
    loadLanguages();
    schedule(true);
}

void Translator::finish(const Request &request, const QString &text)
{
    if (!m_request || !(*m_request == request))
        return;
    m_output = text;
    m_request.reset();
    setState(State::done);
}

void Translator::fail(const Request &request, const QString &message)
{
    if (!m_request || !(*m_request == request))
        return;
    m_request.reset();
    setState(State::failed, message.isEmpty() ? QStringLiteral("Apertium could not translate this") : message);
}

void Translator::loadLanguages()
{
    if (!m_engine)
        return;
    // The flag is set before the search starts, so the loadLanguages call in its callback does not
    // start another.
    if (!m_askedPackages) {
        // Once a run: what the package manager offers besides the installed pairs.
        m_askedPackages = true;
        QPointer<Translator> self(this);
        m_engine->findPackagedPairs(this, [self] {
            if (!self)
                return;
            self->m_languages.clear();
            self->loadLanguages();
            // The pair was judged before the packaged pairs were known, so it is judged again.
            if (self->m_state == State::unsupported)
                self->schedule(true);
        });
    }
    if (!m_languages.isEmpty())
        return;
    QStringList codes;
    for (const TranslationEngine::Pair &pair : m_engine->pairs() + m_engine->packagedPairs()) {
        for (const QString &code : {pair.from, pair.to}) {
            if (!codes.contains(code))
                codes.append(code);
        }
    }
    // Sorts by the name shown, not the code: French comes before German although "de" precedes
    // "fr".
    std::sort(codes.begin(), codes.end(),
              [](const QString &a, const QString &b) { return displayName(a) < displayName(b); });
    // The list is empty here, so this stops the signal only when the engine offers no pairs.
    if (codes == m_languages)
        return;
    m_languages = codes;
    Q_EMIT changed();
}

void Translator::swap()
{
    // All three are read before the setters, which translate at once and may change the detection,
    // the target and the output. From "de" to "en" with output "Hello" it becomes "en" to "de"
    // with input "Hello".
    const auto known = knownSource();
    const QString target = effectiveTarget();
    const QString output = m_output;
    // A source left to detection stays that way; only the target and the text change.
    if (m_source)
        setSource(target);
    if (known)
        setTarget(*known);
    if (!output.isEmpty())
        setInput(output);
}

QString Translator::statusText(bool compact) const
{
    switch (m_state) {
    case State::idle:
    case State::done:
        return QStringLiteral("On this computer · free · works offline");
    case State::translating:
        return QStringLiteral("Translating…");
    case State::needsDownload:
        return compact ? QStringLiteral("Download needed") : QStringLiteral("Needs a one-time download");
    case State::unsupported: {
        const auto source = knownSource();
        const QString text = QStringLiteral("Apertium can't translate ")
            + (source ? displayName(*source) : QStringLiteral("?")) + QStringLiteral(" → ")
            + displayName(effectiveTarget());
        // Without a source there is no pair to look up a package for.
        if (!source)
            return text;
        // The way forward: the package that brings the pair, or that none does.
        const auto package = pairPackage(*source, effectiveTarget());
        return text + (package ? QStringLiteral(" · install the package ") + *package
                               : QStringLiteral(" · no package offers this pair"));
    }
    case State::failed:
        return m_failure;
    case State::needsSource:
        return QStringLiteral("Choose the language to translate from");
    }
    return QString();
}
