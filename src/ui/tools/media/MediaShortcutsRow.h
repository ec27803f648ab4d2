#pragma once

#include <QWidget>

class MediaShortcuts;
class QHBoxLayout;

// The three quick-launch cards of the Media page: an empty card offers the choices, a filled
// one opens its target and carries a pencil menu. Children: "shortcutCard"s, "shortcutPencil"s.
class MediaShortcutsRow final : public QWidget
{
    Q_OBJECT

public:
    MediaShortcutsRow(MediaShortcuts &shortcuts, bool compact, QWidget *parent = nullptr);

private:
    void rebuild();

    MediaShortcuts &m_shortcuts;
    bool m_compact;
    QHBoxLayout *m_layout;
};
