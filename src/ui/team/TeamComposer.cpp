/*
 * Lets the user write to the current team room: a draft field with attachments, member and file
 * mentions, and a send button that gives way to voice controls. The draft lives in AgentChat,
 * while attachments, the highlighted mention and the closed mention list live here. Nearly every
 * change ends in refresh(), which derives all visible state again and reports a new height. Key
 * presses pass through handleKey(), where shared rules choose the action. The project chip and
 * usage line sit outside the layouts, so place() positions them.
 */
#include "ui/team/TeamComposer.h"

#include "assistant/AgentChat.h"
#include "assistant/UsageTexts.h"
#include "look/ContinuousShapes.h"
#include "look/Theme.h"
#include "team/ComposerRules.h"
#include "team/TeamRoom.h"
#include "team/TeamRouting.h"
#include "ui/controls/DraftField.h"
#include "ui/controls/GlassField.h"
#include "ui/controls/SendButton.h"
#include "ui/controls/UsageLine.h"
#include "ui/controls/CircleSymbolButton.h"
#include "ui/controls/FileChips.h"
#include "ui/controls/FileDialogFolder.h"
#include "ui/team/MentionList.h"
#include "ui/team/MicButton.h"
#include "ui/team/ProjectChip.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The measures that differ between the team window's composer and the notch card's.
struct Sizes
{
    // The width at which the content stops growing and is centred instead.
    int maxWidth;
    int padX;
    int padTop;
    // Bottom padding while a usage line shows; padBottom applies otherwise.
    int padBottomUsage;
    int padBottom;
    int groupHeight;
    int groupLeading;
    int groupTrailing;
    qreal textSize;
    int lines;
    int fieldPad;
    int fieldHeight;
    // The side of the round add and stop buttons, equal to groupHeight in both sets so that they
    // line up with a one-line field.
    int round;
    int send;
    qreal arrow;
    // Space under the send button. With a 30-point button in a 40-point field, 5 below leaves 5
    // above; the compact set works out as 24 + 3 + 3 = 30.
    int sendPad;
};

// The values are matched to the fields by position, so a field added or moved in Sizes needs the
// same change in both lines.
constexpr Sizes kNormal{760, 16, 8, 30, 14, 40, 16, 5, 13.5, 6, 10, 40, 40, 30, 13, 5};
// QWIDGETSIZE_MAX is Qt's own upper limit, so the compact composer has no width cap.
constexpr Sizes kCompact{QWIDGETSIZE_MAX, 0, 2, 0, 0, 30, 12, 3, 12, 2, 6, 30, 30, 24, 11, 3};
// The project chip and the usage line hang this far below the input row's bottom.
constexpr int kHangBelow = 27;

const Sizes &sizesFor(bool compact)
{
    return compact ? kCompact : kNormal;
}

QList<QUrl> fileUrls(const QMimeData *data)
{
    QList<QUrl> urls;
    // Null data or data without URLs gives an empty list, which callers take as nothing to drop.
    if (data && data->hasUrls())
        urls = data->urls();
    return urls;
}

} // namespace

TeamPastedImage &TeamPastedImage::center()
{
    // Created at the first call and shared by the whole process, so a sender and the composers
    // meet without knowing each other.
    static TeamPastedImage instance;
    return instance;
}

// The field and its send or voice button on the glass of a chat field, with the orange ring
// while the room works and the field has the focus.
class TeamComposer::FieldGroup final : public QWidget
{
public:
    FieldGroup(const Sizes &sizes, QWidget *parent)
        : QWidget(parent)
        , m_radius(sizes.groupHeight / 2.0)
    {
        setObjectName(QStringLiteral("fieldGroup"));
        setMinimumHeight(sizes.groupHeight);
    }

