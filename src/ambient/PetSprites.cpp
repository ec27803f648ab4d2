/*
 * Paints the pet's frames from filled shapes and letter rows in small palettes. The entry point
 * picks an animal, whose painter turns pose, phase and blink into offsets and then calls the part
 * painters from back to front, because a later part overwrites an earlier one. The outline comes
 * last, since it rings whatever the canvas holds by then. All coordinates are absolute canvas
 * positions, so a frame has one fixed place. The heart and the sleep glyph are built apart from
 * this, through a canvas of their own.
 */
#include "ambient/PetSprites.h"

#include <cstring>

QString petKindRawValue(PetKind kind)
{
    return kind == PetKind::dog ? QStringLiteral("dog") : QStringLiteral("cat");
}

std::optional<PetKind> petKindFromRawValue(const QString &text)
{
    for (PetKind kind : kAllPetKinds)
        if (petKindRawValue(kind) == text)
            return kind;
    return std::nullopt;
}

namespace {

// The first row sets the width, so the list must not be empty and no row may be shorter than the
// first, or the loop reads past its end. 'G' takes the glint, any other character except '.' the
// main colour.
QImage imageFromRows(std::initializer_list<const char *> rows, uint32_t colour, uint32_t glint)
{
    const int width = int(std::strlen(*rows.begin()));
    PixelCanvas canvas(width, int(rows.size()));
    int y = 0;
    for (const char *row : rows) {
        for (int x = 0; x < width; ++x)
            if (row[x] != '.')
                canvas.setPixel(x, y, row[x] == 'G' ? glint : colour);
        ++y;
    }
    return canvas.makeImage();
}

} // namespace

const QImage &heartImage()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The colour words read alpha, blue, green, red: 0xff6e5cff is red 255, green 92, blue
    // 110.
    static const QImage image = imageFromRows(
        {".HH.HH.", "HGHHHHH", "HHHHHHH", ".HHHHH.", "..HHH..", "...H..."}, 0xff6e5cff, 0xffc8beff);
    return image;
}

const QImage &sleepGlyph()
{
    // No row holds a 'G', so the glint of 0 is not used.
    static const QImage image = imageFromRows({"HHHHH", "...H.", "..H..", ".H...", "HHHHH"}, 0xffffffff, 0);
    return image;
}

