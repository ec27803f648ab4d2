/*
 * Builds the tray's side column and carries out its commands. The drag card, the share menu and
 * the tool menu start from the tray's present files, and a menu keeps the list it was built with.
 * Zipping and conversions run on the thread pool with copied inputs, then add their output to the
 * tray and show a toast back on the main thread. Those callbacks hold the store and the model
 * instead of the widget, so they finish even when the column is gone. Folder transfers run
 * directly on the calling thread.
 */
#include "ui/tools/tray/TrayActions.h"

#include "app/AppModel.h"
#include "look/ContinuousShapes.h"
#include "look/Theme.h"
#include "platform/Clock.h"
#include "platform/PhoneShare.h"
#include "platform/ProcessRunner.h"
#include "store/TrayStore.h"
#include "tools/tray/TrayMenu.h"
#include "tools/tray/TrayTools.h"
#include "ui/controls/CardBackground.h"
#include "ui/controls/FileDialogFolder.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/ViewAnchor.h"
#include "ui/tools/tray/FileDragSource.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QtConcurrent>

namespace {

// The two tilted cards of "Drag all" with the count over them.
class CardPile final : public QWidget
{
public:
    explicit CardPile(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(44);
        // Lets mouse presses through to the card underneath, which is the widget the drag source
        // watches.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setCount(int n)
    {
        m_count = n;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c = QRectF(rect()).center();
        // Draws one card around the origin. Translating before rotating turns the card about its
        // own centre; the other way round, the sideways offset would be rotated too.
        auto card = [&](qreal angle, qreal dx, const ThemeGradient &edge) {
            p.save();
            p.translate(c + QPointF(dx, 0));
            p.rotate(angle);
            const QRectF r(-15, -18, 30, 36);
            const QPainterPath path = continuousRoundedRect(r, 7);
            p.fillPath(path, Qt::black);
            p.setPen(QPen(edge.brush(r), 1));
            // The outline is inset by half its 1-pixel pen so that it stays inside the fill, and
            // the radius shrinks with it, from 7 to 6.5.
            p.drawPath(continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6.5));
            p.restore();
        };
        card(-8, -5, Theme::edge());
        card(6, 5, Theme::edgeStrong());
        // Each card restored the painter, so the count is drawn upright and in widget coordinates,
        // over both cards.
        p.setPen(Theme::text());
        p.setFont(monospacedDigitsFont(14, QFont::Bold));
        p.drawText(rect(), Qt::AlignCenter, QString::number(m_count));
    }

private:
    int m_count = 0;
};

// A symbol button on the card look, as wide as offered.
QAbstractButton *actionButton(const QString &symbol, const QString &help, QWidget *parent)
{
    auto *button = new SymbolButton(symbol, 12, QSize(30, 30), parent);
    button->setColor(Theme::text());
    button->setToolTip(help);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(30);
    cardBackground(button);
    return button;
}

// Runs `work` on the thread pool and `done` with its result on the main thread, for as long as
// `owner` (the model, which outlives every page) exists.
template<class T>
void runInBackground(QObject *owner, std::function<T()> work, std::function<void(const T &)> done)
{
    auto *watcher = new QFutureWatcher<T>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, owner, [watcher, done] {
        done(watcher->result());
        watcher->deleteLater();
    });
    // The future is set only after finished is connected, so that even work that ends at once is
    // heard.
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

} // namespace

