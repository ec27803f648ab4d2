#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class BreakTimer;
class PillStyledButton;
class QLabel;
class QVBoxLayout;
class RestingOrb;

// A small capsule choice: white with black text when selected, an outline otherwise.
class Chip final : public QAbstractButton
{
    Q_OBJECT

public:
    Chip(const QString &title, bool selected, std::function<void()> action, QWidget *parent = nullptr);

    QString title() const { return text(); }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    bool m_selected;
    double m_selection; // 0...1, eased on a change
    std::function<void()> m_action;
};

// The "Mind Break" card: whether a break runs or when the next comes, the start or end button
// and, in full form, the break length and interval as chips. Compact on Home; full in the
// breaks tab, where its sizes follow the surface it sits on.
//
// Children by objectName: "breakButton", "breakStatus", chips "lengthChip<m>" and
// "everyChip<m>" (full form only).
class BreakView final : public QWidget
{
    Q_OBJECT

public:
    BreakView(BreakTimer &breaks, bool compact, QWidget *parent = nullptr);

    bool isCompact() const { return m_compact; }
    // The status line now shown.
    QString status() const;
    QList<Chip *> chips() const { return m_lengthChips + m_everyChips; }

    static const QList<qint64> &lengthChoices();
    static const QList<qint64> &everyChoices();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildCompact();
    void buildFull();
    void applySurface();
    void refresh();
    void startOrEnd();

    BreakTimer &m_breaks;
    bool m_compact;
    PillStyledButton *m_button = nullptr;
    QLabel *m_status = nullptr;
    RestingOrb *m_orb = nullptr;
    QWidget *m_first = nullptr;
    QWidget *m_second = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QVBoxLayout *m_settingsColumn = nullptr;
    QList<Chip *> m_lengthChips;
    QList<Chip *> m_everyChips;
    int m_appliedSurface = -1;
};
