#pragma once

#include <QAbstractButton>
#include <QString>

// The clickable pieces of the setup steps. Each is a plain button drawn by hand; the whole
// shape takes clicks.

// The white primary pill ("Next", "Done", "Add 3").
class WhitePill final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit WhitePill(const QString &title, QWidget *parent = nullptr);
    void setTitle(const QString &title);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A card of choices: a symbol in a circle, a title and a detail (role cards), or a preview with
// a title and detail (placement cards), or a check with a title and schedule (starter rows).
class SetupCard final : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Kind { role, placement, starter, question, feature };

    SetupCard(Kind kind, const QString &symbol, const QString &title, const QString &detail, QWidget *parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on);
    void setAvailable(bool available);
    // Placement cards: which mark the preview draws (0 notch, 1 island, 2 left, 3 right).
    void setPreview(int mark) { m_preview = mark; }

    QSize sizeHint() const override;

    // The lowest a feature card goes when the step is short of room (its height is 31).
    static constexpr int minimumFeatureHeight = 24;
    // And a starter row (38 high): its two lines still fit.
    static constexpr int minimumStarterHeight = 32;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind;
    QString m_symbol;
    QString m_title;
    QString m_detail;
    bool m_on = false;
    bool m_available = true;
    int m_preview = -1;
};

// "Yes" or "No" of a question row: black on white while selected.
class AnswerPill final : public QAbstractButton
{
    Q_OBJECT

public:
    AnswerPill(const QString &title, QWidget *parent = nullptr);
    bool selected = false;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
