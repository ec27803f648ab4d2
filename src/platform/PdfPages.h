#pragma once

#include <QByteArray>
#include <QString>

// The first page of a PDF drawn as a PNG picture `pixels` on its longer side (Poppler, in the
// library the app opens at the first PDF it draws; see platform/AppLibrary.h); empty when the file
// can't be read (not a PDF, locked, no pages) or the library can't be loaded. May run on any
// thread.
QByteArray pdfFirstPagePng(const QString &path, int pixels);

// The library's entry, which pdfFirstPagePng calls.
extern "C" __attribute__((visibility("default"))) QByteArray ombrel_pdf_first_page_png(const QString &path, int pixels);
