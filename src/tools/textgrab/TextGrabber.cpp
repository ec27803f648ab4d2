/*
 * Takes a picture from the screen, the clipboard or a drop to text on the clipboard. pick leads
 * through startPicker to read, and pasteImage and readImageData join there through readPicture;
 * read runs the child and finish records its answer. m_state tells how far this has come, while
 * reading aloud runs beside it with m_speaking as its own mark; changed() announces both. A picker
 * has to be set before pick can do more than ask for permission. Answers and timers arrive later,
 * so their callbacks hold a QPointer and check it.
 */
#include "tools/textgrab/TextGrabber.h"

#include "platform/LanguageDetector.h"
#include "platform/Log.h"
#include "platform/Pasteboard.h"
#include "platform/ProcessRunner.h"
#include "platform/ScreenRegionPicker.h"
#include "platform/SpeechVoice.h"
#include "tools/textgrab/TextLines.h"

#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QProcessEnvironment>

#include <fcntl.h>
#include <unistd.h>

TextGrabber::TextGrabber(Pasteboard &pasteboard, std::unique_ptr<GlobalHotKey> hotKey, QString childProgram,
                         QObject *parent)
    : QObject(parent)
    , m_pasteboard(pasteboard)
    , m_hotKey(std::move(hotKey))
    , m_childProgram(std::move(childProgram))
{
    if (m_hotKey) {
        // The key only queues the pick, so its own handling returns at once.
        connect(m_hotKey.get(), &GlobalHotKey::pressed, this, [this] {
            QMetaObject::invokeMethod(this, &TextGrabber::pick, Qt::QueuedConnection);
        });
    }
}

TextGrabber::~TextGrabber()
{
    // Uses the member, not voice(), which would create an engine just to stop it.
    if (m_voice)
        m_voice->stop();
    unregisterHotKey();
}

void TextGrabber::setPicker(std::unique_ptr<ScreenRegionPicker> picker)
{
    m_picker = std::move(picker);
}

void TextGrabber::setState(State state)
{
    // Phase and word count are both compared, so setting an equal state sends no signal.
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT changed();
}

void TextGrabber::setSpeaking(const std::optional<QUuid> &id)
{
    if (id == m_speaking)
        return;
    m_speaking = id;
    Q_EMIT changed();
}

void TextGrabber::registerHotKey()
{
    if (!m_hotKey || m_hotKey->isRegistered())
        return;
    // The person is told once in this object's life that the key is taken; later attempts still
    // try to register but stay quiet.
    if (m_hotKey->registerKey() == GlobalHotKey::Result::taken && !m_toldKeyTaken) {
        m_toldKeyTaken = true;
        if (notice)
            notice(hotKeyHint + QStringLiteral(" is taken by another program; use the Grab Text button"));
    }
}

void TextGrabber::unregisterHotKey()
{
    if (m_hotKey && m_hotKey->isRegistered())
        m_hotKey->unregisterKey();
}

void TextGrabber::prepare()
{
    if (m_prepared)
        return;
    m_prepared = true;
    QPointer<TextGrabber> self(this);
    // The warm-up waits 20 seconds after the first call; further calls neither repeat nor postpone
    // it.
    m_warmUp.start(warmUpDelayMs, [self] {
        if (self)
            self->warmUp();
    });
}

void TextGrabber::warmUp()
{
    // The answer is ignored and m_state is left alone, so a warm-up never shows in the status
    // line.
    runChild({QStringLiteral("--warm")}, [](const std::optional<QString> &) {});
}

void TextGrabber::pick()
{
    // A second press during a pick or a reading is ignored; from the other phases a new pick may
    // begin.
    if (m_state.phase == Phase::picking || m_state.phase == Phase::reading)
        return;
    if (!m_picker || !m_picker->canReadScreen()) {
        setState({Phase::needsPermission});
        return;
    }
    // Asked only after the permission check, so an open panel isn't closed for a pick that can't
    // happen.
    const bool closed = beforePicking && beforePicking();
    // Set before the delay below, so a press during those 250 ms already counts as a repeat.
    setState({Phase::picking});
    if (!closed) {
        startPicker();
        return;
    }
    QPointer<TextGrabber> self(this);
    m_pickDelay.start(closeDelayMs, [self] {
        if (self)
            self->startPicker();
    });
}

