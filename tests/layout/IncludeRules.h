#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The rules of direction between the source folders, checked on the #include lines of a tree.
enum class DirectionRule {
    WidgetsOnlyInUi,        // nothing outside ui/ includes a Qt Widgets header
    UiOnlyFromEntry,        // nothing outside ui/ includes ui/, the entry (main.cpp) aside
    EnginesWithoutAppModel, // engines never reach app/AppModel.h
    PlatformIncludesNothing,// platform/ includes nothing of ours outside platform/
    StoreOnlyOnPlatform,    // store/ includes only store/ and platform/
    VocabularyOnlyOnStore,  // vocabulary/ includes only vocabulary/, store/ and platform/
    TeamWithoutAssistant,   // team/ never includes assistant/: what both need lives in agents/
    AssistantWithoutTeam,   // assistant/ never includes team/: the chat reaches its rooms through agents/
    AgentsBelowChatAndTeam, // agents/ includes neither assistant/ nor team/
    CoreFoldersOneWay,      // no two top folders of the core include each other
    UiFoldersOneWay,        // no two folders of ui/ (ui/<x>, and ui/'s own files as one) include each other
};

struct DirectionViolation final
{
    DirectionRule rule;
    QString file; // relative to the tree's root, as "src/store/TodoStore.h"
    int line = 0;
    QString include; // the include line as written
    QString reason;

    // "src/store/TodoStore.h:3: #include "app/AppModel.h": store/ includes only platform/"
    QString text() const;
};

// The names a Qt Widgets header goes by (QWidget, qwidget.h, ...): the files of its include folder.
QSet<QString> widgetHeaderNames(const QString &qtWidgetsIncludeDir);

// Every break of `rule` in the tree at `sourceRoot` (the folder holding platform/, store/, ui/,
// main.cpp). Quoted includes resolve against the including file's folder, then the root.
QList<DirectionViolation> findViolations(const QString &sourceRoot, DirectionRule rule,
                                         const QSet<QString> &widgetHeaders);

QStringList texts(const QList<DirectionViolation> &violations);
