#pragma once

#include <QByteArrayView>
#include <QFileInfo>
#include <QList>
#include <QString>

// Reading the outside agents' folders the way their own tools see them.

// Every file at any depth below `root`, skipping hidden files and everything inside hidden
// folders; an unreadable or missing root gives none.
QList<QFileInfo> visibleFilesBelow(const QString &root);

// Whole, valid UTF-8: a sequence cut at the end counts as invalid.
bool isWholeUtf8(QByteArrayView bytes);