void TextGrabber::startPicker()
{
    // The file is made first and the picker gets its path; until something is saved there it is
    // empty.
    const QString path = createTemporaryFile(QStringLiteral("tolvane-grab-"), QStringLiteral(".png"));
    if (path.isEmpty()) {
        setState({Phase::idle});
        return;
    }
    QPointer<TextGrabber> self(this);
    m_picker->pick(path, [self, path](bool saved) {
        if (!self) {
            QFile::remove(path);
            return;
        }
        // Since the file exists from the start, its size and not its presence shows that a picture
        // was saved. An empty one is treated like a cancelled pick.
        if (saved && QFileInfo(path).size() > 0) {
            self->read(path, true);
        } else {
            QFile::remove(path);
            self->setState({Phase::idle});
        }
    });
}

void TextGrabber::recheckPermission()
{
    // Only needsPermission is left this way, so a call at another time can't disturb a pick or a
    // result.
    if (m_state.phase == Phase::needsPermission && m_picker && m_picker->canReadScreen())
        setState({Phase::idle});
}

void TextGrabber::read(const QString &imagePath, bool deleteAfter)
{
    setState({Phase::reading});
    QPointer<TextGrabber> self(this);
    runChild({imagePath}, [self, imagePath, deleteAfter](const std::optional<QString> &answer) {
        // Deleted only once the answer is in, because the child opens the picture by its path.
        if (deleteAfter)
            QFile::remove(imagePath);
        // A child that failed and a picture without words both arrive as empty text, which finish
        // shows as nothing found.
        if (self)
            self->finish(answer.value_or(QString()));
    });
}

