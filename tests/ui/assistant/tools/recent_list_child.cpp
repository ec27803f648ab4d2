// The app itself, started with the executable's own entry and launch arguments, reporting the
// titles its Recent card shows each time they change: "recent <title>|<title>|...".
#include "ui/AppEntry.h"
#include "ui/assistant/SessionCard.h"
#include "ui/assistant/SessionRow.h"
#include "ui/controls/ElidedLabel.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>

namespace {

// Returns the titles of the first visible card headed "Recent", or an empty string when there is
// none. A visible card without rows still gives "recent ", so an emptied list can be told from an
// absent card.
QString shownTitles()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *card = qobject_cast<SessionCard *>(widget);
        const auto *heading = card ? card->findChild<QLabel *>(QStringLiteral("sessionCardTitle")) : nullptr;
        if (!card || !card->isVisible() || !heading || heading->text() != QLatin1String("Recent"))
            continue;
        QStringList titles;
        for (SessionRow *row : card->sessionRows()) {
            const auto *title = row->findChild<ElidedLabel *>(QStringLiteral("sessionTitle"));
            if (row->isVisible() && title)
                titles.append(title->text());
        }
        return QStringLiteral("recent ") + titles.join(QLatin1Char('|'));
    }
    return {};
}

void reportRecent()
{
    auto *poll = new QTimer(qApp);
    auto *last = new QString;
    // An empty result leaves the last line in place, so a card that hides and comes back with the
    // same titles is not reported twice.
    QObject::connect(poll, &QTimer::timeout, qApp, [last] {
        const QString now = shownTitles();
        if (now.isEmpty() || now == *last)
            return;
        *last = now;
        std::printf("%s\n", now.toUtf8().constData());
        std::fflush(stdout);
    });
    QObject::connect(qApp, &QObject::destroyed, [last] { delete last; });
    poll->start(100);
}

} // namespace

// Qt runs this while the application object is being constructed, so qApp already exists for the
// timer. The timer first fires once ombrel_run_app reaches an event loop.
Q_COREAPP_STARTUP_FUNCTION(reportRecent)

int main(int argc, char **argv)
{
    return ombrel_run_app(argc, argv);
}
