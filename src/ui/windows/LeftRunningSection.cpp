/*
 * Lists the apps that the scanner reports as busy, one row each with a Quit button, or a single
 * row when there are none. Showing the section or pressing "Check Again" only starts a scan; the
 * rows follow when the scanner signals a change, and rebuild() then makes them all anew from
 * busyApps(). The scanner is held by reference and must outlive the section.
 */
#include "ui/windows/LeftRunningSection.h"

#include "tools/background/BackgroundScanner.h"
#include "ui/controls/DesktopAppIcon.h"
#include "ui/controls/PillButton.h"
#include "ui/controls/SettingsRow.h"
#include "windows/SettingsTexts.h"

#include <QPointer>

LeftRunningSection::LeftRunningSection(BackgroundScanner &scanner, QWidget *parent)
    : SettingsSection(QStringLiteral("Slowing down your computer"),
                      QStringLiteral("Apps working hard right now. Closing them frees up your computer."),
                      Action{QStringLiteral("Check Again"), [&scanner] { scanner.scan(); }}, parent)
    , m_scanner(scanner)
{
    setObjectName(QStringLiteral("leftRunningSection"));
    connect(&scanner, &BackgroundScanner::busyAppsChanged, this, &LeftRunningSection::rebuild);
    connect(&scanner, &BackgroundScanner::simulatorsChanged, this, &LeftRunningSection::rebuild);
    // Shows what the scanner already knows, without waiting for a signal.
    rebuild();
}

void LeftRunningSection::showEvent(QShowEvent *event)
{
    SettingsSection::showEvent(event);
    m_scanner.scan();
}

void LeftRunningSection::rebuild()
{
    clearRows();
    // There are no phone simulators on this computer, so only the busy apps are listed.
    if (m_scanner.busyApps().isEmpty()) {
        auto *row = new SettingsRow(QStringLiteral("Nothing is slowing your computer down"), std::nullopt,
                                    SettingsRow::Icon{QStringLiteral("checkmark.circle"), {}}, nullptr);
        row->setObjectName(QStringLiteral("nothingSlowing"));
        addRow(row);
        return;
    }
    // A click comes long after this loop, so each button keeps its own copy of the app and a
    // guarded pointer that turns null if the scanner is destroyed.
    QPointer<BackgroundScanner> scanner(&m_scanner);
    for (const BackgroundScanner::BusyApp &app : m_scanner.busyApps()) {
        auto *quit = new PillButton(QStringLiteral("Quit"), {}, false, [scanner, app] {
            if (scanner)
                scanner->quit(app);
        });
        quit->setObjectName(QStringLiteral("quitApp"));
        // An app without a bundle path gets a null icon, and a null icon becomes nullopt, so the
        // row is told it has none.
        const QIcon icon = app.bundlePath ? desktopAppIcon(*app.bundlePath) : QIcon();
        auto *row = new SettingsRow(app.name, SettingsTexts::busyAppDetail(app.cpu),
                                    icon.isNull() ? std::nullopt : std::optional<SettingsRow::Icon>({QString(), icon}), quit);
        row->setObjectName(QStringLiteral("busyApp-") + app.name);
        addRow(row);
    }
}