// Builds the card and the buttons, wires them to the store, and installs the real folder picker
// and alert as defaults that a caller can replace afterwards.
TrayActions::TrayActions(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("trayActions"));
    setFixedWidth(columnWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("dragAll"));
    m_card->setToolTip(QStringLiteral("Drag every file in the tray"));
    cardBackground(m_card);
    auto *inner = new QVBoxLayout(m_card);
    inner->setSpacing(6);
    inner->addStretch(1);
    auto *pile = new CardPile(m_card);
    pile->setObjectName(QStringLiteral("dragAllCount"));
    inner->addWidget(pile);
    auto *label = themedLabel(QStringLiteral("Drag all"), 11, QFont::DemiBold, Theme::secondaryText(), m_card);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    inner->addWidget(label);
    inner->addStretch(1);
    column->addWidget(m_card, 1);

    m_dragAll = new FileDragSource(m_card);
    // The guarded pointer makes the drag source see an empty list, not a dangling widget, once
    // this column is destroyed.
    QPointer<TrayActions> self(this);
    m_dragAll->urls = [self] { return self ? self->presentUrls() : QList<QUrl>{}; };
    TrayStore *tray = &model.roots().tray();
    m_dragAll->onEnded = [tray](Qt::DropAction action, const QList<QUrl> &dragged) {
        // Only a finished move takes files off the tray; a copy or a cancelled drag leaves them.
        // The list is the one that was dragged, so files added in the meantime stay.
        if (action == Qt::MoveAction)
            tray->removeURLs(dragged, false);
    };

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    m_share = actionButton(QStringLiteral("square.and.arrow.up"), QStringLiteral("Share or send to a phone"), this);
    m_share->setObjectName(QStringLiteral("trayShare"));
    m_more = actionButton(QStringLiteral("ellipsis"), QStringLiteral("More"), this);
    m_more->setObjectName(QStringLiteral("trayMore"));
    buttons->addWidget(m_share);
    buttons->addWidget(m_more);
    column->addLayout(buttons);
    connect(m_share, &QAbstractButton::clicked, this, [this] {
        const QList<MenuEntry> entries = shareEntries();
        // With no present files shareEntries() returns nothing, and no empty menu is opened.
        if (entries.isEmpty())
            return;
        ViewAnchor anchor;
        anchor.setView(m_share);
        // Below the button, which stays in sight.
        anchor.showMenu(entries, ViewAnchor::MenuPlace::belowView);
    });
    connect(m_more, &QAbstractButton::clicked, this, [this] {
        ViewAnchor anchor;
        anchor.setView(m_more);
        anchor.showMenu(moreEntries());
    });

    // The count covers present files only, so it can change when a file goes missing or returns
    // while the item list stays the same. Both signals are therefore needed.
    connect(&model.roots().tray(), &TrayStore::itemsChanged, this, &TrayActions::refresh);
    connect(&model.roots().tray(), &TrayStore::missingChanged, this, &TrayActions::refresh);
    refresh();

    // Returns nothing on cancel, which transfer() takes as a reason to leave the tray alone.
    chooseFolder = [this](bool move) -> std::optional<QString> {
        QFileDialog dialog(nullptr, move ? QStringLiteral("Move every file in the tray to this folder.")
                                         : QStringLiteral("Copy every file in the tray to this folder."));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setLabelText(QFileDialog::Accept, move ? QStringLiteral("Move Here") : QStringLiteral("Copy Here"));
        dialog.setDirectory(fileDialogFolder());
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        // Only an accepted choice is remembered; a cancelled dialog leaves the remembered folder
        // unchanged.
        rememberFileDialogChoice(dialog.selectedFiles());
        return dialog.selectedFiles().first();
    };
    alert = [](const QString &message, const QString &detail) {
        QMessageBox box(QMessageBox::Warning, message, message, QMessageBox::Ok);
        box.setInformativeText(detail);
        box.exec();
    };
}

QList<QUrl> TrayActions::presentUrls() const
{
    QList<QUrl> urls;
    for (const TrayItem &item : m_model.roots().tray().presentItems())
        urls.append(QUrl::fromLocalFile(item.path));
    return urls;
}

void TrayActions::refresh()
{
    // CardPile has no Q_OBJECT, so findChild can't look for its type. It is found by object name
    // as a plain QWidget and cast, which holds only while that name belongs to the pile made in
    // the constructor.
    static_cast<CardPile *>(m_card->findChild<QWidget *>(QStringLiteral("dragAllCount")))
        ->setCount(int(m_model.roots().tray().presentItems().size()));
}

void TrayActions::notice(const QString &text)
{
    m_model.notices().showToast(text, Notice::Tone::normal, 5);
}

// Maps each title from TrayMenu to an action by its exact text or its opening words. The wording
// there and the tests here must change together, since a title that matches no branch is left out
// of the menu. The plan is copied into the entries, so the tools work on the files present when
// the menu was built.
QList<MenuEntry> TrayActions::moreEntries()
{
    const TrayMenu::Plan plan = TrayMenu::plan(presentUrls());
    QPointer<TrayActions> self(this);
    // Wraps an action so that choosing it after the column is destroyed does nothing.
    auto run = [self](std::function<void(TrayActions &)> work) {
        return [self, work] {
            if (self)
                work(*self);
        };
    };
    QList<MenuEntry> entries;
    for (const QString &title : TrayMenu::titles(plan)) {
        if (title == QLatin1String("-")) {
            entries.append(MenuEntry{});
        } else if (title.startsWith(QLatin1String("Zip"))) {
            entries.append(MenuEntry::action(title, run([plan](TrayActions &a) { a.zip(plan.all); })));
        } else if (title.startsWith(QLatin1String("Make Image"))) {
            entries.append(MenuEntry::action(title, run([plan](TrayActions &a) { a.shrink(plan.pictures); })));
        } else if (title == QLatin1String("Convert Images To")) {
            QList<MenuEntry> types;
            for (const auto &[name, format] : {std::pair{"JPEG", "jpeg"}, {"PNG", "png"}, {"HEIC", "heic"}}) {
                const QByteArray f(format);
                types.append(MenuEntry::action(QString::fromLatin1(name),
                                               run([plan, f](TrayActions &a) { a.convert(plan.pictures, f); })));
            }
            entries.append(MenuEntry::submenu(title, types));
        } else if (title.startsWith(QLatin1String("Convert Video"))) {
            entries.append(MenuEntry::action(title, run([plan](TrayActions &a) { a.convertVideos(plan.videos); })));
        } else if (title.startsWith(QLatin1String("Copy All"))) {
            // Unlike the tools, a transfer takes no list from the plan; it asks the store to move
            // or copy when it is chosen.
            entries.append(MenuEntry::action(title, run([](TrayActions &a) { a.transfer(false); })));
        } else if (title.startsWith(QLatin1String("Move All"))) {
            entries.append(MenuEntry::action(title, run([](TrayActions &a) { a.transfer(true); })));
        } else if (title == QLatin1String("Clear Tray")) {
            // Holds the store directly, so this entry works without the column and needs no guard.
            TrayStore *tray = &m_model.roots().tray();
            entries.append(MenuEntry::action(title, [tray] { tray->clear(); }));
        }
    }
    return entries;
}

