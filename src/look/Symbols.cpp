/*
 * Turns symbol names into glyphs of the Material icon font and paints them as filled outlines. A
 * name is looked up in a sorted table, the glyph's outline comes from a font loaded once per
 * process, and that outline is scaled into a centred square of the target rectangle. Each stage
 * has a substitute: an unknown name gets the question-mark glyph, and a missing font or glyph ends
 * in a plain ring. The orb leaves this path early and is painted by its own routine.
 */
#include "look/Symbols.h"

#include "look/OrbGlyph.h"
#include "platform/Log.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

// Names are plain Latin-1 text and glyphs single UTF-16 units, so a code point above 0xffff does
// not fit. Several names may share one glyph.
struct SymbolEntry
{
    const char *name;
    char16_t glyph;
};

// Sorted by name; the comment names the Material glyph.
constexpr SymbolEntry kSymbols[] = {
    {"airpods", 0xf01f}, // headphones
    {"alarm", 0xe855}, // alarm
    {"alarm.fill", 0xe855}, // alarm
    {"app.fill", 0xeb36}, // square
    {"archivebox", 0xe149}, // archive
    {"arrow.clockwise", 0xe5d5}, // refresh
    {"arrow.down", 0xe5db}, // arrow_downward
    {"arrow.down.circle", 0xf181}, // arrow_circle_down
    {"arrow.down.circle.fill", 0xf181}, // arrow_circle_down
    {"arrow.left.arrow.right", 0xe8d4}, // swap_horiz
    {"arrow.right", 0xe5c8}, // arrow_forward
    {"arrow.triangle.2.circlepath", 0xe627}, // sync
    {"arrow.turn.down.left", 0xe31b}, // keyboard_return
    {"arrow.turn.down.right", 0xe5da}, // subdirectory_arrow_right
    {"arrow.up", 0xe5d8}, // arrow_upward
    {"arrow.up.arrow.down", 0xe8d5}, // swap_vert
    {"arrow.up.forward.app", 0xe89e}, // open_in_new
    {"arrow.uturn.backward", 0xe166}, // undo
    {"backward.fill", 0xe020}, // fast_rewind
    {"banknote.fill", 0xef63}, // payments
    {"battery.50percent", 0xebdd}, // battery_3_bar
    {"bell", 0xe7f5}, // notifications_none
    {"bell.badge", 0xe7f7}, // notifications_active
    {"bell.fill", 0xe7f4}, // notifications
    {"bolt.fill", 0xea0b}, // bolt
    {"book.closed.fill", 0xe865}, // book
    {"bookmark", 0xe867}, // bookmark_border
    {"briefcase.fill", 0xe8f9}, // work
    {"bubble.left", 0xe0cb}, // chat_bubble_outline
    {"bubble.left.and.bubble.right", 0xe0bf}, // forum
    {"bubble.left.and.bubble.right.fill", 0xe0bf}, // forum
    {"bubble.left.and.text.bubble.right.fill", 0xe8af}, // question_answer
    {"bubble.left.fill", 0xe0ca}, // chat_bubble
    {"calendar", 0xe935}, // calendar_today
    {"camera.fill", 0xe412}, // photo_camera
    {"cat.fill", 0xe91d}, // pets
    {"character.bubble", 0xe8e2}, // translate
    {"checklist", 0xe6b1}, // checklist
    {"checkmark", 0xe5ca}, // check
    {"checkmark.circle", 0xe92d}, // check_circle_outline
    {"checkmark.circle.fill", 0xe86c}, // check_circle
    {"chevron.down", 0xe5cf}, // expand_more
    {"chevron.left", 0xe5cb}, // chevron_left
    {"chevron.left.forwardslash.chevron.right", 0xe86f}, // code
    {"chevron.right", 0xe5cc}, // chevron_right
    {"chevron.up.chevron.down", 0xe5d7}, // unfold_more
    {"circle", 0xe836}, // radio_button_unchecked
    {"circle.dotted", 0xe836}, // radio_button_unchecked
    {"circle.fill", 0xef4a}, // circle
    {"clock", 0xe8b5}, // schedule
    {"clock.fill", 0xefd6}, // access_time_filled
    {"cloud", 0xe2bd}, // cloud
    {"cpu", 0xe322}, // memory
    {"cup.and.saucer", 0xefef}, // coffee
    {"cup.and.saucer.fill", 0xe541}, // local_cafe
    {"delete.left", 0xe14a}, // backspace
    {"divide", 0xeb58}, // percent
    {"doc", 0xe24d}, // insert_drive_file
    {"doc.fill", 0xe24d}, // insert_drive_file
    {"doc.on.clipboard", 0xe14f}, // content_paste
    {"doc.on.clipboard.fill", 0xe14f}, // content_paste
    {"doc.on.doc", 0xe14d}, // content_copy
    {"doc.richtext", 0xef42}, // article
    {"doc.text.magnifyingglass", 0xe880}, // find_in_page
    {"doc.zipper", 0xeb2c}, // folder_zip
    {"dog.fill", 0xe91d}, // pets
    {"dollarsign", 0xe227}, // attach_money
    {"dollarsign.circle", 0xe263}, // monetization_on
    {"dollarsign.circle.fill", 0xe263}, // monetization_on
    {"ellipsis", 0xe5d3}, // more_horiz
    {"equal", 0xe25d}, // drag_handle
    {"eurosign", 0xe926}, // euro_symbol
    {"exclamationmark.circle.fill", 0xe000}, // error
    {"exclamationmark.triangle.fill", 0xe002}, // warning
    {"eye", 0xe8f4}, // visibility
    {"eye.fill", 0xe8f4}, // visibility
    {"eye.slash", 0xe8f5}, // visibility_off
    {"face.smiling", 0xe7f2}, // mood
    {"folder", 0xe2c7}, // folder
    {"folder.fill", 0xe2c7}, // folder
    {"forward.fill", 0xe01f}, // fast_forward
    {"gauge.with.dots.needle.33percent", 0xe9e4}, // speed
    {"gauge.with.dots.needle.50percent", 0xe9e4}, // speed
    {"gearshape", 0xe8b8}, // settings
    {"gearshape.fill", 0xe8b8}, // settings
    {"globe", 0xe80b}, // public
    {"graduationcap.fill", 0xe80c}, // school
    {"hand.raised", 0xe764}, // back_hand
    {"hand.raised.fill", 0xe764}, // back_hand
    {"headphones", 0xf01f}, // headphones
    {"heart.fill", 0xe87d}, // favorite
    {"hourglass", 0xea5b}, // hourglass_top
    {"info", 0xe88f}, // info_outline
    {"info.circle", 0xe88f}, // info_outline
    {"internaldrive", 0xe1db}, // storage
    {"leaf.fill", 0xea35}, // eco
    {"lightbulb.max.fill", 0xe0f0}, // lightbulb
    {"link", 0xe157}, // link
    {"list.bullet", 0xe241}, // format_list_bulleted
    {"lock.fill", 0xe897}, // lock
    {"macwindow", 0xe069}, // web_asset
    {"magnifyingglass", 0xe8b6}, // search
    {"menubar.dock.rectangle", 0xe30c}, // desktop_windows
    {"mic", 0xe029}, // mic
    {"mic.slash", 0xe02b}, // mic_off
    {"minus", 0xe15b}, // remove
    {"minus.circle.fill", 0xe15c}, // remove_circle
    {"moon.fill", 0xe51c}, // dark_mode
    {"moon.stars.fill", 0xea46}, // nights_stay
    {"multiply", 0xe5cd}, // close
    {"music.note", 0xe405}, // music_note
    {"note.text", 0xf1fc}, // sticky_note_2
    {"ombrel.orb", 0xef4a}, // circle
    {"paperclip", 0xe226}, // attach_file
    {"pause.circle", 0xe036}, // pause_circle_outline
    {"pause.fill", 0xe034}, // pause
    {"pawprint.fill", 0xe91d}, // pets
    {"pencil", 0xe3c9}, // edit
    {"percent", 0xeb58}, // percent
    {"person.2.fill", 0xe7fb}, // people
    {"person.crop.circle", 0xe853}, // account_circle
    {"person.crop.circle.badge.checkmark", 0xe174}, // how_to_reg
    {"person.crop.square", 0xe851}, // account_box
    {"person.crop.square.fill", 0xe851}, // account_box
    {"photo", 0xe3f4}, // image
    {"photo.on.rectangle", 0xe413}, // photo_library
    {"pin", 0xf10d}, // push_pin
    {"pin.fill", 0xf10d}, // push_pin
    {"pin.slash", 0xe0c7}, // location_off
    {"pip.enter", 0xe8aa}, // picture_in_picture
    {"pip.exit", 0xe911}, // picture_in_picture_alt
    {"play.circle", 0xe039}, // play_circle_outline
    {"play.circle.fill", 0xe038}, // play_circle_filled
    {"play.fill", 0xe037}, // play_arrow
    {"play.rectangle.fill", 0xf06a}, // smart_display
    {"plus", 0xe145}, // add
    {"plus.forwardslash.minus", 0xea5f}, // calculate
    {"power.circle.fill", 0xe8ac}, // power_settings_new
    {"quote.bubble", 0xe0cb}, // chat_bubble_outline
    {"quote.bubble.fill", 0xe244}, // format_quote
    {"quote.opening", 0xe244}, // format_quote
    {"rectangle.split.3x1", 0xe8f3}, // view_week
    {"rectangle.split.3x1.fill", 0xe8f3}, // view_week
    {"rectangle.topthird.inset.filled", 0xe051}, // web
    {"repeat", 0xe040}, // repeat
    {"scope", 0xe1b3}, // gps_fixed
    {"sidebar.left", 0xf114}, // view_sidebar
    {"slider.horizontal.3", 0xe429}, // tune
    {"sparkle", 0xe65f}, // auto_awesome
    {"sparkles", 0xe65f}, // auto_awesome
    {"speaker.slash.fill", 0xe04f}, // volume_off
    {"speaker.wave.2.fill", 0xe050}, // volume_up
    {"square.and.arrow.up", 0xe6b8}, // ios_share
    {"square.and.pencil", 0xe745}, // edit_note
    {"square.grid.2x2.fill", 0xe9b0}, // grid_view
    {"square.on.square", 0xe3e0}, // filter_none
    {"square.stack.3d.up", 0xe53b}, // layers
    {"square.stack.3d.up.fill", 0xe53b}, // layers
    {"sterlingsign", 0xeaf1}, // currency_pound
    {"stop.fill", 0xe047}, // stop
    {"sun.max", 0xe518}, // light_mode
    {"sun.max.fill", 0xe518}, // light_mode
    {"switch.2", 0xe9f6}, // toggle_on
    {"tag", 0xf05b}, // sell
    {"text.alignleft", 0xe236}, // format_align_left
    {"text.quote", 0xe244}, // format_quote
    {"text.viewfinder", 0xe5fa}, // document_scanner
    {"textformat", 0xe262}, // text_fields
    {"timer", 0xe425}, // timer
    {"togglepower", 0xe8ac}, // power_settings_new
    {"translate", 0xe8e2}, // translate
    {"trash", 0xe872}, // delete
    {"tray", 0xe156}, // inbox
    {"tray.and.arrow.down", 0xe168}, // move_to_inbox
    {"tray.full", 0xe156}, // inbox
    {"tray.full.fill", 0xe156}, // inbox
    {"turkishlirasign", 0xeaef}, // currency_lira
    {"video.fill", 0xe04b}, // videocam
    {"video.slash", 0xe04c}, // videocam_off
    {"viewfinder", 0xe3c2}, // crop_free
    {"wand.and.rays", 0xe663}, // auto_fix_high
    {"wand.and.stars", 0xe65f}, // auto_awesome
    {"water.waves", 0xe176}, // waves
    {"waveform", 0xe1b8}, // graphic_eq
    {"wind", 0xefd8}, // air
    {"wrench.and.screwdriver", 0xe869}, // build
    {"xmark", 0xe5cd}, // close
    {"xmark.circle.fill", 0xe5c9}, // cancel
};

