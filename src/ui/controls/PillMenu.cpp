/*
 * Runs the button side of a menu picker without knowing the type of its values: a subclass hands
 * over titles, the selected index and the face label through setShown. A click builds a menu from
 * fresh entries, and a picked entry comes back to the subclass as an index through chosen().
 */
#include "ui/controls/PillMenu.h"

#include "look/ContinuousShapes.h"
#include "ui/controls/PillLabel.h"
#include "ui/controls/ViewAnchor.h"

#include <QMenu>
#include <QPainter>
#include <QPointer>

#include <memory>

PillMenuBase::PillMenuBase(QWidget *parent)
    : ShapedButton(ShapedButton::Shape::capsule, parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &PillMenuBase::openMenu);
}

void PillMenuBase::setShown(const QStringList &titles, int selected, const QString &label)
{
    m_titles = titles;
    m_selected = selected;
    // Only the label sets the width, so new titles or a new selection alone cause no new layout;
    // the next menu picks them up.
    if (label != m_label) {
        m_label = label;
        setAccessibleName(label);
        updateGeometry();
    }
    update();
}

QList<MenuEntry> PillMenuBase::menuEntries()
{
    QList<MenuEntry> entries;
    // An entry's action can outlive the button, so it holds a QPointer and does nothing once the
    // button is gone.
    QPointer<PillMenuBase> self(this);
    for (int i = 0; i < m_titles.size(); ++i) {
        entries.append(MenuEntry::action(
            m_titles[i],
            [self, i] {
                if (self)
                    self->chosen(i);
            },
            i == m_selected));
    }
    return entries;
}

QSize PillMenuBase::sizeHint() const
{
    return PillLabel::sizeFor(m_label);
}

void PillMenuBase::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    PillLabel::paint(p, QRectF(rect()), m_label);
}

void PillMenuBase::openMenu()
{
    // A button menu opens just below its button.
    std::unique_ptr<QMenu> menu(buildMenu(menuEntries()));
    menu->exec(mapToGlobal(QPoint(0, height())));
}
