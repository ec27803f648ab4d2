#pragma once

#include "vocabulary/Feature.h"
#include "vocabulary/NotchTab.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

class QMimeData;

// What a drag carries, as the notch's drop target reads it: files (a uri-list of file URLs),
// data (a picture or another format that is neither text nor a link) and text (plain text,
// which counts only without a uri-list, since file managers add the paths as text).
struct TrayDrop final
{
    QList<QUrl> files;
    // The data way: its format and a suggested name when the source gave one.
    std::optional<QString> dataFormat;
    std::optional<QString> suggestedName;
    std::optional<QString> text;

    // The formats the drop target registers for.
    static const QStringList &acceptedTypes();

    static TrayDrop read(const QMimeData &mime);

    bool isEmpty() const { return files.isEmpty() && !dataFormat && !text; }
    // Only text: no file and no picture.
    bool isTextOnly() const;
    // The feature a drop needs: the note for text alone, else the tray.
    Feature neededFeature() const { return isTextOnly() ? Feature::note : Feature::tray; }
    // The page a hovering drop shows.
    NotchTab targetTab() const { return isTextOnly() ? NotchTab::home : NotchTab::tray; }

    bool hasImage = false;
};

// Whether the drop target takes a drag: never while the tray's own drag runs, only with the
// feature the drop needs, and only when something in it is of an accepted kind.
bool acceptsTrayDrop(const TrayDrop &drop, const QSet<Feature> &features, bool trayDragging);

// The name of a dropped piece of data: the suggested name (else "Dropped File") with the
// extension of the temporary file or the format, the extension not doubled; made safe as one
// file name (no "/", no "..", no control characters, no leading "." or "-").
QString droppedFileName(const std::optional<QString> &suggested, const QString &tempExtension,
                        const QString &format);
QString safeFileName(const QString &name);