// Serves two cases: names that are not in the table, and known names whose glyph the loaded font
// lacks.
constexpr char16_t kFallback = 0xe8fd; // help_outline
constexpr char16_t kCircle = 0xef4a;   // circle, the stand-in box of the orb
// Also has a table entry with the plain circle, so symbolGlyph returns something fitting for
// callers that draw text; paintSymbol tests for this name before it looks at the table.
const QString kOrbName = QStringLiteral("ombrel.orb");
const QString kFontFile = QStringLiteral(
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
const QString kFontFamily = QStringLiteral("Material Icons");
// Size at which outlines and metrics are taken from the font. It cancels out when glyphPath scales
// to the target, so it does not affect the painted size.
constexpr qreal kReferencePixels = 100;

// Binary search over the table, so an entry placed out of byte order can become unfindable, and
// others with it. The match is exact and case-sensitive. The result points into the static table
// and stays valid; it is null for an unknown name.
const SymbolEntry *find(const QString &name)
{
    const QByteArray key = name.toLatin1();
    const auto *end = std::end(kSymbols);
    const auto *it = std::lower_bound(std::begin(kSymbols), end, key,
                                      [](const SymbolEntry &e, const QByteArray &k) {
                                          // Compares bytes, so "." sorts before digits and digits
                                          // before letters: "bell.fill" comes before "bolt.fill",
                                          // and "text.quote" before "textformat".
                                          return qstrcmp(e.name, k.constData()) < 0;
                                      });
    // The search stops at the first entry not below the key, which need not be equal: "arrow"
    // stops at "arrow.clockwise" and is refused. A key after the last name gives `end`, which must
    // not be read, hence the order of the two tests.
    if (it != end && key == it->name)
        return it;
    return nullptr;
}

// An empty family goes with an invalid raw font and means that no icon font was found.
struct SymbolFont
{
    QString family;
    QRawFont raw; // at kReferencePixels
};

// Tries the font file first and an installed family second. A failure still returns a value, with
// both fields empty, so callers have to test raw.isValid() and not just the pointer from
// symbolFontData.
std::optional<SymbolFont> loadSymbolFont()
{
    SymbolFont font;
    // addApplicationFont reports failure with −1 too, so a missing file and an unreadable one both
    // go on to the installed family.
    const int id = QFile::exists(kFontFile) ? QFontDatabase::addApplicationFont(kFontFile) : -1;
    if (id >= 0) {
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        // The name the file itself reports is used, so kFontFamily matters just for the installed
        // font.
        if (!families.isEmpty())
            font.family = families.first();
    }
    if (font.family.isEmpty() && QFontDatabase::families().contains(kFontFamily))
        font.family = kFontFamily;
    if (font.family.isEmpty()) {
        // Logged at most once per process, because the result of this load is kept even when it
        // failed.
        logLine(QStringLiteral("icon font not found at %1; symbols are drawn as rings")
                    .arg(kFontFile));
        return font;
    }
    QFont f(font.family);
    f.setPixelSize(int(kReferencePixels));
    // Must come after the pixel size is set, since the raw font takes its size from this QFont.
    font.raw = QRawFont::fromFont(f);
    return font;
}

// Loaded on first use once a GUI application exists; never retried after that.
const SymbolFont *symbolFontData()
{
    // Has to stand before the static below. Its initialiser runs a single time, so loading before
    // the font system is up would fix a failed result for the rest of the process.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return nullptr;
    static const std::optional<SymbolFont> font = loadSymbolFont();
    return font ? &*font : nullptr;
}

// The largest centred square: a rectangle of 40 × 24 gives a square of 24, moved 8 to the right.
// An empty rectangle gives an empty square, which paintSymbol turns away.
QRectF glyphSquare(const QRectF &rect)
{
    const qreal side = std::min(rect.width(), rect.height());
    return QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
}

// The glyph's outline placed in `square`: the font's em box (advance wide, ascent plus
// descent high) scaled onto it.
QPainterPath glyphPath(const QRawFont &raw, char16_t glyph, const QRectF &square)
{
    const QList<quint32> indexes = raw.glyphIndexesForString(QString(QChar(glyph)));
    // Index 0 is the font's box for missing characters. Treating it as no glyph lets the caller
    // try its substitute instead of painting that box.
    if (indexes.isEmpty() || indexes.first() == 0)
        return {};
    const QPainterPath path = raw.pathForGlyph(indexes.first());
    const qreal emHeight = raw.ascent() + raw.descent();
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(indexes);
    // Without a usable advance the em box is taken as square.
    const qreal emWidth = advances.isEmpty() || advances.first().x() <= 0
                              ? emHeight
                              : advances.first().x();
    // Guards the division below.
    if (emHeight <= 0)
        return {};
    // Only the height sets the scale. If ascent and descent add up to 100, a square of 24 gives
    // 0.24; a glyph whose advance is wider than that height reaches past the square on both sides.
    const qreal scale = square.height() / emHeight;
    QTransform t;
    // Glyph outlines lie around the baseline, with y negative above it, so the origin goes one
    // scaled ascent below the square's top. The transform scales points first and moves them
    // afterwards, although the calls stand the other way round.
    t.translate(square.center().x() - emWidth * scale / 2, square.top() + raw.ascent() * scale);
    t.scale(scale, scale);
    return t.map(path);
}

} // namespace

