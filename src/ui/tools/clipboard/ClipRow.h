#pragma once

#include "look/CopiedFlash.h"
#include "store/ClipItem.h"

#include <QWidget>

class ClipboardHistory;
class ElidedLabel;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QHBoxLayout;
class SymbolButton;
class ClampedText;

// One clip of the clipboard page: a click copies it back; while hovered it offers the text
// tools and naming (full form only), pin and forget.
//
// Children by objectName: "clipName", "clipPreview", "clipNameField", "clipSave", "clipCopied",
// "clipTools", "clipTag", "clipPin", "clipForget", "clipPinned", "clipAge".
class ClipRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qint64 copiedMs = 1200;

    ClipRow(const ClipItem &item, ClipboardHistory &history, bool compact, QWidget *parent = nullptr);
    ~ClipRow() override;

    const ClipItem &item() const { return m_item; }
    void setItem(const ClipItem &item);

    bool isHovering() const { return m_hovering; }
    bool isCopied() const { return m_flash.isOn(); }
    bool isNaming() const { return m_naming; }

    void openNameField();
    void saveName();
    void closeNameField();
    // Runs the text tool of that title on the clip's text; the result becomes a new clip.
    void runTool(const QString &title);
    // The menu of the text tools, as it pops up: the counts as a header, then the tools.
    void showToolsMenu();

    // The preview line: trimmed, each line feed shown as " ⏎ ".
    static QString preview(const QString &text);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void flash();
    void refresh();

    ClipItem m_item;
    ClipboardHistory &m_history;
    bool m_compact;
    bool m_hovering = false;
    bool m_naming = false;
    bool m_pressed = false;
    CopiedFlash m_flash{copiedMs, [this] { refresh(); }};

    QLabel *m_icon;
    ElidedLabel *m_name;
    ClampedText *m_preview;
    QLineEdit *m_nameField;
    QLabel *m_copiedLabel;
    QAbstractButton *m_saveButton;
    SymbolButton *m_tools = nullptr;
    SymbolButton *m_tag = nullptr;
    SymbolButton *m_pin;
    SymbolButton *m_forget;
    SymbolButton *m_pinned;
    QLabel *m_age;
};

// Text on up to a given number of lines, the last cut with an ellipsis.
class ClampedText final : public QWidget
{
    Q_OBJECT

public:
    explicit ClampedText(QWidget *parent = nullptr);
    void set(const QString &text, const QFont &font, const QColor &color, int maxLines);
    QString text() const { return m_text; }
    int maxLines() const { return m_maxLines; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_color;
    int m_maxLines = 1;
};
