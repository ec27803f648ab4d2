#pragma once

#include <QString>

class FileReveal;
class UrlOpener;

// What a click on a file link or a picture in the transcript does. Agents name the files, so a
// click never starts a program: executables (and folders) and desktop entries are shown in the
// file manager instead of being opened.
enum class FileClick { open, reveal, nothing };

FileClick fileClickFor(const QString &path);
// Opens or reveals the file as the rule says; false when nothing happened.
bool clickFile(const QString &path, UrlOpener &opener, FileReveal &reveal);
