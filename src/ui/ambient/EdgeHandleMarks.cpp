/*
 * Stacks the closed handle's marks in a column that refresh() builds anew from the model each
 * time. Icon, glyphs and text belong to the stack and go with it, while the pet is carried over
 * from one stack to the next. Callers must refresh after a change in the model, as nothing here
 * listens for one.
 */
#include "ui/ambient/EdgeHandleMarks.h"

#include "app/AppModel.h"
#include "ui/ambient/AgentGlyphs.h"
#include "ui/ambient/ClosedMarkIcon.h"
#include "ui/ambient/ClosedMarkText.h"
#include "ui/ambient/NotchPet.h"
#include "ambient/PetHome.h"

#include <QVBoxLayout>

namespace {

constexpr int kSpacing = 7;
constexpr int kGlyphColumn = 17;
constexpr double kTextMinimumScale = 0.7;

} // namespace

EdgeHandleMarks::EdgeHandleMarks(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("edgeHandleMarks"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    refresh();
}

// Counts the pet as well as the marks; 0 means an empty column.
int EdgeHandleMarks::items() const
{
    return m_stack ? m_stack->layout()->count() : 0;
}

void EdgeHandleMarks::refresh()
{
    // The pet sits on across refreshes, until its kind changes.
    if (m_pet)
        m_pet->setParent(this);
    // Deleting the stack deletes its children and takes it out of the outer layout. The pet was
    // moved to this widget just before, or it would go too.
    delete m_stack;
    m_stack = new QWidget(this);
    auto *column = new QVBoxLayout(m_stack);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    column->setAlignment(Qt::AlignCenter);
    const ClosedItems items = m_model.closedNotch().closedItems();
    if (items.mark)
        column->addWidget(ClosedMarkIcon::picture(m_model, *items.mark, m_stack), 0, Qt::AlignHCenter);
    if (items.agentsActive) {
        auto *glyphs = new AgentGlyphs(m_model.closedNotch().agentActivity(), 12, true, kSpacing, m_stack);
        glyphs->setFixedWidth(kGlyphColumn);
        column->addWidget(glyphs, 0, Qt::AlignHCenter);
    }
    if (items.mark && items.markText) {
        auto *text = new ClosedMarkText(m_model, *items.mark, m_stack);
        text->setMinimumScale(kTextMinimumScale);
        // Four points of the handle's width stay free, so a handle 36 wide gives the text 32, the
        // same limit used while there is no width. It is read at refresh time.
        text->setMaximumWidth(width() > 0 ? width() - 4 : 32);
        column->addWidget(text, 0, Qt::AlignHCenter);
    }
    const QList<PetKind> animals = m_model.pet().animals();
    const bool pet = m_model.showsPetInNotch();
    // The pet stays while its single kind is still the first animal. front() needs a non-empty
    // list, and is reached only when a pet is to be shown.
    if (m_pet && (!pet || m_pet->kinds() != QList<PetKind>{animals.front()})) {
        delete m_pet;
        m_pet = nullptr;
    }
    if (pet) {
        if (!m_pet) {
            m_pet = new NotchPet({animals.front()}, NotchPetPath{NotchPetPath::Kind::sit}, m_stack);
            m_pet->setFixedSize(30, 26);
        }
        column->addWidget(m_pet, 0, Qt::AlignHCenter);
        // Adding the pet to the column gives it a new parent, which hides a widget in Qt, so it
        // must be shown again.
        m_pet->show();
    }
    layout()->addWidget(m_stack);
    m_stack->show();
}
