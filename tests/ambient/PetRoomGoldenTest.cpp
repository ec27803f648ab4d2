// Whole rooms against hashes taken once from rooms that were looked at: any change in what is
// painted, where an overlay sits or what its frames hold changes them. After a deliberate change
// in the drawing, look at the rooms again and take the new values from the failure messages.
#include "ambient/PetRoom.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

struct Fnv
{
    quint64 value = 0xcbf29ce484222325ull;
    void add(quint64 word)
    {
        for (int i = 0; i < 8; ++i) {
            value ^= (word >> (8 * i)) & 0xff;
            value *= 0x100000001b3ull;
        }
    }
    void add(const QImage &image)
    {
        const auto pixels = PixelCanvas::fromImage(image);
        add(quint64(image.width()) << 32 | quint64(image.height()));
        if (pixels)
            for (const uint32_t word : pixels->pixels())
                add(word);
    }
    void add(const RoomAmbient &ambient)
    {
        for (const int n : {ambient.x, ambient.y, ambient.width, ambient.height, int(ambient.fps * 100)})
            add(quint64(qint64(n)));
        for (const QImage &frame : ambient.frames)
            add(frame);
    }
    QString hex() const { return QString::number(value, 16).rightJustified(16, QLatin1Char('0')); }
};

QString imageHash(const PetRoom &room)
{
    Fnv hash;
    hash.add(room.image);
    return hash.hex();
}

QString overlayHash(const PetRoom &room)
{
    Fnv hash;
    for (const RoomAmbient &ambient : room.ambient)
        hash.add(ambient);
    for (const auto &[kind, front] : room.bedFronts) {
        hash.add(quint64(kind));
        hash.add(front);
    }
    return hash.hex();
}

TEST(PetRoomGoldenTest, RoomsByTimeOfDayAndSeason)
{
    using enum PetDaylight;
    using enum PetTheme;
    struct Case
    {
        int width;
        int height;
        int corner;
        PetDaylight daylight;
        PetTheme theme;
        bool decor;
        const char *image;
        const char *overlays;
    };
    // The pet page's room (720 x 200 points at 3 points a pixel), then the other sizes.
    const Case cases[] = {
        {240, 67, 1, morning, plain, true, "a72786243bc7c847", "3ea3882a1f7b1f41"},
        {240, 67, 1, day, plain, true, "215fe8c3e923c978", "e61a00a1b74bb6bd"},
        {240, 67, 1, sunset, plain, true, "30f01039164f5045", "f3561324a9228854"},
        {240, 67, 1, night, plain, true, "995d8c9b199d1547", "dd30b8a9ef6f5ecd"},
        {240, 67, 1, day, christmas, true, "8e709f0f9599813f", "2ca1734e29cf2ee8"},
        {240, 67, 1, night, christmas, true, "384d94c0230bdffb", "62141351cbbc94f7"},
        {240, 67, 1, night, christmas, false, "ec53ecc4efd7f0aa", "304f57bab4e09e87"},
        {180, 60, 2, sunset, christmas, true, "e8f49ac98df0e57f", "cc2244927137312e"},
        {130, 60, 4, night, plain, true, "ee6f76864661a16f", "fbf421001c20eb57"},
        {130, 60, 4, morning, christmas, true, "23956e0ce51b80e8", "73dbf7ec9abd7d8f"},
        {90, 50, 2, day, christmas, true, "79b5e2eb153db39d", "165cf9be111808df"},
        {90, 50, 2, night, plain, true, "d8654cbeba4c5f2d", "7342864bf96edc5e"},
    };
    const DecorPieces none;
    for (const Case &c : cases) {
        const PetRoom room =
            PetRoom::build(c.width, c.height, c.corner, c.daylight, c.theme, c.decor ? DecorPieces::bundled() : none);
        ASSERT_FALSE(room.isEmpty());
        SCOPED_TRACE(testing::Message() << "{" << c.width << ", " << c.height << ", " << c.corner << ", "
                                        << int(c.daylight) << ", " << int(c.theme) << ", " << c.decor << "}");
        EXPECT_EQ(imageHash(room).toStdString(), c.image);
        EXPECT_EQ(overlayHash(room).toStdString(), c.overlays);
    }
}

TEST(PetRoomGoldenTest, TheBundledDecorSheetHoldsEveryPiece)
{
    const DecorPieces &decor = DecorPieces::bundled();
    ASSERT_EQ(decor.hearthFrames.size(), 4u);
    EXPECT_TRUE(decor.hearthTop);
    EXPECT_EQ(decor.hanging.size(), 2u);
    EXPECT_EQ(decor.fire.frames.size(), 4u);
    // The fireplace fits the chimney breast; the ornaments fit above and beside it.
    for (const DecorPiece &frame : decor.hearthFrames) {
        EXPECT_EQ(frame.right - frame.left + 1, 32);
        EXPECT_LE(frame.bottom - frame.top + 1, 30);
        EXPECT_EQ(frame.bottom, 47);
    }
    EXPECT_LE(decor.hearthTop->bottom - decor.hearthTop->top + 1, 14);
    // The room needs the rooms' hearth images too: the same rooms build without it.
    EXPECT_NE(imageHash(PetRoom::build(240, 67, 1, PetDaylight::day, PetTheme::christmas)),
              imageHash(PetRoom::build(240, 67, 1, PetDaylight::day, PetTheme::christmas, DecorPieces{})));
}

} // namespace
