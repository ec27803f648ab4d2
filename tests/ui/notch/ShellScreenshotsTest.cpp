#include "NotchTestSupport.h"

#include "ui/notch/EdgeRootView.h"
#include "ui/notch/NotchPanel.h"
#include "ui/notch/NotchRootView.h"
#include "ui/notch/NotchShell.h"
#include "platform/Defaults.h"
#include "store/NoteStore.h"
#include "store/RoutineStore.h"
#include "store/TodoStore.h"
#include "store/WorkspaceData.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Pictures of the notch for the documentation, written only when OMBREL_DOCS_DIR names a
// folder: the panel's own rendering laid over a plain desktop.
class ShellScreenshotsTest : public NotchTest
{
protected:
    void SetUp() override
    {
        NotchTest::SetUp();
        m_folder = qEnvironmentVariable("OMBREL_DOCS_DIR");
        if (m_folder.isEmpty())
            GTEST_SKIP() << "set OMBREL_DOCS_DIR to write the pictures";
        clock.set(QDateTime(QDate(2025, 3, 4), QTime(9, 15)).toUTC());
    }

    void TearDown() override
    {
        shell.reset();
        NotchTest::TearDown();
    }

    void fillWorkspace()
    {
        WorkspaceData &space = *model->currentSpace();
        space.note().setText(QStringLiteral("Ask Lena about the offsite dates\nDentist Thu 16:30"));
        for (const char *title : {"Send the March invoices", "Call the bank about the card", "Book train to Leipzig"})
            space.todos().add(QString::fromUtf8(title));
        space.todos().toggleDone(space.todos().items().at(2).id);
        space.routines().add(QStringLiteral("Pay rent"), 1);
        space.routines().add(QStringLiteral("Water the plants"), 1);
    }

    void open()
    {
        shell->controller().expand(std::nullopt, false);
        const bool settledDown = QTest::qWaitFor([this] {
            QApplication::processEvents();
            NotchRootView *root = shell->panel()->rootView();
            if (EdgeRootView *edge = root->edgeView())
                return edge->pillRect() == edge->targetPillRect();
            return root->body() == root->targetBody();
        }, 5000);
        ASSERT_TRUE(settledDown);
        QTest::qWait(400); // the content's fade
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
    }

    // The panel over a desktop, cut to `crop` (panel coordinates) when given.
    void save(const QString &name, std::optional<QRect> crop = std::nullopt)
    {
        const QPixmap picture = shell->panel()->grab();
        const QRect area = crop.value_or(QRect(QPoint(0, 0), picture.size() / picture.devicePixelRatio()));
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        QLinearGradient desk(0, 0, area.width(), area.height());
        desk.setColorAt(0, QColor(86, 104, 134));
        desk.setColorAt(1, QColor(150, 132, 160));
        p.fillRect(image.rect(), desk);
        p.drawPixmap(QPoint(0, 0), picture, QRect(area.topLeft() * picture.devicePixelRatio(),
                                                   area.size() * picture.devicePixelRatio()));
        p.end();
        QDir().mkpath(m_folder);
        ASSERT_TRUE(image.save(m_folder + QLatin1Char('/') + name));
    }

    QString m_folder;
    std::unique_ptr<NotchShell> shell;
};

TEST_F(ShellScreenshotsTest, ClosedIslandOpenPanelAndEdgePanel)
{
    makeModel(allFeaturesBut(), {HomeBlock::note, HomeBlock::todos, HomeBlock::routines});
    fillWorkspace();
    shell = std::make_unique<NotchShell>(*model, services());
    QTest::qWait(300);
    save(QStringLiteral("closed-island.png"), QRect(0, 0, 748, 64));

    open();
    save(QStringLiteral("open-panel.png"));

    shell.reset();
    Defaults::suite().setString("notchPlacement", "right");
    makeModel(allFeaturesBut(), {HomeBlock::note, HomeBlock::todos, HomeBlock::routines});
    fillWorkspace();
    shell = std::make_unique<NotchShell>(*model, services());
    open();
    save(QStringLiteral("edge-panel.png"));
}

} // namespace