namespace {

struct Palette
{
    char letter;
    uint32_t colour;
};

constexpr uint32_t kCatOutline = 0xff142850;
const Palette kCat[] = {{'O', kCatOutline}, {'F', 0xff2694f6}, {'S', 0xff145cbe}, {'D', 0xff1e7ade},
                        {'C', 0xffa0e0ff}, {'E', 0xff201e28}, {'W', 0xfffaffff}, {'P', 0xff8282f4}};
constexpr uint32_t kDogOutline = 0xff1a385c;
const Palette kDog[] = {{'O', kDogOutline}, {'F', 0xff5cace6}, {'R', 0xff428ed0}, {'D', 0xff4a92ce},
                        {'C', 0xff9cd8fa}, {'E', 0xff201e28}, {'T', 0xff7c6ef0}};

// An unknown letter gives 0, the empty word. In a letter row it therefore erases the pixel instead
// of leaving it, and the outline then treats that spot as background.
template<size_t N>
uint32_t colourOf(const Palette (&palette)[N], char letter)
{
    for (const Palette &entry : palette)
        if (entry.letter == letter)
            return entry.colour;
    return 0;
}

// Letter rows from (x, y) down; "." leaves a pixel as it is.
template<size_t N>
void paintRows(PixelCanvas &canvas, const Palette (&palette)[N], int x, int y,
               std::initializer_list<const char *> rows)
{
    for (const char *row : rows) {
        // Each row ends at its own terminator, so rows may differ in length; those of the dog's
        // head run from 5 to 11 letters.
        for (int i = 0; row[i]; ++i)
            if (row[i] != '.')
                canvas.setPixel(x + i, y, colourOf(palette, row[i]));
        ++y;
    }
}

uint32_t cat(char letter)
{
    return colourOf(kCat, letter);
}

uint32_t dog(char letter)
{
    return colourOf(kDog, letter);
}

// Frames 0 and 2 are the two opposite strides; 1 and 3 pass through the middle. An empty step
// equals no number, so standing still also falls through to 0.
int legOffset(const std::optional<int> &step)
{
    if (step == 0)
        return 1;
    if (step == 2)
        return -1;
    return 0;
}

// ---- the cat ----

void drawCatTail(PixelCanvas &canvas, int bob, int tipShift)
{
    // Rump to tip, one 2-pixel segment a row; the 3rd and 5th from the bottom striped.
    const int columns[] = {10, 10, 10, 9, 9, 9};
    // Counts upwards from row 21 to row 16. Only the top two segments take the shift, so with -1
    // they move from column 9 to 8 while the rest of the tail stays put.
    for (int i = 0; i < 6; ++i) {
        const int x = columns[i] + (i >= 4 ? tipShift : 0);
        const uint32_t colour = (i == 2 || i == 4) ? cat('S') : cat('F');
        canvas.fillRect(x, 21 - i + bob, 2, 1, colour);
    }
}

// The far pair moves against the near pair, which makes the stride. The height is worked out from
// `top`, so the feet stay on row 27 when the body bobs: far legs from 25 are 3 rows high, from 24
// they are 4.
void drawCatLegs(PixelCanvas &canvas, int offset, int top, bool far)
{
    if (far) {
        for (int x : {15, 20})
            canvas.fillRect(x - offset, top, 2, 28 - top, cat('D'));
        return;
    }
    for (int x : {12, 22}) {
        canvas.fillRect(x + offset, top, 3, 27 - top, cat('F'));
        canvas.fillRect(x + offset, 27, 3, 1, cat('C'));
    }
}

void drawCatSideBody(PixelCanvas &canvas, int bob)
{
    canvas.fillEllipse(17.5, 22.0 + bob, 7.5, 4.6, cat('F'));
    canvas.fillEllipse(18.0, 24.6 + bob, 5.0, 2.1, cat('C'));
    canvas.plot({{13, 19 + bob}, {13, 20 + bob}, {16, 18 + bob}, {16, 19 + bob}, {19, 18 + bob}, {19, 19 + bob}},
                cat('S'));
}

void drawCatHead(PixelCanvas &canvas, int x, int y, bool eyesShut)
{
    paintRows(canvas, kCat, x, y,
              {".F......F.", ".FP....PF.", ".FFFSFSFF.", ".FFFSFSFFF", ".FFDDDDDFF", ".FFWEFWEFF", ".FFFCCCCFF",
               ".FFCCCPCCF", ".FFCCCCCF.", "..FCCCCF..", "..FCCCF..."});
    // The open eyes are already painted, so both of their rows have to be covered: the dark brow
    // turns to fur, and the whites below it give way to two closed lids.
    if (eyesShut) {
        canvas.fillRect(x + 3, y + 4, 5, 1, cat('F'));
        paintRows(canvas, kCat, x + 3, y + 5, {"EEFEE"});
    }
}

// The letter rows are 9 wide from column 15, which puts their middle on column 19. The happy eyes
// win over a blink, so `blink` counts only when `happy` is false.
void drawCatFace(PixelCanvas &canvas, int y, bool happy, bool blink)
{
    // Front view, centred on column 19; y is the brow row.
    canvas.fillEllipse(19, y, 5.5, 4.2, cat('F'));
    paintRows(canvas, kCat, 15, y - 5, {"F.......F", "FP.....PF"});
    canvas.plot({{18, y - 3}, {20, y - 3}, {19, y - 2}}, cat('S'));
    if (happy) {
        canvas.plot({{16, y + 1}, {22, y + 1}, {15, y + 2}, {17, y + 2}, {21, y + 2}, {23, y + 2}}, cat('E'));
        canvas.plot({{15, y + 3}, {23, y + 3}}, cat('P'));
    } else if (blink) {
        paintRows(canvas, kCat, 15, y + 2, {"EEE...EEE"});
    } else {
        paintRows(canvas, kCat, 15, y, {"DDDDDDDDD", "WEE...WEE", "EEE...EEE"});
    }
    paintRows(canvas, kCat, 17, y + 3, {"CCPCC", "CCCCC"});
}

void drawCatSitting(PixelCanvas &canvas, int phase, bool happy, bool blink)
{
    // The tail curls along the ground to the left; phase 1 lifts its tip.
    canvas.fillRect(8, 27, 8, 1, cat('F'));
    canvas.plot({{7, 26}, {8, 26}, {9, 27}}, cat('F'));
    canvas.plot({{11, 27}, {13, 27}}, cat('S'));
    canvas.plot({{7, 25 - phase}, {7, 24 - phase}}, cat('F'));
    canvas.fillEllipse(19, 22.5, 6.5, 5.0, cat('F'));
    canvas.fillEllipse(19, 22.0, 3.0, 4.0, cat('C'));
    canvas.plot({{13, 20}, {13, 22}, {14, 24}, {25, 20}, {25, 22}, {24, 24}}, cat('S'));
    // The left paw starts on column 15, where the tail's strip along the ground ends, so the paws
    // must come after the tail.
    canvas.fillRect(15, 27, 3, 1, cat('C'));
    canvas.fillRect(21, 27, 3, 1, cat('C'));
    // Happiness moves only the face: its brow row goes from 13 to 14 on phase 1 while body and
    // paws stay.
    drawCatFace(canvas, 13 + (happy ? phase : 0), happy, blink);
}

void drawCatAsleep(PixelCanvas &canvas, int phase)
{
    // Breathing is just this taller ellipse: a radius of 3.8 reaches up to row 21, one of 4.3 to
    // row 20. Stripes and head ignore the phase.
    canvas.fillEllipse(18.5, 23.8, 8.2, phase == 0 ? 3.8 : 4.3, cat('F'));
    canvas.fillRect(11, 27, 16, 1, cat('F'));
    canvas.plot({{12, 27}, {16, 27}, {20, 27}}, cat('S'));
    for (int x : {13, 16, 19})
        canvas.plot({{x, 21}, {x, 22}}, cat('S'));
    canvas.fillEllipse(25, 23.5, 3.5, 3.0, cat('F'));
    paintRows(canvas, kCat, 23, 19, {"F...F", "FP.PF"});
    paintRows(canvas, kCat, 23, 23, {"EEFEE", ".CPC.", ".CCC."});
}

// ---- the dog ----

void drawDogLegs(PixelCanvas &canvas, int offset, int top, bool far)
{
    if (far) {
        for (int x : {14, 20})
            canvas.fillRect(x - offset, top, 2, 28 - top, dog('D'));
        return;
    }
    for (int x : {11, 22}) {
        canvas.fillRect(x + offset, top, 2, 27 - top, dog('F'));
        canvas.fillRect(x + offset, 27, 2, 1, dog('C'));
    }
}

// Two separate drawings that both reach column 10 at the rump; switching between them with the
// phase is the wag.
void drawDogTail(PixelCanvas &canvas, int bob, bool raised)
{
    if (raised)
        paintRows(canvas, kDog, 5, 15 + bob, {"FF....", ".FF...", "..FFF.", "....FF"});
    else
        paintRows(canvas, kDog, 5, 19 + bob, {"...FFF", ".FFF..", "FF....", "F....."});
}

void drawDogBody(PixelCanvas &canvas, int bob)
{
    canvas.fillEllipse(17.5, 20.0 + bob, 8.0, 3.6, dog('F'));
    canvas.fillRect(13, 23 + bob, 9, 1, dog('C'));
    canvas.plot({{14, 19 + bob}, {15, 19 + bob}, {19, 18 + bob}}, dog('D'));
}

void drawDogHead(PixelCanvas &canvas, int x, int y, bool blink, bool happy, bool tongue)
{
    paintRows(canvas, kDog, x, y,
              {"..FFFF...", ".FRROFFF.", ".FRROFEF.", ".FRROFFFFFE", ".FRROFFFFFF", ".FRRFCCCCC", ".FFRFF",
               ".FFFFF", "FFFFFF", "FFFFF"});
    // The eye is already open at (x + 6, y + 2). Happy covers it with fur before drawing an arch
    // around it, while a blink only widens it to a two-pixel line.
    if (happy) {
        canvas.setPixel(x + 6, y + 2, dog('F'));
        canvas.plot({{x + 5, y + 2}, {x + 7, y + 2}, {x + 6, y + 1}}, dog('E'));
    } else if (blink) {
        paintRows(canvas, kDog, x + 5, y + 2, {"EE"});
    }
    // Hangs below the muzzle, on rows where the head's own letters stop at column x + 5.
    if (tongue)
        paintRows(canvas, kDog, x + 7, y + 6, {"TT", ".T"});
}

void drawDogFace(PixelCanvas &canvas, int phase, bool blink)
{
    canvas.fillEllipse(19, 11.5, 3.5, 4.5, dog('F'));
    canvas.fillRect(16, 7, 7, 1, dog('F'));
    // The ears hang outwards from columns 14 and 24, two pixels wide and narrowing to one on rows
    // 16 and 17. The final outline colours only empty pixels and cannot part an ear from the face
    // it touches, so columns 15 and 23 get a line of that colour here.
    for (int y = 8; y <= 17; ++y) {
        const int length = y >= 16 ? 1 : 2;
        canvas.fillRect(15 - length, y, length, 1, dog('R'));
        canvas.fillRect(24, y, length, 1, dog('R'));
        if (y >= 9 && y <= 15) {
            canvas.setPixel(15, y, dog('O'));
            canvas.setPixel(23, y, dog('O'));
        }
    }
    if (blink)
        paintRows(canvas, kDog, 16, 11, {"EE...EE"});
    else
        canvas.plot({{17, 11}, {21, 11}}, dog('E'));
    paintRows(canvas, kDog, 17, 13, {"CCECC", "CCCCC", ".CCC."});
    // Starts on the last muzzle row, so it has to follow the muzzle.
    if (phase == 1)
        canvas.plot({{19, 15}, {19, 16}, {20, 16}}, dog('T'));
}

void drawDogSitting(PixelCanvas &canvas, int phase, bool blink)
{
    // The tail lies flat on rows 25 to 27 on phase 0 and stands up along rows 21 to 26 on phase 1,
    // the phase in which the face also shows its tongue.
    if (phase == 0)
        paintRows(canvas, kDog, 6, 25, {"F.......", "FFF.....", "..FFFFFF"});
    else
        paintRows(canvas, kDog, 8, 21, {"F...", "F...", ".F..", ".F..", "..F.", "..FF"});
    canvas.fillEllipse(19, 22.0, 6.0, 5.5, dog('F'));
    canvas.fillEllipse(19, 21.5, 2.8, 4.5, dog('C'));
    canvas.fillRect(15, 27, 3, 1, dog('C'));
    canvas.fillRect(21, 27, 3, 1, dog('C'));
    drawDogFace(canvas, phase, blink);
}

void drawDogAsleep(PixelCanvas &canvas, int phase)
{
    canvas.fillRect(10, 27, 11, 1, dog('D'));
    // The centre rises together with the radius, so the belly keeps its lowest row at 27 while the
    // back goes from row 22 to row 20.
    canvas.fillEllipse(17, 24.5 - phase, 9.0, phase == 0 ? 3.3 : 3.7, dog('F'));
    canvas.fillRect(11, 26, 12, 1, dog('C'));
    paintRows(canvas, kDog, 5, 25, {"FFFF", "...F"});
    canvas.fillEllipse(28, 23.5, 4.0, 3.0, dog('F'));
    for (int y = 21; y <= 25; ++y)
        canvas.setPixel(28, y, dog('R'));
    paintRows(canvas, kDog, 30, 23, {"EE..", "CCE.", "CCCC"});
    paintRows(canvas, kDog, 29, 26, {"CCCCCC", "CCCCCC"});
}

} // namespace

