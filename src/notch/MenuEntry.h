/*
 * Builds menu entries as plain values that nest: the factory functions fill the fields their kind
 * uses and leave the others at their defaults, so code that reads an entry should look at `kind`
 * first.
 */
#pragma once

#include <QList>
#include <QString>

#include <functional>

// One entry of a pop-up menu: an action, a submenu, a greyed-out header or a separator.
struct MenuEntry final
{
    enum class Kind { action, submenu, header, separator };

    // This default is what lets separator() return an empty entry.
    Kind kind = Kind::separator;
    QString title;
    bool checked = false;
    bool enabled = true;
    std::function<void()> handler;
    QList<MenuEntry> entries; // of a submenu

    static MenuEntry action(const QString &title, std::function<void()> handler,
                            bool checked = false, bool enabled = true)
    {
        MenuEntry e;
        e.kind = Kind::action;
        e.title = title;
        e.checked = checked;
        e.enabled = enabled;
        e.handler = std::move(handler);
        return e;
    }
    static MenuEntry submenu(const QString &title, QList<MenuEntry> entries)
    {
        MenuEntry e;
        e.kind = Kind::submenu;
        e.title = title;
        e.entries = std::move(entries);
        return e;
    }
    static MenuEntry header(const QString &title)
    {
        MenuEntry e;
        // `enabled` stays true here, so the kind alone marks a header.
        e.kind = Kind::header;
        e.title = title;
        return e;
    }
    static MenuEntry separator() { return {}; }
};