// An unknown name is not reported but answered with the fallback glyph; isKnownSymbol tells the
// two apart.
QChar symbolGlyph(const QString &name)
{
    const SymbolEntry *entry = find(name);
    return QChar(entry ? entry->glyph : kFallback);
}

bool isKnownSymbol(const QString &name)
{
    return find(name) != nullptr;
}

QChar fallbackSymbolGlyph()
{
    return QChar(kFallback);
}

QStringList knownSymbolNames()
{
    QStringList names;
    // Follows the table, so the list comes out in the table's order.
    for (const SymbolEntry &e : kSymbols)
        names.append(QString::fromLatin1(e.name));
    return names;
}

// Empty both before a GUI application exists and when no icon font was found. The first case can
// change later, the second cannot.
QString symbolFontFamily()
{
    const SymbolFont *font = symbolFontData();
    return font ? font->family : QString();
}

QFont symbolFont(qreal pixelSize)
{
    QFont f(symbolFontFamily());
    // QFont needs a pixel size above 0, so a request such as 0.3, which rounds to 0, becomes 1.
    f.setPixelSize(std::max(1, qRound(pixelSize)));
    return f;
}

// Side of the square box for a symbol set beside text: font size 20 gives 24.
qreal symbolBoxSize(qreal fontSize)
{
    return fontSize * 1.2;
}