void drawCat(PixelCanvas &canvas, const PetPose &pose, int phase, bool blink)
{
    using Kind = PetPose::Kind;
    switch (pose.kind) {
    case Kind::stand:
    case Kind::eat: {
        const bool eating = pose.kind == Kind::eat;
        const int offset = eating ? 0 : legOffset(pose.step);
        // On odd walking frames tail, body and head rise one row. The legs get the raised top as
        // well and grow by a row, so the paws do not leave the ground.
        const int bob = (!eating && pose.step && *pose.step % 2 == 1) ? -1 : 0;
        const int tipShift = eating ? phase : -phase;
        // Back to front: the body hides the tops of the far legs, and the near legs go over the
        // body.
        drawCatTail(canvas, bob, tipShift);
        drawCatLegs(canvas, offset, 25 + bob, true);
        drawCatSideBody(canvas, bob);
        drawCatLegs(canvas, offset, 25 + bob, false);
        // Eating shuts the eyes whatever `blink` says, and the head follows the phase down to the
        // food; when standing, the phase moves only the tail tip.
        if (eating)
            drawCatHead(canvas, 22, 15 + phase, true);
        else
            drawCatHead(canvas, 20, 11 + bob, blink);
        break;
    }
    case Kind::sit:
        drawCatSitting(canvas, phase, false, blink);
        break;
    case Kind::happy:
        drawCatSitting(canvas, phase, true, false);
        break;
    case Kind::sleep:
        drawCatAsleep(canvas, phase);
        break;
    }
    // Has to follow every part. It also rings pixels that were on the canvas before the call, so
    // the pet needs an empty canvas to get a contour of its own.
    canvas.outline(kCatOutline);
}

