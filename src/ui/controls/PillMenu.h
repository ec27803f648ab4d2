#pragma once

#include "notch/MenuEntry.h"
#include "ui/controls/ShapedButton.h"

#include <functional>
#include <utility>

// A capsule menu picker: the face is a PillLabel showing the current choice; a click opens a
// menu of the choices with a check mark at the selected one. Picking calls `choose`; the
// picker never changes its selection itself (the caller does, through setSelection).
class PillMenuBase : public ShapedButton
{
    Q_OBJECT

public:
    QString label() const { return m_label; }
    QStringList titles() const { return m_titles; }
    int selectedIndex() const { return m_selected; }

    // The entries the menu shows, in the choices' order.
    QList<MenuEntry> menuEntries();

    QSize sizeHint() const override;

protected:
    explicit PillMenuBase(QWidget *parent);

    void setShown(const QStringList &titles, int selected, const QString &label);
    virtual void chosen(int index) = 0;

    void paintEvent(QPaintEvent *event) override;

private:
    void openMenu();

    QStringList m_titles;
    int m_selected = -1;
    QString m_label;
};

template <typename T>
class PillMenu final : public PillMenuBase
{
public:
    struct Choice
    {
        T value;
        QString title;
    };

    PillMenu(T selection, QList<Choice> choices, std::function<QString(const T &)> shortTitle,
             std::function<void(const T &)> choose, QWidget *parent = nullptr)
        : PillMenuBase(parent)
        , m_selection(std::move(selection))
        , m_choices(std::move(choices))
        , m_shortTitle(std::move(shortTitle))
        , m_choose(std::move(choose))
    {
        refresh();
    }

    const T &selection() const { return m_selection; }
    void setSelection(const T &selection)
    {
        m_selection = selection;
        refresh();
    }
    void setChoices(QList<Choice> choices)
    {
        m_choices = std::move(choices);
        refresh();
    }

protected:
    void chosen(int index) override
    {
        if (index >= 0 && index < m_choices.size() && m_choose)
            m_choose(m_choices[index].value);
    }

private:
    void refresh()
    {
        QStringList titles;
        int selected = -1;
        for (int i = 0; i < m_choices.size(); ++i) {
            titles.append(m_choices[i].title);
            if (selected < 0 && m_choices[i].value == m_selection)
                selected = i;
        }
        const QString label = m_shortTitle ? m_shortTitle(m_selection)
                              : selected >= 0 ? m_choices[selected].title
                                              : QString();
        setShown(titles, selected, label);
    }

    T m_selection;
    QList<Choice> m_choices;
    std::function<QString(const T &)> m_shortTitle;
    std::function<void(const T &)> m_choose;
};