// The box a circle symbol would fill in `rect`, measured from the font's own circle so that the
// orb and the substitute ring match the size of circle glyphs. Without that glyph it is computed
// from the proportions below.
QRectF symbolCircleBox(const QRectF &rect)
{
    const QRectF square = glyphSquare(rect);
    const SymbolFont *font = symbolFontData();
    if (font && font->raw.isValid()) {
        const QPainterPath circle = glyphPath(font->raw, kCircle, square);
        if (!circle.isEmpty())
            return circle.boundingRect();
    }
    // The font draws its circle 20 units across in a 24-unit square.
    const qreal inset = square.width() / 12;
    // A square of 24 has an inset of 2 on each side, which leaves 20.
    return square.adjusted(inset, inset, -inset, -inset);
}

void paintSymbol(QPainter &painter, const QRectF &rect, const QString &name, const QBrush &brush)
{
    const QRectF square = glyphSquare(rect);
    // Stops before any glyph work, since an empty square would scale outlines to nothing or mirror
    // them.
    if (square.width() <= 0)
        return;
    // Checked ahead of the font, so the orb is painted even when no icon font was found.
    if (name == kOrbName) {
        paintOrbGlyph(painter, symbolCircleBox(rect), brush);
        return;
    }

    const SymbolFont *font = symbolFontData();
    QPainterPath path;
    if (font && font->raw.isValid()) {
        path = glyphPath(font->raw, symbolGlyph(name).unicode(), square);
        // Reached when the font lacks the glyph of a known name; an unknown name has already been
        // given the fallback by symbolGlyph.
        if (path.isEmpty())
            path = glyphPath(font->raw, kFallback, square);
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!path.isEmpty()) {
        // Filled as an outline and not drawn as text, so gradient brushes work and the size need
        // not be a whole number of pixels.
        painter.fillPath(path, brush);
    } else {
        // Last resort, when there is no usable font or it lacks both the glyph and the fallback.
        const QRectF ring = symbolCircleBox(rect);
        const qreal lw = std::max(qreal(1), ring.width() / 10);
        painter.strokePath([&] {
            QPainterPath p;
            // The pen is centred on the path, so pulling the ellipse in by half the line keeps the
            // stroke inside the box: a box of 20 has a line of 2 and an inset of 1.
            p.addEllipse(ring.adjusted(lw / 2, lw / 2, -lw / 2, -lw / 2));
            return p;
        }(), QPen(brush, lw));
    }
    painter.restore();
}
