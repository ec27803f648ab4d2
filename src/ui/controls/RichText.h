#pragma once

#include "team/FileClick.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <limits>
#include <memory>

class PictureLoader;
class QVBoxLayout;
class SelectableText;

// An agent's reply: cut at "```" fences into words and code blocks; words show through our
// inline Markdown, code as plain monospaced text on a dark rounded block, and the pictures the
// words name below them. Links to absolute paths are file links (opened or shown in the file
// manager by the rule of file clicks). Rows are kept by position, so while a reply streams in
// only the rows whose text changed are set again.
class RichText final : public QWidget
{
    Q_OBJECT

public:
    explicit RichText(qreal size, QWidget *parent = nullptr);

    void setText(const QString &text);
    // Where clicks on files and addresses go; the system's when not set.
    void setOpeners(UrlOpener *opener, FileReveal *reveal);
    PictureLoader &pictures();
    QString text() const { return m_text; }

    // Even positions are words, odd ones code (an unclosed fence runs to the end).
    static QStringList blocks(const QString &text);
    // A code block without its language tag and without line feeds at its ends.
    static QString codeText(const QString &block);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    int idealWidth(int enough = std::numeric_limits<int>::max()) const;

    // What a click on a file or an address in the reply (its words or its pictures) does.
    void openFile(const QString &path);
    void openAddress(const QUrl &url);

private:
    enum class Kind { words, code, picture };
    struct Row
    {
        Kind kind = Kind::words;
        bool code = false;
        QString source;
        QWidget *widget = nullptr;
        SelectableText *text = nullptr;
    };

    qreal m_size;
    QString m_text;
    QList<Row> m_rows;
    QVBoxLayout *m_layout;
    PictureLoader *m_pictures = nullptr;
    FileOpeners m_openers;
};
