#pragma once

class SaveWriter;

// Where a store's saves go and how they take the data folder's lock, fixed when the store is
// made, by whoever begins the work: the app, a request the app's writer performs, or a process
// of its own. A store keeps its own copy; nothing here looks at the calling thread.
class SaveContext final
{
public:
    // The app's stores: their saves go to the app's writer (none: written where they are made,
    // as a model without one does), debounced on the app's thread; the lock is only tried, with
    // no disk touched for it; an unsaved change is told to the app, and the quit keeps a copy of
    // what none of them could save.
    static SaveContext app(SaveWriter *writer) { return {Kind::app, writer}; }
    // A request the app's writer performs on the files: written at once where it runs, with no
    // timer (the request saves before it ends), the lock waited for as bounded.
    static SaveContext request() { return {Kind::request, nullptr}; }
    // A process of its own (a `notch` verb, the tool server, the intents' own server): written
    // where it runs, debounced while its events run, the lock waited for as bounded.
    static SaveContext command() { return {Kind::command, nullptr}; }

    // The writer the saves are handed to; none: they are written at once.
    SaveWriter *writer() const { return m_writer; }
    // A change is saved a moment after the last one, by a timer; else only when flushed.
    bool debounces() const { return m_kind != Kind::request; }
    // The lock is tried once and never waited for (the app's own thread answers the person).
    bool onlyTriesLock() const { return m_kind == Kind::app; }
    // The app's own: its unsaved changes are told to the app and kept at quit.
    bool isApp() const { return m_kind == Kind::app; }

private:
    enum class Kind { app, request, command };
    SaveContext(Kind kind, SaveWriter *writer)
        : m_kind(kind)
        , m_writer(writer)
    {
    }

    Kind m_kind;
    SaveWriter *m_writer;
};
