#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QHBoxLayout;

// How a row of file chips is drawn: the notch's small capsules or the team window's taller
// rounded chips with a rim.
struct FileChipsLook
{
    int height = 22;
    int icon = 14;
    qreal textSize = 11;
    int maxTextWidth = 150;
    int padX = 8;
    int gap = 4;
    int spacing = 5;
    int leadingInset = 0;
    qreal radius = -1; // below zero: a capsule
    bool rim = false;
    bool brightName = false;
    QString removeSymbol = QStringLiteral("xmark");
    int removeSide = 12;
    QString removeHelp = QStringLiteral("Remove");
};

// Attached files as removable chips (the file's icon, its name, a remove button) in a row that
// scrolls sideways without bars.
class FileChips final : public QWidget
{
    Q_OBJECT

public:
    explicit FileChips(FileChipsLook look = {}, QWidget *parent = nullptr);

    void setFiles(const QStringList &files);
    const QStringList &files() const { return m_files; }
    int chipCount() const;
    // Called, after the click, with the chip's file.
    std::function<void(const QString &file)> onRemove;

private:
    FileChipsLook m_look;
    QStringList m_files;
    QWidget *m_row;
    QHBoxLayout *m_layout;
};
