/*
 * Draws the cat and the dog on fresh canvases and checks them in two ways: chosen rows are turned
 * into letters and compared with sample text, and whole frames are compared with each other to
 * show what pose, step, phase and blink change. The last test covers clipping on a small canvas
 * and the heart and sleep marks.
 */
#include "ambient/PetSprites.h"

#include <gtest/gtest.h>

namespace {

// Within one map every colour is distinct, so a pixel matches at most one letter. The dot stands
// for an unpainted pixel.
const std::map<char, uint32_t> kCatLetters{{'O', 0xff142850}, {'F', 0xff2694f6}, {'S', 0xff145cbe},
                                           {'D', 0xff1e7ade}, {'C', 0xffa0e0ff}, {'E', 0xff201e28},
                                           {'W', 0xfffaffff}, {'P', 0xff8282f4}, {'.', 0}};
// The letters are separate for each animal: F, O, C and D are other colours here than in the cat's
// map. T is the tongue, which the tongue test looks up by this letter.
const std::map<char, uint32_t> kDogLetters{{'O', 0xff1a385c}, {'F', 0xff5cace6}, {'R', 0xff428ed0},
                                           {'D', 0xff4a92ce}, {'C', 0xff9cd8fa}, {'E', 0xff201e28},
                                           {'T', 0xff7c6ef0}, {'.', 0}};

// Each call starts from an empty canvas of the same size, so two results can be compared directly
// and differ only through the arguments.
PixelCanvas frame(PetKind kind, PetPose pose, int phase = 0, bool blink = false)
{
    PixelCanvas canvas(40, 30);
    drawPet(canvas, kind, pose, phase, blink);
    return canvas;
}

// Writes one letter per column, so a sample must be exactly 40 characters long. A colour outside
// the animal's map becomes a question mark, which no sample contains, so it fails the comparison
// and shows its place in the message.
std::string row(const PixelCanvas &canvas, int y, PetKind kind)
{
    const auto &letters = kind == PetKind::dog ? kDogLetters : kCatLetters;
    std::string text;
    for (int x = 0; x < canvas.width(); ++x) {
        char letter = '?';
        for (const auto &[l, word] : letters)
            if (word == canvas.pixel(x, y))
                letter = l;
        text += letter;
    }
    return text;
}

TEST(PetSpritesTest, FramesMatchTheirSampleRows)
{
    using enum PetKind;
    struct Case
    {
        PetKind kind;
        PetPose pose;
        int phase;
        bool blink;
        int y;
        const char *pixels;
    };
    // The samples pair up to isolate one effect. In the cat's row 16 a blink turns the white W
    // pixels into E. In row 27 the paws start at column 11 when standing, 12 in step 0 and 10 in
    // step 2.
    const Case cases[] = {
        {cat, PetPose::stand(), 0, false, 10, ".....................O......O..........."},
        {cat, PetPose::stand(), 0, false, 12, "....................OFPOOOOPFO.........."},
        {cat, PetPose::stand(), 0, false, 15, ".........OO.........OFFDDDDDFFO........."},
        {cat, PetPose::stand(), 0, false, 16, "........OFFO........OFFWEFWEFFO........."},
        {cat, PetPose::stand(), 0, false, 27, "...........OCCCDDOOODDCCCO.............."},
        {cat, PetPose::stand(), 0, false, 28, "............OOOOO...OOOOO..............."},
        {cat, PetPose::stand(), 0, true, 16, "........OFFO........OFFEEFEEFFO........."},
        {cat, PetPose::stand(0), 0, false, 27, "............OCCCOOODDOOCCCO............."},
        {cat, PetPose::stand(2), 0, false, 27, "..........OCCCOODDOOOCCCO..............."},
        {dog, PetPose::stand(), 0, false, 9, "........................OOOO............"},
        {dog, PetPose::stand(), 0, false, 12, "......................OFRROFEFOOO......."},
        {dog, PetPose::stand(), 0, false, 13, "......................OFRROFFFFFEO......"},
        {dog, PetPose::stand(), 0, false, 24, "..........OFFODDOOOODDFFO..............."},
        {dog, PetPose::stand(), 1, false, 16, "..............OOOOOOOOOFFRFFOTTO........"},
        {dog, PetPose::sit(), 0, false, 11, "............ORROFEFFFEFORRO............."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(row(frame(c.kind, c.pose, c.phase, c.blink), c.y, c.kind), c.pixels)
            << (c.kind == cat ? "cat" : "dog") << " row " << c.y << " phase " << c.phase << " blink " << c.blink;
}

TEST(PetSpritesTest, PosesStepsAndBlinks)
{
    EXPECT_EQ(PetPose::stand(), PetPose::stand());
    EXPECT_NE(PetPose::stand(), PetPose::stand(0));
    EXPECT_NE(PetPose::sit(), PetPose::stand());
    for (PetKind kind : kAllPetKinds) {
        // The walk has four steps but three pictures: steps 1 and 3 are the same one, passed
        // between the two strides.
        EXPECT_EQ(frame(kind, PetPose::stand(1)), frame(kind, PetPose::stand(3)));
        EXPECT_NE(frame(kind, PetPose::stand(0)), frame(kind, PetPose::stand(2)));
        for (PetPose pose : {PetPose::stand(), PetPose::sit()})
            EXPECT_NE(frame(kind, pose, 0, true), frame(kind, pose)) << "blink shows";
        // In these poses the phase does the animating, so a blink arriving at any time must leave
        // the frame alone.
        for (PetPose pose : {PetPose::sleep(), PetPose::eat(), PetPose::happy()}) {
            EXPECT_EQ(frame(kind, pose, 0, true), frame(kind, pose)) << "blink has no effect";
            EXPECT_NE(frame(kind, pose, 1), frame(kind, pose)) << "the alternate phase moves";
        }
        for (int y = 0; y < 30; ++y)
            EXPECT_EQ(frame(kind, PetPose::stand()).pixel(0, y), 0u) << "the left column stays empty";
    }
}

TEST(PetSpritesTest, TheDogShowsItsTongueOnlyWhenItShould)
{
    // Looks for the tongue's colour anywhere in the frame, so the result holds only as long as no
    // other part of the dog uses that colour.
    const auto tongueShows = [](PetPose pose, int phase) {
        const PixelCanvas canvas = frame(PetKind::dog, pose, phase);
        return std::count(canvas.pixels().begin(), canvas.pixels().end(), kDogLetters.at('T')) > 0;
    };
    EXPECT_TRUE(tongueShows(PetPose::stand(), 1));
    EXPECT_FALSE(tongueShows(PetPose::stand(), 0));
    EXPECT_TRUE(tongueShows(PetPose::sit(), 1));
    EXPECT_FALSE(tongueShows(PetPose::sit(), 0));
    EXPECT_TRUE(tongueShows(PetPose::happy(), 0));
    EXPECT_TRUE(tongueShows(PetPose::happy(), 1));
    // Walking hides the tongue in both phases, although the dog standing still shows it in phase
    // 1.
    for (int step = 0; step < 4; ++step)
        for (int phase = 0; phase < 2; ++phase)
            EXPECT_FALSE(tongueShows(PetPose::stand(step), phase)) << "step " << step;
}

TEST(PetSpritesTest, SmallCanvasesClipAndTheMarksHaveTheirShapes)
{
    // Half the usual width and two thirds of the height, so both pets reach past the edges. The
    // dog is drawn over the cat, so the pixel checked below has to be one that the sleeping dog
    // leaves uncovered.
    PixelCanvas small(20, 20);
    drawCat(small, PetPose::stand(), 0, false);
    drawDog(small, PetPose::sleep(), 1, false);
    EXPECT_EQ(small.pixel(9, 18), 0xff2694f6u) << "the cat's tail, inside the clipped frame";

    const auto heart = PixelCanvas::fromImage(heartImage());
    // The images come back as optionals, so each is checked before it is dereferenced.
    ASSERT_TRUE(heart.has_value());
    EXPECT_EQ(heart->width(), 7);
    EXPECT_EQ(heart->height(), 6);
    EXPECT_EQ(heart->pixel(1, 1), 0xffc8beffu);
    // Column 3 is the middle of the seven: the tip fills it in the last row, and the notch leaves
    // it empty in the first.
    EXPECT_EQ(heart->pixel(3, 5), 0xff6e5cffu);
    EXPECT_EQ(heart->pixel(3, 0), 0u);
    const auto z = PixelCanvas::fromImage(sleepGlyph());
    ASSERT_TRUE(z.has_value());
    EXPECT_EQ(z->width(), 5);
    // The ends of the two bars and the diagonal between them. Only the first pair needs its type
    // spelled out; the others take it from there.
    for (auto [x, y] : {std::pair{0, 0}, {4, 0}, {3, 1}, {2, 2}, {1, 3}, {0, 4}, {4, 4}})
        EXPECT_EQ(z->pixel(x, y), 0xffffffffu);
    // A pixel off the strokes must be empty, or a solid white block would pass too.
    EXPECT_EQ(z->pixel(1, 1), 0u);
}

} // namespace
