#pragma once

#include "notch/MenuEntry.h"
#include "store/QuickAction.h"

#include <QIcon>
#include <QWidget>

class AppModel;
class AddActionTile;
class ElidedLabel;
class QGridLayout;
class QHBoxLayout;
class QScrollArea;
class QuickActions;
class QuickActionTile;

// The quick actions as tiles that run with one click, then an Add tile. The tab shows a strip
// of large cards under a header line; the Home block a grid of small tiles. Dropping a
// .desktop file of the applications folders adds that app.
class ShortcutsView final : public QWidget
{
    Q_OBJECT

public:
    ShortcutsView(AppModel &model, bool compact, QWidget *parent = nullptr);

    QList<QuickActionTile *> tiles() const { return m_tiles; }
    AddActionTile *addTile() const { return m_add; }
    ElidedLabel *header() const { return m_header; }
    QList<MenuEntry> addEntries();
    // The card width of the strip for a region `width` wide.
    static int cardWidth(int width);
    // How many small tiles fit across.
    static int gridColumns(int width);
    // Adds the app of each dropped .desktop file that is installed; other files are ignored.
    void dropFiles(const QList<QUrl> &urls);
    QIcon iconFor(const QuickAction &action) const;

    // The dialogs, replaceable so a test can answer them: given a title, a message, a label
    // of the accept button, a field's text and placeholder, they return the text or nothing.
    using TextPrompt = std::function<std::optional<QString>(const QString &title, const QString &message,
                                                            const QString &accept, const QString &text,
                                                            const QString &placeholder)>;
    using FilePrompt = std::function<std::optional<QString>()>;
    void setPrompts(TextPrompt text, FilePrompt file);

    void addLink();
    void chooseApp();
    void rename(const QuickAction &action);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void rebuild();
    void layoutTiles();
    void runAction(const QuickAction &action);

    AppModel &m_model;
    QuickActions &m_actions;
    bool m_compact;
    ElidedLabel *m_header = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QGridLayout *m_grid = nullptr;
    QHBoxLayout *m_strip = nullptr;
    QList<QuickActionTile *> m_tiles;
    AddActionTile *m_add = nullptr;
    TextPrompt m_textPrompt;
    FilePrompt m_filePrompt;
    int m_columns = 0;
};
