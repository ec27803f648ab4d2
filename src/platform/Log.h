#pragma once

#include <QString>

#include <functional>

// Diagnostic lines: "Ombrel: " + message, to syslog and (unless quiet) to standard error.
void logLine(const QString &message);

// What another program wrote (an opener, a sound player), as a part of one log line: its lines,
// each trimmed, joined with " · ", and cut with a mark when long.
QString outputAsOneLine(const QString &output);

// A tool server speaks on standard output and must keep standard error clean.
void setLogToStandardError(bool enabled);

// Tests capture lines here; an empty function removes the sink.
void setLogSink(std::function<void(const QString &line)> sink);