    // Plain flags that refresh() sets; changing them does not repaint, so update() has to follow.
    bool focused = false;
    bool ring = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        const QPainterPath shape = continuousRoundedRect(box, m_radius);
        // The transcript scrolls under the composer; with no blur to hide it, a dark base
        // keeps its text from reading through the glass.
        p.fillPath(shape, QColor(16, 18, 24, 230));
        GlassField::paintBehind(p, shape);
        GlassField::paintOver(p, shape, focused);
        if (!ring)
            return;
        QLinearGradient edge(box.topLeft(), box.bottomRight());
        QColor orange = Theme::orange();
        orange.setAlphaF(0.45f);
        edge.setColorAt(0, orange);
        edge.setColorAt(0.5, QColor(255, 255, 255, int(0.22 * 255)));
        edge.setColorAt(1, Qt::transparent);
        p.save();
        // The 1.5 pen is centred on the outline, and the clip cuts its outer half, leaving 0.75
        // inside the shape.
        p.setClipPath(shape);
        p.strokePath(shape, QPen(QBrush(edge), 1.5));
        p.restore();
    }

private:
    qreal m_radius;
};

TeamComposer::TeamComposer(AgentChat &chat, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_chat(chat)
    , m_compact(compact)
{
    const Sizes &s = sizesFor(compact);
    setObjectName(QStringLiteral("teamComposer"));

    m_content = new QWidget(this);
    m_content->setMaximumWidth(s.maxWidth);
    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_stack = new QVBoxLayout(m_content);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(6);

    FileChipsLook look;
    look.height = 34;
    look.icon = 22;
    look.textSize = 11.5;
    look.maxTextWidth = 160;
    look.gap = 6;
    look.spacing = 8;
    look.leadingInset = 44;
    look.radius = 10;
    look.rim = true;
    look.brightName = true;
    look.removeSymbol = QStringLiteral("xmark.circle.fill");
    look.removeSide = 14;
    look.removeHelp.clear();
    m_chips = new FileChips(look, m_content);
    // The chips name files by path, while attachments are kept as URLs, so the path is turned back
    // into the form removeAttachment() compares.
    m_chips->onRemove = [this](const QString &file) { removeAttachment(QUrl::fromLocalFile(file)); };
    m_chips->hide();
    m_stack->addWidget(m_chips);

    m_mentions = new MentionList(m_content);
    m_mentions->pick = [this](const MentionCandidate &item) { pickMention(item); };
    m_mentions->hide();
    m_stack->addWidget(m_mentions);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_add = new CircleSymbolButton(QStringLiteral("plus"), 15, s.round, m_content);
    m_add->setObjectName(QStringLiteral("addFiles"));
    m_add->setToolTip(QStringLiteral("Add photos, PDFs or other files"));
    connect(m_add, &QAbstractButton::clicked, this, &TeamComposer::addFiles);
    // Bottom alignment here and for the other buttons keeps them beside the last line as the field
    // grows upwards.
    row->addWidget(m_add, 0, Qt::AlignBottom);

    m_group = new FieldGroup(s, m_content);
    m_groupRow = new QHBoxLayout(m_group);
    m_groupRow->setContentsMargins(s.groupLeading, 0, s.groupTrailing, 0);
    m_groupRow->setSpacing(6);
    m_field = new DraftField(chat, m_group, DraftFieldLook{s.textSize, s.lines, s.fieldPad, true});
    m_field->setObjectName(QStringLiteral("teamDraft"));
    m_field->setAcceptDrops(true);
    m_field->keyHandler = [this](QKeyEvent *event) { return handleKey(event); };
    m_field->setPlaceholderSource([this] { return prompt(); });
    m_groupRow->addWidget(m_field, 1, Qt::AlignBottom);
    m_send = new SendButton(m_group, s.send, s.arrow);
    m_send->setToolTip(QStringLiteral("Send"));
    m_send->setContentsMargins(0, 0, 0, 0);
    // The button gets a slot of its own so that the padding under it disappears too when refresh()
    // hides the slot.
    auto *sendBox = new QWidget(m_group);
    sendBox->setObjectName(QStringLiteral("sendSlot"));
    auto *sendLayout = new QHBoxLayout(sendBox);
    sendLayout->setContentsMargins(0, 0, 0, s.sendPad);
    sendLayout->setSpacing(0);
    sendLayout->addWidget(m_send);
    m_groupRow->addWidget(sendBox, 0, Qt::AlignBottom);
    connect(m_send, &QAbstractButton::clicked, this, &TeamComposer::send);
    m_voiceSlot = new QWidget(m_group);
    m_voiceSlot->setObjectName(QStringLiteral("voiceSlot"));
    auto *voiceLayout = new QHBoxLayout(m_voiceSlot);
    voiceLayout->setContentsMargins(0, 0, 0, s.sendPad);
    voiceLayout->setSpacing(0);
    m_groupRow->addWidget(m_voiceSlot, 0, Qt::AlignBottom);
    row->addWidget(m_group, 1, Qt::AlignBottom);

    m_stop = new CircleSymbolButton(QStringLiteral("stop.fill"), 11, s.round, m_content);
    m_stop->setObjectName(QStringLiteral("stopEveryone"));
    m_stop->setToolTip(QStringLiteral("Stop everyone"));
    connect(m_stop, &QAbstractButton::clicked, this, [this] { m_chat.stop(); });
    row->addWidget(m_stop, 0, Qt::AlignBottom);
    m_stack->addLayout(row);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(s.padX, s.padTop, s.padX, s.padBottom);
    // Centred, as wide as it may be.
    outer->addStretch(1);
    // The large stretch gives the content nearly all the width until its maximum; the side
    // stretches then share the rest. In a composer 1000 wide, 968 remain inside the padding, and
    // about 104 lie on each side of the 760.
    outer->addWidget(m_content, 1000);
    outer->addStretch(1);

    // The voice message button while there is nothing to send.
    setVoiceControls(new MicButton(chat, false, s.send));
    if (!compact) {
        // The team window shows the team chat's folder, whatever the panel's chat shows.
        m_project = new ProjectChip(chat, ChatProvider::team, this);
        connect(&TeamPastedImage::center(), &TeamPastedImage::posted, this, &TeamComposer::takePastedImage);
    }

    // A scrolling field receives drops on its viewport, not on itself, so both are watched, along
    // with the glass around them.
    for (QObject *target : {static_cast<QObject *>(m_field), static_cast<QObject *>(m_field->viewport()),
                            static_cast<QObject *>(m_group)})
        target->installEventFilter(this);
    m_group->setAcceptDrops(true);

    connect(m_field, &DraftField::focusChanged, this, [this](bool) { refresh(); });
    connect(m_field, &DraftField::heightWanted, this, &TeamComposer::refresh);
    connect(&chat, &AgentChat::draftChanged, this, &TeamComposer::draftChanged);
    // These signals change what can be sent or what the placeholder says, but not the draft, so a
    // plain refresh is enough.
    for (auto signal : {&AgentChat::roomsBusyChanged, &AgentChat::compactingChanged, &AgentChat::readinessChanged,
                        &AgentChat::providerChanged})
        connect(&chat, signal, this, &TeamComposer::refresh);
    connect(&chat, &AgentChat::teamChatsChanged, this, [this] {
        // Another chat is another composer: its files, highlight and closed list start afresh.
        if (m_chat.state().teamChatID() != m_chatID) {
            m_chatID = m_chat.state().teamChatID();
            m_attachments.clear();
            m_highlighted = 0;
            m_closedAt.reset();
        }
        refresh();
    });
    // The starting values to compare with. Without them the first teamChatsChanged could pass for
    // a switch of chats and clear the attachments.
    m_chatID = chat.state().teamChatID();
    m_lastDraft = chat.draft();
    refresh();
}

TeamComposer::~TeamComposer()
{
    // The field loses its focus while the widgets go; nothing of this composer may answer then.
    disconnect(m_field, nullptr, this, nullptr);
}

bool TeamComposer::roomBusy() const
{
    return m_chat.currentRoom().isBusy();
}

bool TeamComposer::canSend() const
{
    const QString draft = m_chat.draft();
    // The shared rule gets the draft, the number of attachments and whether routing could deliver
    // the draft to everyone; send() checks delivery again for itself.
    return composerCanSend(draft, m_attachments.size(), m_chat.currentRoom().routing().canDeliver(draft, TeamRoom::Everyone{}));
}

void TeamComposer::send()
{
    const QString text = m_chat.draft().trimmed();
    // Attachments alone are enough to send; blank text without them is not.
    if (text.isEmpty() && m_attachments.isEmpty())
        return;
    TeamRoom &room = m_chat.currentRoom();
    // Leaving before anything is cleared keeps the draft and the files when the message cannot be
    // delivered.
    if (!room.routing().canDeliver(text, TeamRoom::Everyone{}))
        return;
    // Taken off the view before the room is told, so a second Return finds nothing to send.
    const QList<QUrl> attached = std::exchange(m_attachments, {});
    m_chat.setDraft(QString());
    // Read before the message goes out, so it tells whether the room was busy already and not
    // because of this message.
    const bool queued = room.isBusy();
    QStringList paths;
    for (const QUrl &url : attached)
        paths.append(url.toLocalFile());
    room.send(text, queued, TeamRoom::Everyone{}, std::nullopt, paths);
    refresh();
}

void TeamComposer::addFiles()
{
    // An empty optional means the dialog was cancelled, in which case neither the attachments nor
    // the focus change.
    std::optional<QList<QUrl>> chosen;
    // A chooser that has been set replaces the dialog, and its answer takes the same path
    // afterwards.
    if (chooseFiles) {
        chosen = chooseFiles();
    } else {
        QFileDialog dialog(window());
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Add"));
        dialog.setDirectory(fileDialogFolder());
        if (dialog.exec() == QDialog::Accepted) {
            chosen = dialog.selectedUrls();
            rememberFileDialogChoice(dialog.selectedFiles());
        }
    }
    if (!chosen)
        return;
    addChosenFiles(*chosen);
}

void TeamComposer::addChosenFiles(const QList<QUrl> &urls)
{
    addAttachments(m_attachments, urls);
    refresh();
    // The dialog took the focus; giving it back lets typing go on. dropFiles() leaves the focus
    // where it is.
    m_field->setFocus(Qt::OtherFocusReason);
}

bool TeamComposer::dropFiles(const QList<QUrl> &urls)
{
    addAttachments(m_attachments, urls);
    refresh();
    return true;
}

void TeamComposer::takePastedImage(const QVariant &object)
{
    // The image arrives as a QVariant. Anything that is not a URL of a local file is ignored,
    // since files are later sent as paths.
    if (m_compact || !object.canConvert<QUrl>())
        return;
    const QUrl url = object.toUrl();
    if (!url.isLocalFile())
        return;
    addAttachments(m_attachments, {url});
    refresh();
}

void TeamComposer::removeAttachment(const QUrl &url)
{
    m_attachments.removeAll(url);
    refresh();
}

std::optional<QString> TeamComposer::mentionQuery() const
{
    // The leading :: picks the free function; without it the name would mean this method.
    // m_closedAt is passed along so that a list closed with Escape can stay closed.
    return ::mentionQuery(m_chat.draft(), m_closedAt);
}

QList<MentionCandidate> TeamComposer::mentionItems() const
{
    const auto query = mentionQuery();
    if (!query)
        return {};
    // A chat without a folder passes an empty name.
    const QString folder = m_chat.state().teamChat().folder.value_or(QString());
    return mentionCandidates(*query, m_chat.currentRoom().state().members(), folder);
}

bool TeamComposer::mentionListOpen() const
{
    return mentionQuery() && !mentionItems().isEmpty();
}

void TeamComposer::pickMention(const MentionCandidate &item)
{
    const QString draft = m_chat.draft();
    // Without an @ in the draft there is no mention to complete.
    if (!draft.contains(QLatin1Char('@')))
        return;
    m_chat.setDraft(::pickMention(draft, item));
    m_highlighted = 0;
    m_field->setFocus(Qt::OtherFocusReason);
    refresh();
}

void TeamComposer::setVoiceControls(QWidget *controls)
{
    // The composer owns the controls and deletes the previous ones, so the caller must pass a
    // different widget, or null to leave the slot empty.
    delete m_voice;
    m_voice = controls;
    if (controls) {
        controls->setParent(m_voiceSlot);
        m_voiceSlot->layout()->addWidget(controls);
    }
    refresh();
}

bool TeamComposer::ringShown() const
{
    return m_field->hasFocus() && roomBusy();
}

QString TeamComposer::prompt() const
{
    // Compacting is tested first, so its message wins over the busy one when both hold.
    if (m_chat.compacting())
        return QStringLiteral("Summing up the long conversation first…");
    if (roomBusy())
        return QStringLiteral("Jump in…");
    return QStringLiteral("Message");
}

int TeamComposer::bottomPadding() const
{
    const Sizes &s = sizesFor(m_compact);
    // The hanging row ends 27 below the input row, so the 30 used with a usage line leaves 3 to
    // spare. The compact composer has no usage line and keeps padBottom.
    return !m_compact && !m_usageProviders.isEmpty() ? s.padBottomUsage : s.padBottom;
}

// Translates a key press for the shared rules and carries out their answer. True means the key is
// used up; false leaves it to the field.
bool TeamComposer::handleKey(QKeyEvent *event)
{
    ComposerKey key;
    switch (event->key()) {
    case Qt::Key_Up: key = ComposerKey::up; break;
    case Qt::Key_Down: key = ComposerKey::down; break;
    case Qt::Key_Tab: key = ComposerKey::tab; break;
    case Qt::Key_Escape: key = ComposerKey::escape; break;
    case Qt::Key_Return:
    // Only the Shift bit is tested, because Enter on the keypad carries a modifier of its own and
    // should still send.
    case Qt::Key_Enter: key = event->modifiers() & Qt::ShiftModifier ? ComposerKey::shiftEnter : ComposerKey::enter; break;
    default: return false;
    }
    // Tab with a modifier, such as Ctrl+Tab, is not for the mention list.
    if (key == ComposerKey::tab && event->modifiers() != Qt::NoModifier)
        return false;
    const QList<MentionCandidate> items = mentionQuery() ? mentionItems() : QList<MentionCandidate>();
    // The rules see whether a list is open, which item is highlighted, how many there are and
    // whether sending is possible; they change nothing themselves, so the state is updated below.
    const ComposerKeyOutcome out = composerKey(key, !items.isEmpty(), m_highlighted, int(items.size()), canSend());
    switch (out.action) {
    case ComposerKeyOutcome::passOn: return false;
    case ComposerKeyOutcome::highlight:
        m_highlighted = out.highlighted;
        refresh();
        return true;
    case ComposerKeyOutcome::pick:
        pickMention(items.at(out.highlighted));
        return true;
    case ComposerKeyOutcome::closeList:
        // Remembers the draft at which the list was closed, for mentionQuery() to take into
        // account.
        m_closedAt = m_chat.draft();
        refresh();
        return true;
    case ComposerKeyOutcome::send: send(); return true;
    case ComposerKeyOutcome::lineBreak: m_chat.setDraft(m_chat.draft() + QLatin1Char('\n')); return true;
    // The key has no effect here, but returning true keeps the field from acting on it.
    case ComposerKeyOutcome::nothing: return true;
    }
    return false;
}

void TeamComposer::draftChanged()
{
    // The signal may come without a new text, and then the highlight must stay where the arrow
    // keys put it.
    if (m_chat.draft() == m_lastDraft)
        return;
    m_lastDraft = m_chat.draft();
    m_highlighted = 0;
    refresh();
}

// Brings every part in line with the chat, the room and the attachments. It reads the present
// state and not what changed, so it can be called after any change and repeated at will.
void TeamComposer::refresh()
{
    const Sizes &s = sizesFor(m_compact);
    const bool busy = roomBusy();
    const bool hasText = !m_chat.draft().trimmed().isEmpty();
    const bool can = canSend();
    // Shown and enabled are separate: text that cannot be delivered shows the send button
    // disabled, while an empty draft without files shows the voice controls instead.
    const bool sendShown = hasText || !m_attachments.isEmpty();
    m_send->canSend = can;
    m_send->setEnabled(can);
    m_send->parentWidget()->setVisible(sendShown);
    m_send->update();
    if (m_voice)
        m_voice->setVisible(!sendShown);
    m_stop->setVisible(busy);
    m_field->refreshPlaceholder();
    m_group->focused = m_field->hasFocus();
    m_group->ring = ringShown();
    m_group->update();

    QStringList files;
    for (const QUrl &url : m_attachments)
        files.append(url.toLocalFile());
    m_chips->setFiles(files);
    m_chips->setVisible(!m_attachments.isEmpty());

    const auto query = mentionQuery();
    const QList<MentionCandidate> items = query ? mentionItems() : QList<MentionCandidate>();
    // A shorter list can leave the highlight past its end, so it is capped for display: with 4
    // highlighted and three items left, item 2 is shown.
    if (items.isEmpty())
        m_mentions->hide();
    else
        m_mentions->show(items, *query, std::min(m_highlighted, int(items.size()) - 1));

    // The field follows its text but does not get lower than one line, 40 or 30 when compact.
    m_field->setFixedHeight(std::max(s.fieldHeight, m_field->wantedHeight()));
    // Has to run before the margins are set, since bottomPadding() depends on the providers it
    // stores.
    refreshUsage();
    if (auto *outer = qobject_cast<QHBoxLayout *>(layout())) {
        const QMargins m = outer->contentsMargins();
        // Setting margins makes the layout work again, so it is done just when the bottom value
        // differs.
        if (m.bottom() != bottomPadding())
            outer->setContentsMargins(m.left(), m.top(), m.right(), bottomPadding());
    }
    updateGeometry();
    place();
    const int wanted = sizeHint().height();
    // The signal goes out just for a real change of height, which spares listeners a new layout at
    // each keystroke.
    if (wanted != m_wantedHeight) {
        m_wantedHeight = wanted;
        Q_EMIT heightChanged();
    }
}

void TeamComposer::refreshUsage()
{
    if (m_compact)
        return;
    const QList<ChatProvider> providers = UsageTexts::usageProviders(m_chat.currentRoom().state().members());
    // Nothing to do when the providers are the same and the line exists exactly when there are
    // any. Otherwise it is rebuilt, as the providers are given at construction.
    if (providers == m_usageProviders && (m_usage != nullptr) == !providers.isEmpty())
        return;
    m_usageProviders = providers;
    delete m_usage;
    m_usage = nullptr;
    if (!providers.isEmpty()) {
        m_usage = new UsageLine(m_chat, providers, true, std::nullopt, this);
        m_usage->setObjectName(QStringLiteral("usageLine"));
        // A child made while its parent is already visible stays hidden until shown.
        m_usage->show();
    }
}

void TeamComposer::place()
{
    if (m_compact)
        return;
    // Below the input row, in the bottom padding: the project on the left, usage on the right.
    const QRect row = m_group->geometry().translated(m_content->pos());
    // QRect's bottom() is one less than the true edge, hence the + 1 here and for the right edge
    // below.
    const int rowBottom = row.bottom() + 1;
    const int contentLeft = m_content->x();
    const int contentRight = m_content->geometry().right() + 1;
    if (m_project) {
        const QSize chip = m_project->sizeHint();
        // The add button and the row spacing take 40 + 8, so 50 puts the chip 2 points inside the
        // field's left edge. A chip 18 high starts 9 below the row.
        m_project->setGeometry(contentLeft + 50, rowBottom + kHangBelow - chip.height(), chip.width(), chip.height());
        m_project->raise();
    }
    if (m_usage) {
        const QSize line = m_usage->sizeHint();
        const int trailing = roomBusy() ? 50 : 2;
        m_usage->setGeometry(contentRight - trailing - line.width(), rowBottom + kHangBelow - line.height(), line.width(),
                             line.height());
        m_usage->raise();
    }
}

bool TeamComposer::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // The chip hangs outside the layout: a new label (another folder) is placed here.
    if (event->type() == QEvent::LayoutRequest)
        place();
    return handled;
}

bool TeamComposer::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // A drag enter event derives from the drag move event, so one cast serves both cases.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // Drags without URLs, such as plain text, go on to the widget's own handling.
        if (!drag->mimeData()->hasUrls())
            break;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QList<QUrl> urls = fileUrls(drop->mimeData());
        if (urls.isEmpty())
            break;
        dropFiles(urls);
        drop->acceptProposedAction();
        // Returning true stops the event, so the field does not handle the dropped files a second
        // time.
        return true;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void TeamComposer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layouts move their own widgets; the chip and usage line need this call to follow the new
    // size.
    place();
}

void TeamComposer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    place();
    // Each time the composer appears the field takes the focus, so typing can start without a
    // click.
    m_field->setFocus(Qt::OtherFocusReason);
}