// Builds the share menu: email first, then one entry for each phone the sharing service lists. The
// URLs are copied into each entry, so later tray changes don't alter what is sent.
QList<MenuEntry> TrayActions::shareEntries()
{
    const QList<QUrl> urls = presentUrls();
    if (urls.isEmpty())
        return {};
    QList<MenuEntry> entries;
    AppModel *model = &m_model;
    entries.append(MenuEntry::action(QStringLiteral("Email…"), [urls, model] {
        QStringList args;
        // Each file gets its own flag: two files a and b give --attach a --attach b.
        for (const QUrl &url : urls)
            args << QStringLiteral("--attach") << url.toLocalFile();
        ProcessRunner::run(QStringLiteral("xdg-email"), args, 30, model, [model](const ProcessResult &result) {
            if (result.status != 0)
                model->notices().showToast(QStringLiteral("Couldn't start an email with the files"),
                                           Notice::Tone::normal, 5);
        });
    }));
    // The service may be absent, in which case email is the only entry.
    if (PhoneShare *share = m_model.services().phoneShare.get()) {
        for (const PhoneShare::Phone &phone : share->phones()) {
            // The id is copied because the entry runs after this loop and its phone reference have
            // ended.
            const QString id = phone.id;
            entries.append(MenuEntry::action(phone.name, [share, id, urls] { share->send(id, urls); }));
        }
    }
    return entries;
}

// The folder and the time are read here, before the work is queued, so the worker uses only its
// own copies of them.
void TrayActions::zip(const QList<QUrl> &files)
{
    const QString folder = TrayTools::outputFolder();
    TrayStore *tray = &m_model.roots().tray();
    AppModel *model = &m_model;
    const QDateTime now = Clock::instance().now();
    runInBackground<std::optional<QString>>(
        &m_model, [files, folder, now] { return TrayTools::zip(files, folder, now); },
        [tray, model, folder](const std::optional<QString> &archive) {
            // Without an archive nothing is added, but the notice is still shown, since
            // zipNotice() is given the empty result too.
            if (archive)
                tray->add({QUrl::fromLocalFile(*archive)}, false);
            model->notices().showToast(TrayMenu::zipNotice(archive, folder), Notice::Tone::normal, 5);
        });
}

// Shared path of the picture and video tools. The work receives the output folder and returns the
// paths it wrote. The notice gets outputs and inputs together: with three inputs and two outputs,
// two files join the tray and the text is built from both lists.
void TrayActions::runConversion(std::function<QStringList(const QString &folder)> work, const QList<QUrl> &inputs)
{
    const QString folder = TrayTools::outputFolder();
    TrayStore *tray = &m_model.roots().tray();
    AppModel *model = &m_model;
    runInBackground<QStringList>(
        &m_model, [work, folder] { return work(folder); },
        [tray, model, inputs, folder](const QStringList &outputs) {
            QList<QUrl> urls;
            for (const QString &path : outputs)
                urls.append(QUrl::fromLocalFile(path));
            // When nothing was written the store isn't touched, and only the notice appears.
            if (!urls.isEmpty())
                tray->add(urls, false);
            model->notices().showToast(TrayMenu::conversionNotice(outputs, inputs, folder), Notice::Tone::normal, 5);
        });
}

void TrayActions::shrink(const QList<QUrl> &pictures)
{
    // The pictures go in twice: captured for the worker, and as the inputs the closing notice is
    // built from.
    runConversion([pictures](const QString &folder) {
        return TrayTools::reencodeImages(pictures, 2048, QStringLiteral(" (smaller)"), "jpeg", 72, folder);
    }, pictures);
}

void TrayActions::convert(const QList<QUrl> &pictures, const QByteArray &format)
{
    runConversion([pictures, format](const QString &folder) {
        return TrayTools::reencodeImages(pictures, 0, QString(), format, 90, folder);
    }, pictures);
}

void TrayActions::convertVideos(const QList<QUrl> &videos)
{
    // Shown before the work is queued; runConversion() shows a second notice when it ends.
    notice(TrayMenu::convertingNotice(int(videos.size())));
    runConversion([videos](const QString &folder) { return TrayTools::convertVideos(videos, folder); }, videos);
}

// Asks for the folder first; a cancelled or unset picker ends it with the tray untouched.
void TrayActions::transfer(bool move)
{
    const auto folder = chooseFolder ? chooseFolder(move) : std::nullopt;
    if (!folder)
        return;
    const int failed = m_model.roots().tray().transfer(QUrl::fromLocalFile(*folder), move);
    // The store returns how many files failed. If 2 of 5 fail, the alert is given 2; with 0 it
    // stays silent.
    if (failed > 0 && alert)
        alert(TrayMenu::transferFailure(failed, move), QStringLiteral("They are still in the tray."));
}
