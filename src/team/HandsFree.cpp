#include "team/HandsFree.h"

#include <QList>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

HandsFree::Answer HandsFree::parseAnswer(const QString &text)
{
    QStringList words;
    QString word;
    for (const QChar c : text.toLower()) {
        if (c.isLetter()) {
            word += c;
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        words.append(word);
    if (words.isEmpty() || words.size() > 5)
        return Answer::none;
    static const QStringList allow{"allow", "yes", "yeah", "yep", "ok", "okay", "sure", "go",
                                   "approve", "evet", "izin", "tamam", "olur", "onayla", "onay"};
    static const QStringList deny{"deny", "no", "nope", "stop", "dont", "don", "reject",
                                  QStringLiteral("hayır"), "hayir", "yok", "reddet", "dur", "olmaz"};
    if (std::any_of(words.cbegin(), words.cend(), [](const QString &w) { return deny.contains(w); }))
        return Answer::deny;
    if (std::any_of(words.cbegin(), words.cend(), [](const QString &w) { return allow.contains(w); }))
        return Answer::allow;
    return Answer::none;
}

QString HandsFree::speakable(const QString &text)
{
    const QStringList pieces = text.split(QStringLiteral("```"));
    QStringList outside;
    for (int i = 0; i < pieces.size(); i += 2)
        outside.append(pieces.at(i));
    QStringList lines;
    for (const QString &line : outside.join(QLatin1Char(' ')).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.toLower().startsWith(QStringLiteral("files:")))
            lines.append(line);
    }
    QString plain = lines.join(QLatin1Char(' '));
    plain.remove(QLatin1Char('`'));
    plain.remove(QStringLiteral("**"));
    plain.remove(QLatin1Char('#'));

    QStringList sentences;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, plain);
    qsizetype start = 0;
    while (sentences.size() < 2) {
        const qsizetype end = finder.toNextBoundary();
        if (end < 0)
            break;
        const QString sentence = plain.mid(start, end - start).trimmed();
        if (!sentence.isEmpty())
            sentences.append(sentence);
        start = end;
    }
    QString out = sentences.join(QLatin1Char(' '));
    if (out.size() > 240)
        out = out.left(240) + QStringLiteral("…");
    return out;
}

const QByteArray &HandsFree::chimeWav()
{
    static const QByteArray wav = [] {
        constexpr int rate = 22050;
        constexpr int count = 24255;
        std::vector<double> samples(count, 0.0);
        const struct { double start, frequency; } tones[] = {{0.0, 1318.5}, {0.14, 1760.0}};
        for (const auto &tone : tones) {
            for (int i = int(tone.start * rate); i < count; ++i) {
                const double t = double(i) / rate - tone.start;
                const double envelope = std::min(t / 0.006, 1.0) * std::exp(-5.5 * t);
                const double f = tone.frequency;
                samples[i] += (std::sin(2 * std::numbers::pi * f * t) + 0.25 * std::sin(2 * std::numbers::pi * 2 * f * t))
                              * envelope;
            }
        }
        double peak = 0;
        for (const double s : samples)
            peak = std::max(peak, std::abs(s));
        if (peak == 0)
            peak = 1;

        QByteArray out;
        const auto u32 = [&out](quint32 v) {
            char b[4];
            qToLittleEndian(v, b);
            out.append(b, 4);
        };
        const auto u16 = [&out](quint16 v) {
            char b[2];
            qToLittleEndian(v, b);
            out.append(b, 2);
        };
        out.append("RIFF");
        u32(36 + count * 2);
        out.append("WAVEfmt ");
        u32(16);
        u16(1);
        u16(1);
        u32(rate);
        u32(rate * 2);
        u16(2);
        u16(16);
        out.append("data");
        u32(count * 2);
        for (const double s : samples)
            u16(quint16(qint16(s / peak * 0.6 * 32767)));
        return out;
    }();
    return wav;
}
