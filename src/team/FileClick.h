#pragma once

#include <QString>

#include <memory>

class FileReveal;
class QUrl;
class UrlOpener;

// What a click on a file link or a picture in the transcript does. Agents name the files, so a
// click never starts a program: executables (and folders) and desktop entries are shown in the
// file manager instead of being opened.
enum class FileClick { open, reveal, nothing };

FileClick fileClickFor(const QString &path);
// Opens or reveals the file as the rule says; false when nothing happened.
bool clickFile(const QString &path, UrlOpener &opener, FileReveal &reveal);

// The opener and file manager a view sends clicks to: the ones it was given, else the system's,
// made on first use.
class FileOpeners
{
public:
    FileOpeners();
    ~FileOpeners();
    void set(UrlOpener *opener, FileReveal *reveal);
    UrlOpener &opener();
    FileReveal &reveal();
    bool clickFile(const QString &path) { return ::clickFile(path, opener(), reveal()); }

private:
    UrlOpener *m_opener = nullptr;
    FileReveal *m_reveal = nullptr;
    std::unique_ptr<UrlOpener> m_ownOpener;
    std::unique_ptr<FileReveal> m_ownReveal;
};
