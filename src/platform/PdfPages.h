#pragma once

#include <QByteArray>
#include <QString>

// The first page of a PDF drawn as a PNG picture `pixels` on its longer side (Poppler); empty
// when the file can't be read (not a PDF, locked, no pages). May run on any thread.
QByteArray pdfFirstPagePng(const QString &path, int pixels);
