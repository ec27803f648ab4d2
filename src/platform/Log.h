#pragma once

#include <QString>

#include <functional>

// Diagnostic lines: "Ombrel: " + message, to syslog and (unless quiet) to standard error.
void logLine(const QString &message);

// A tool server speaks on standard output and must keep standard error clean.
void setLogToStandardError(bool enabled);

// Tests capture lines here; an empty function removes the sink.
void setLogSink(std::function<void(const QString &line)> sink);