void TextGrabber::runChild(const QStringList &arguments, std::function<void(const std::optional<QString> &)> done)
{
    if (m_childProgram.isEmpty()) {
        // Answered as a child that could not start: later, as any answer comes.
        QMetaObject::invokeMethod(this, [done = std::move(done)] { done(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    ProcessOptions options;
    options.outputOnly = true;
    // The recogniser's worker threads spin while they wait: on a busy computer one thread reads
    // a screen region several times faster. The thread runtime reads this as it starts.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A limit already set in the environment is kept.
    if (!environment.contains(QStringLiteral("OMP_THREAD_LIMIT")))
        environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    options.environment = environment.toStringList();
    auto *watcher = new QFutureWatcher<ProcessResult>(this);
    // Connected before setFuture, so the finish of a very quick child isn't missed.
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, done = std::move(done)] {
        const ProcessResult result = watcher->result();
        // deleteLater, because the watcher is still sending the signal that runs this code.
        watcher->deleteLater();
        // Output counts only with status 0 and no timeout; otherwise done gets nullopt, so half an
        // answer isn't taken for the text.
        done(result.status == 0 && !result.timedOut ? std::optional<QString>(result.output) : std::nullopt);
    });
    watcher->setFuture(ProcessRunner::run(m_childProgram, QStringList{QStringLiteral("text-grab")} + arguments,
                                          childTimeoutSeconds, options));
}

void TextGrabber::finish(const QString &text)
{
    if (text.trimmed().isEmpty()) {
        setState({Phase::nothing});
        if (notice)
            notice(QStringLiteral("No text found"));
        return;
    }
    // Newest first: with eight grabs held, a new one makes nine and the loop drops the last, which
    // is the oldest.
    m_grabs.prepend(Grab{QUuid::createUuid(), text, Clock::instance().now()});
    while (m_grabs.size() > maxGrabs)
        m_grabs.removeLast();
    m_pasteboard.setText(text);
    const int words = TextLines::wordCount(text);
    // Assigned directly instead of through setState: after two texts of 3 words the states could
    // be equal and setState would stay silent, though m_grabs has changed.
    m_state = {Phase::done, words};
    Q_EMIT changed();
    if (notice)
        notice(QStringLiteral("Text copied \u00B7 %1 word%2").arg(words).arg(words == 1 ? QString() : QStringLiteral("s")));
}

bool TextGrabber::pasteImage()
{
    return readPicture(QStringLiteral("tolvane-paste-"), m_pasteboard.imagePng());
}

bool TextGrabber::readImageData(const QByteArray &png)
{
    return readPicture(QStringLiteral("tolvane-drop-"), png);
}

bool TextGrabber::readPicture(const QString &prefix, const QByteArray &png)
{
    // Covers a clipboard without a picture too: pasteImage passes its data on unchecked, and false
    // comes back with no change of state.
    if (png.isEmpty())
        return false;
    const QString path = createTemporaryFile(prefix, QStringLiteral(".png"));
    if (path.isEmpty())
        return false;
    QFile file(path);
    // The flush pushes buffered bytes out, so a failed write shows here and not as a cut-off
    // picture in the child.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(png) == png.size() && file.flush();
    file.close();
    if (!written) {
        QFile::remove(path);
        return false;
    }
    read(path, true);
    return true;
}

SpeechVoice &TextGrabber::voice()
{
    // Made on first use and then kept, so the signals below are connected once. started ends only
    // the wait for the speech to begin; finished also clears m_speaking.
    if (!m_voice) {
        m_voice = m_voiceFactory ? m_voiceFactory() : makeSystemVoice();
        QPointer<TextGrabber> self(this);
        connect(m_voice.get(), &SpeechVoice::finished, this, [self] {
            if (!self)
                return;
            self->m_speechStart.cancel();
            self->setSpeaking(std::nullopt);
        });
        connect(m_voice.get(), &SpeechVoice::started, this, [self] {
            if (self)
                self->m_speechStart.cancel();
        });
        connect(m_voice.get(), &SpeechVoice::failed, this, [self](const QString &reason) {
            if (self)
                self->speechFailed(reason);
        });
    }
    return *m_voice;
}

void TextGrabber::speechFailed(const QString &reason)
{
    m_speechStart.cancel();
    // With nothing being read, a late failure has already been dealt with or no longer matters, so
    // no notice is shown.
    if (!m_speaking)
        return;
    setSpeaking(std::nullopt);
    logLine(QStringLiteral("text grab could not read aloud: ") + reason);
    if (notice)
        notice(QStringLiteral("Couldn't read it aloud: ") + reason);
}

void TextGrabber::toggleReading(const Grab &grab)
{
    m_speechStart.cancel();
    // Asking for the grab that is being read stops it; another grab takes over as the one being
    // read.
    if (m_speaking == grab.id) {
        voice().stop();
        setSpeaking(std::nullopt);
        return;
    }
    // Marked before speak is called, so a failure reported during that call isn't dropped by
    // speechFailed.
    setSpeaking(grab.id);
    // A speech engine with no sound output may never begin, and say nothing about it.
    QPointer<TextGrabber> self(this);
    // Started before speak for the same reason: a started signal sent from within the call finds
    // the timer there to cancel.
    m_speechStart.start(speechStartMs, [self] {
        if (!self)
            return;
        self->voice().stop();
        self->speechFailed(QStringLiteral("the speech didn't start. Is there a sound output?"));
    });
    const auto language = detectLanguage(grab.text);
    // When no language is detected, nullopt is passed along with the text.
    voice().speak(grab.text, language ? std::optional<QString>(language->code) : std::nullopt);
}

void TextGrabber::remove(const Grab &grab)
{
    // Reading is stopped before the grab goes, so m_speaking doesn't keep the id of a grab that is
    // no longer listed.
    if (m_speaking == grab.id) {
        m_speechStart.cancel();
        voice().stop();
        setSpeaking(std::nullopt);
    }
    const qsizetype before = m_grabs.size();
    m_grabs.removeIf([&grab](const Grab &g) { return g.id == grab.id; });
    if (m_grabs.size() != before)
        Q_EMIT changed();
}

QString TextGrabber::statusText(const State &state)
{
    switch (state.phase) {
    case Phase::idle:
        return QString();
    case Phase::picking:
        return QStringLiteral("Drag over the text. Esc cancels.");
    case Phase::reading:
        return QStringLiteral("Reading…");
    case Phase::done:
        // 1 gives "1 word"; 0 and 3 give "0 words" and "3 words".
        return QStringLiteral("Copied \u00B7 %1 word%2").arg(state.words).arg(state.words == 1 ? QString() : QStringLiteral("s"));
    case Phase::needsPermission:
        return QStringLiteral("The screen can't be read");
    case Phase::nothing:
        return QStringLiteral("No text found there.");
    }
    return QString();
}

QString TextGrabber::createTemporaryFile(const QString &prefix, const QString &extension)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const QString path = QDir::temp().filePath(prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + extension);
        // O_EXCL makes open fail when the name already exists, so a file or link placed there
        // earlier is never reused.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Only a name clash is worth another id, up to four tries in all; an error such as a full
        // disk would just come again.
        if (errno != EEXIST)
            break;
    }
    logLine(QStringLiteral("text grab could not make a temporary file in ") + QDir::tempPath());
    return QString();
}
