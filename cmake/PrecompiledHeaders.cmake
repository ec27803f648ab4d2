# The Qt, GoogleTest, standard and widest project headers, parsed once per target instead of once
# per file (most of a file's compile time is the templates those headers instantiate). Each level
# holds only what its targets may use, so a core file that reaches for a widget still fails to
# compile. Xlib never goes in: its macros must stay below every Qt header.
set(OMBREL_PCH_CORE
  <algorithm> <chrono> <cmath> <functional> <map> <memory> <optional> <utility> <variant> <vector>
  <QByteArray> <QCoreApplication> <QDateTime> <QDebug> <QDir> <QElapsedTimer> <QFile> <QFileInfo>
  <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue> <QList> <QLocale> <QMap>
  <QObject> <QPointer> <QProcess> <QRegularExpression> <QSet> <QStandardPaths> <QString>
  <QStringList> <QTimer> <QUrl> <QUuid> <QVariant>
  platform/Clock.h store/DataFiles.h store/Json.h store/JsonFormReader.h store/JsonWriter.h
  store/RawEnum.h)
set(OMBREL_PCH_GUI ${OMBREL_PCH_CORE}
  <QColor> <QFont> <QFontMetricsF> <QImage> <QPainter> <QPainterPath> <QPixmap>
  agents/AgentModels.h agents/ChatProvider.h agents/ChatRecords.h agents/TeamMember.h
  vocabulary/Feature.h)
set(OMBREL_PCH_WIDGETS ${OMBREL_PCH_GUI}
  <QBoxLayout> <QEvent> <QHBoxLayout> <QLabel> <QLineEdit> <QMenu> <QMouseEvent>
  <QScrollArea> <QVBoxLayout> <QWidget>
  app/AppModel.h look/ContinuousShapes.h look/Theme.h team/TeamTint.h ui/controls/ThemedText.h)
# QTest stays out: a test may choose its mouse handling with a macro before it includes QTest.
set(OMBREL_PCH_TEST <gtest/gtest.h> <QSignalSpy> <QTemporaryDir>)

# ombrel_precompile(<target> CORE|GUI|WIDGETS [TEST]): the target compiles its own header set.
# ombrel_precompile_like(<target> <from>): the target takes <from>'s, which needs the same flags.
function(ombrel_precompile target level)
  set(headers)
  foreach(header ${OMBREL_PCH_${level}})
    # Ours by their path in src/, whichever folder the target is made in.
    if(NOT header MATCHES "^<")
      set(header ${PROJECT_SOURCE_DIR}/src/${header})
    endif()
    list(APPEND headers ${header})
  endforeach()
  if("TEST" IN_LIST ARGN)
    list(APPEND headers ${OMBREL_PCH_TEST})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

function(ombrel_precompile_like target from)
  target_precompile_headers(${target} REUSE_FROM ${from})
endfunction()