void drawDog(PixelCanvas &canvas, const PetPose &pose, int phase, bool blink)
{
    using Kind = PetPose::Kind;
    switch (pose.kind) {
    case Kind::stand:
    case Kind::eat:
    // Unlike the cat, which is happy sitting down, the dog is happy on its feet and shares the
    // standing parts.
    case Kind::happy: {
        const bool walking = pose.kind == Kind::stand && pose.step.has_value();
        const int offset = pose.kind == Kind::stand ? legOffset(pose.step) : 0;
        const int bob = (walking && *pose.step % 2 == 1) ? -1 : 0;
        bool tailRaised = phase == 0;
        int headX = 22;
        int headY = 10 + bob;
        if (pose.kind == Kind::eat) {
            headX = 24;
            headY = 15 + phase;
        } else if (pose.kind == Kind::happy) {
            // The happy head bounces up from row 10 to 9, whereas the eating head dips from 15 to
            // 16.
            headY = 10 - phase;
        }
        drawDogTail(canvas, bob, tailRaised);
        drawDogLegs(canvas, offset, 24 + bob, true);
        drawDogBody(canvas, bob);
        drawDogLegs(canvas, offset, 24 + bob, false);
        // The tongue shows in both happy frames, and in every second frame when standing still,
        // but not while walking or eating.
        const bool tongue = pose.kind == Kind::happy || (pose.kind == Kind::stand && !pose.step && phase == 1);
        drawDogHead(canvas, headX, headY, pose.kind == Kind::stand && blink, pose.kind == Kind::happy, tongue);
        break;
    }
    case Kind::sit:
        drawDogSitting(canvas, phase, blink);
        break;
    case Kind::sleep:
        drawDogAsleep(canvas, phase);
        break;
    }
    canvas.outline(kDogOutline);
}

void drawPet(PixelCanvas &canvas, PetKind kind, const PetPose &pose, int phase, bool blink)
{
    if (kind == PetKind::dog)
        drawDog(canvas, pose, phase, blink);
    else
        drawCat(canvas, pose, phase, blink);
}
