/*
 * Builds one fixed set of dark colours and installs it as the application's palette.
 * darkDialogPalette only returns a value; nothing changes on screen until useDarkDialogs passes it
 * to QApplication.
 */
#include "ui/controls/DarkDialog.h"

#include <QApplication>

QPalette darkDialogPalette()
{
    QPalette p;
    const QColor window(38, 38, 40);
    const QColor base(28, 28, 30);
    const QColor text(235, 235, 240);
    const QColor faint(130, 130, 135);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(58, 58, 62));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, QColor(78, 78, 82));
    p.setColor(QPalette::Midlight, QColor(66, 66, 70));
    p.setColor(QPalette::Mid, QColor(48, 48, 52));
    p.setColor(QPalette::Dark, QColor(20, 20, 22));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(64, 128, 255));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(110, 160, 255));
    p.setColor(QPalette::PlaceholderText, faint);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    // The two-argument setColor calls above write a role for all colour groups, while this form
    // touches the Disabled group alone. So the loop must stay after them: run earlier, its faint
    // colour would be overwritten and disabled words would look like enabled ones.
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        p.setColor(QPalette::Disabled, role, faint);
    return p;
}

void useDarkDialogs()
{
    QApplication::setPalette(darkDialogPalette());
}
