// Makes the sample catalogue of assets/catalogue: the database document with
// its records and the rules, and every record's banner, icon and list
// picture, drawn here (a sky, a ground, the game's emblem and its name in
// block letters) and written with the engine's PNG encoder, so the hashes in
// the records are the ones the game computes for its cache.
//
//   make-sample-catalogue OUTPUT_FOLDER
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Hash.h"
#include "engine/image/Png.h"
#include "engine/image/Texture2D.h"

namespace {

using engine::Color32;
using engine::Texture2D;

// Builds a complete catalogue folder from a fixed table of games: for each one it paints three
// pictures, writes them as PNG and puts their hashes into a JSON record, then saves the records
// and the access rules. Drawing goes in layers on a Texture2D, a shaded background first, then the
// emblem, then the text, and later pixels replace earlier ones. Rect, Disc and Polygon do the
// painting and stay within the picture, so the layout code above them may run over an edge.
// Nothing is random, so the same table gives the same drawings.
enum class Emblem { Plane, Fist, Tree, Bolt, Ball, Tank, Mask, Wheel, Star, Robot };

// One row of the table in main. The id, name, genre, androidId and enabled flag go into the
// database record; the colours and the shape only steer the drawing. The id also names the picture
// files, so two games with one id would overwrite each other's pictures.
struct Game {
    int id;
    std::string name;
    int genre;  // as the game numbers genres
    std::string androidId;
    bool enabled;
    Color32 sky, ground, emblem;
    Emblem shape;
};

// 5x7 capitals, digits and a few signs; one row a byte, the low five bits used.
const std::map<char, std::array<std::uint8_t, 7>>& Font() {
    // Built once, on the first call. Bit 0x10 is the leftmost column and 0x01 the rightmost: the
    // rows 0x10 of L light only the left column, and its last row 0x1F lights all five.
    static const std::map<char, std::array<std::uint8_t, 7>> font = {
        {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
        {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
        {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
        {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
        {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
        {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
        {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
        {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
        {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
        {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
        {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
        {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
        {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
        {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
        {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
        {' ', {0, 0, 0, 0, 0, 0, 0}},                      {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
    };
    return font;
}

// Blends from a (t = 0) to b (t = 1) and makes the result opaque whatever the alphas were. A
// channel of 200 mixed towards 0 at 0.45 gives 110. Keep t between 0 and 1, since a value outside
// could leave the range of a byte.
Color32 Mix(Color32 a, Color32 b, float t) {
    auto lerp = [t](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * t)); };
    return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), 255};
}

// Fills from x0, y0 up to but not including x1, y1, so neighbouring boxes that share an edge
// neither overlap nor leave a gap. The bounds are clipped to the picture, and a box with no width
// or height draws nothing.
void Rect(Texture2D& t, int x0, int y0, int x1, int y1, Color32 c) {
    for (int y = std::max(0, y0); y < std::min(t.Height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(t.Width(), x1); ++x) t.SetPixel(x, y, c);
}

// Tests each pixel of the picture against the squared radius, which needs no square root and lets
// the centre or rim lie outside the picture.
void Disc(Texture2D& t, float cx, float cy, float r, Color32 c) {
    for (int y = 0; y < t.Height(); ++y)
        for (int x = 0; x < t.Width(); ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) t.SetPixel(x, y, c);
}

/// A filled polygon (even-odd rule), points in pixels.
void Polygon(Texture2D& t, const std::vector<std::pair<float, float>>& points, Color32 c) {
    for (int y = 0; y < t.Height(); ++y)
        for (int x = 0; x < t.Width(); ++x) {
            bool inside = false;
            // j trails i by one and starts at the last point, so the closing edge is included
            // without repeating the first point. With no points the loop does not run, and the
            // wrapped value of j is never used.
            for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                const auto [xi, yi] = points[i];
                const auto [xj, yj] = points[j];
                // Counts the edges crossed to the right of the pixel; an odd count means inside.
                // The first test skips horizontal edges, which keeps the division from having a
                // zero divisor, and counts a corner shared by a rising pair of edges once. For the
                // edge (0,0) to (10,10) at y = 4 the crossing is at x = 4, so pixel 3 toggles and
                // pixel 4 does not.
                if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
            }
            if (inside) t.SetPixel(x, y, c);
        }
}

void Text(Texture2D& t, const std::string& text, int x, int y, int scale, Color32 c) {
    for (const char raw : text) {
        // Lower case shares the capitals' glyphs. The cast to unsigned char is needed because
        // toupper is undefined for negative values other than EOF.
        const char ch = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
        const auto glyph = Font().find(ch);
        if (glyph != Font().end())
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (glyph->second[row] & (0x10 >> col)) Rect(t, x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, c);
        // Five columns and one blank. A character without a glyph advances too, which keeps the
        // drawn text in step with TextWidth.
        x += 6 * scale;
    }
}

// Six columns a character, less the blank after the last one: 15 characters at scale 4 take 15 *
// 24 - 4 = 356 pixels. An empty text gives -scale.
int TextWidth(const std::string& text, int scale) { return static_cast<int>(text.size()) * 6 * scale - scale; }

/// The game's emblem in a box of side s at (x, y).
void DrawEmblem(Texture2D& t, Emblem shape, float x, float y, float s, Color32 c) {
    const Color32 dark = Mix(c, {0, 0, 0, 255}, 0.45f);
    // Maps shares of the box to pixels: with x = 16 and s = 104, u = 0.5 lands at 68. The shapes
    // below are given in such shares, so one description serves all three picture sizes.
    auto P = [&](float u, float v) { return std::pair<float, float>{x + u * s, y + v * s}; };
    switch (shape) {
        case Emblem::Plane:
            Polygon(t, {P(0.5f, 0.05f), P(0.58f, 0.4f), P(0.95f, 0.6f), P(0.58f, 0.58f), P(0.56f, 0.82f), P(0.7f, 0.95f),
                        P(0.3f, 0.95f), P(0.44f, 0.82f), P(0.42f, 0.58f), P(0.05f, 0.6f), P(0.42f, 0.4f)}, c);
            break;
        case Emblem::Fist:
            Disc(t, x + 0.5f * s, y + 0.45f * s, 0.3f * s, c);
            Rect(t, int(x + 0.32f * s), int(y + 0.55f * s), int(x + 0.68f * s), int(y + 0.95f * s), c);
            // Three dark lines between the fingers, 0.14 of the box apart; the added 2 keeps each
            // at least two pixels wide after rounding down.
            for (int k = 0; k < 3; ++k) Rect(t, int(x + (0.3f + k * 0.14f) * s), int(y + 0.3f * s), int(x + (0.31f + k * 0.14f) * s) + 2, int(y + 0.55f * s), dark);
            break;
        case Emblem::Tree:
            Polygon(t, {P(0.5f, 0.05f), P(0.9f, 0.7f), P(0.1f, 0.7f)}, c);
            Rect(t, int(x + 0.43f * s), int(y + 0.7f * s), int(x + 0.57f * s), int(y + 0.95f * s), dark);
            break;
        case Emblem::Bolt:
            Polygon(t, {P(0.6f, 0.02f), P(0.2f, 0.55f), P(0.45f, 0.55f), P(0.35f, 0.98f), P(0.8f, 0.4f), P(0.55f, 0.4f)}, c);
            break;
        case Emblem::Ball:
            Disc(t, x + 0.5f * s, y + 0.5f * s, 0.42f * s, c);
            // The added 1 on the far side keeps the seam visible when both edges round down to the
            // same pixel.
            Rect(t, int(x + 0.08f * s), int(y + 0.48f * s), int(x + 0.92f * s), int(y + 0.52f * s) + 1, dark);
            Rect(t, int(x + 0.48f * s), int(y + 0.08f * s), int(x + 0.52f * s) + 1, int(y + 0.92f * s), dark);
            break;
        case Emblem::Tank:
            Rect(t, int(x + 0.1f * s), int(y + 0.55f * s), int(x + 0.9f * s), int(y + 0.85f * s), c);
            Rect(t, int(x + 0.3f * s), int(y + 0.38f * s), int(x + 0.7f * s), int(y + 0.55f * s), c);
            Rect(t, int(x + 0.7f * s), int(y + 0.43f * s), int(x + 0.98f * s), int(y + 0.49f * s), c);
            for (int k = 0; k < 4; ++k) Disc(t, x + (0.22f + k * 0.19f) * s, y + 0.86f * s, 0.07f * s, dark);
            break;
        case Emblem::Mask:
            Disc(t, x + 0.5f * s, y + 0.5f * s, 0.42f * s, c);
            Polygon(t, {P(0.22f, 0.38f), P(0.45f, 0.45f), P(0.4f, 0.55f), P(0.2f, 0.5f)}, dark);
            Polygon(t, {P(0.78f, 0.38f), P(0.55f, 0.45f), P(0.6f, 0.55f), P(0.8f, 0.5f)}, dark);
            break;
        case Emblem::Wheel:
            // Largest disc first: tyre, rim and hub each cover the middle of the one before, so
            // the order cannot change.
            Disc(t, x + 0.5f * s, y + 0.5f * s, 0.44f * s, dark);
            Disc(t, x + 0.5f * s, y + 0.5f * s, 0.3f * s, c);
            Disc(t, x + 0.5f * s, y + 0.5f * s, 0.08f * s, dark);
            break;
        case Emblem::Star: {
            std::vector<std::pair<float, float>> star;
            for (int k = 0; k < 10; ++k) {
                // Starts a quarter turn back, at the smallest y, and goes on by 36 degrees a step,
                // ten steps for the full circle.
                const float angle = -1.5707963f + k * 0.6283185f;
                // Even steps are the tips and odd ones the notches between them, which makes five
                // points; in a box of 100 the radii are 46 and 19.
                const float r = (k % 2 == 0 ? 0.46f : 0.19f) * s;
                star.emplace_back(x + 0.5f * s + r * std::cos(angle), y + 0.52f * s + r * std::sin(angle));
            }
            Polygon(t, star, c);
            break;
        }
        case Emblem::Robot:
            Rect(t, int(x + 0.25f * s), int(y + 0.2f * s), int(x + 0.75f * s), int(y + 0.6f * s), c);
            Rect(t, int(x + 0.2f * s), int(y + 0.62f * s), int(x + 0.8f * s), int(y + 0.95f * s), c);
            Disc(t, x + 0.38f * s, y + 0.38f * s, 0.06f * s, dark);
            Disc(t, x + 0.62f * s, y + 0.38f * s, 0.06f * s, dark);
            Rect(t, int(x + 0.48f * s), int(y + 0.05f * s), int(x + 0.52f * s) + 1, int(y + 0.2f * s), c);
            break;
    }
}

Texture2D Scene(const Game& game, int width, int height) {
    Texture2D t(width, height);
    // Two thirds sky, rounded down: 85 of 128 rows, 106 of 160.
    const int horizon = height * 2 / 3;
    for (int y = 0; y < height; ++y) {
        // The sky pales towards the horizon, by just under 35 percent white, and the ground
        // darkens below it by up to 30 percent black. The max calls keep the divisors from being
        // zero in a very low picture.
        const Color32 row = y < horizon ? Mix(game.sky, {255, 255, 255, 255}, 0.35f * y / std::max(1, horizon))
                                        : Mix(game.ground, {0, 0, 0, 255}, 0.3f * (y - horizon) / std::max(1, height - horizon));
        Rect(t, 0, y, width, y + 1, row);
    }
    return t;
}

Texture2D Banner(const Game& game) {
    Texture2D t = Scene(game, 512, 128);
    DrawEmblem(t, game.shape, 16, 12, 104, game.emblem);
    // Takes the largest scale at which the name fits 360 pixels, so it ends by x = 496 of 512. A
    // name of 16 characters needs 380 at scale 4 and drops to 3. The loop stops at 1, where a
    // still longer name is cut off at the edge.
    int scale = 4;
    while (scale > 1 && TextWidth(game.name, scale) > 360) --scale;
    // The black copy, two pixels off, is the shadow and has to come before the white one.
    Text(t, game.name, 136 + 2, 40 + 2, scale, {0, 0, 0, 255});
    Text(t, game.name, 136, 40, scale, {255, 255, 255, 255});
    Text(t, "PLAY NOW!", 136, 92, 2, {255, 230, 80, 255});
    return t;
}

Texture2D Icon(const Game& game) {
    Texture2D t = Scene(game, 128, 128);
    DrawEmblem(t, game.shape, 14, 6, 100, game.emblem);
    std::string initials;
    // True at the start and after a space, so the first character of each word is taken, and
    // repeated spaces add nothing: "Iron Fist Arena" gives IFA.
    bool next = true;
    for (const char c : game.name) {
        if (next && c != ' ') initials += c;
        next = c == ' ';
    }
    // Centred on x = 64 by half the text's width: IFA is 51 pixels wide at scale 3 and starts at
    // 39. Its 21 rows end at 125, inside the 128.
    Text(t, initials, 64 - TextWidth(initials, 3) / 2, 104, 3, {255, 255, 255, 255});
    return t;
}

Texture2D ListItem(const Game& game) {
    Texture2D t = Scene(game, 480, 160);
    DrawEmblem(t, game.shape, 20, 20, 120, game.emblem);
    // The same fitting as on the banner with less room: "Iron Fist Arena" needs 356 at scale 4,
    // over the 300, and is drawn at 3 with 267.
    int scale = 4;
    while (scale > 1 && TextWidth(game.name, scale) > 300) --scale;
    Text(t, game.name, 160, 50, scale, {255, 255, 255, 255});
    Text(t, "FREE", 160, 100, 3, {255, 230, 80, 255});
    return t;
}

// Encodes once and uses the same bytes for the file and the hash, so the hash is that of the PNG
// file and not of the pixels. The folder has to exist already, since opening a file does not
// create it.
std::string Write(const std::filesystem::path& folder, const std::string& name, const Texture2D& picture) {
    const std::vector<std::uint8_t> bytes = engine::Png::Encode(picture);
    std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return engine::Sha1Hex(bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make-sample-catalogue OUTPUT_FOLDER\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    // Makes the output folder as well when it is absent, and accepts one that is already there. It
    // has to come before the first Write.
    std::filesystem::create_directories(out / "pictures");
    // Genres as the game numbers them: 3 Action, 4 Fighting (the game's own), 10 Adventure,
    // 7 Superhero, 9 Sports (its fallbacks), 1 Racing (neither, never asked for).
    const std::vector<Game> games = {
        {101, "Sky Fighter", 3, "com.rezavazorod.skyfighter", true, {70, 130, 200, 255}, {60, 110, 60, 255}, {230, 230, 240, 255}, Emblem::Plane},
        {102, "Iron Fist Arena", 4, "com.rezavazorod.ironfist", true, {150, 40, 40, 255}, {80, 60, 50, 255}, {240, 200, 160, 255}, Emblem::Fist},
        {103, "Jungle Quest", 10, "com.rezavazorod.junglequest", true, {90, 170, 120, 255}, {50, 90, 30, 255}, {30, 120, 40, 255}, Emblem::Tree},
        {104, "Captain Volt", 7, "com.rezavazorod.captainvolt", true, {30, 30, 90, 255}, {40, 40, 60, 255}, {255, 220, 40, 255}, Emblem::Bolt},
        {105, "Street Hoops", 9, "com.rezavazorod.streethoops", true, {240, 150, 60, 255}, {90, 90, 90, 255}, {230, 110, 30, 255}, Emblem::Ball},
        {106, "Desert Raid", 3, "com.rezavazorod.desertraid", true, {230, 190, 120, 255}, {200, 160, 90, 255}, {90, 100, 60, 255}, Emblem::Tank},
        {107, "Shadow Dojo", 4, "com.rezavazorod.shadowdojo", false, {40, 20, 60, 255}, {30, 30, 30, 255}, {200, 200, 210, 255}, Emblem::Mask},
        {108, "Moto Rush", 9, "", true, {120, 180, 230, 255}, {70, 70, 70, 255}, {220, 40, 40, 255}, Emblem::Wheel},
        {109, "Mecha Legends", 10, "com.rezavazorod.mechalegends", true, {100, 110, 130, 255}, {60, 60, 70, 255}, {180, 190, 210, 255}, Emblem::Robot},
        {110, "Turbo Kart", 1, "com.rezavazorod.turbokart", true, {90, 200, 250, 255}, {70, 150, 70, 255}, {250, 80, 160, 255}, Emblem::Wheel},
        {0, "Outpost Strike", 3, "com.rezavazorod.outpoststrike", true, {60, 80, 70, 255}, {90, 80, 60, 255}, {200, 180, 60, 255}, Emblem::Star},
    };
    // The ordered kind keeps keys in the order they are added, where plain nlohmann::json would
    // sort them.
    nlohmann::ordered_json promos = nlohmann::ordered_json::object();
    // Counts records, not game ids: the eleven games get the keys 1001 to 1011 in table order.
    int key = 1;
    for (const Game& game : games) {
        const std::string stem = "g" + std::to_string(game.id);
        nlohmann::ordered_json record;
        record["_id"] = game.id;
        record["_isEnabled"] = game.enabled;
        record["androidID"] = game.androidId;
        // A made-up id of fixed length: game 101 gets id1400000101, and game 0 gets id1400000000.
        record["appleID"] = "id" + std::to_string(1400000000 + game.id);
        record["gameName"] = game.name;
        record["gameGenre"] = game.genre;
        // Writes the picture and returns its entry for the record in one step, so no entry is made
        // without a Write. The address keeps the {{server}} mark, which the server answers with
        // its own address, so the document does not depend on a port.
        auto picture = [&](const char* kind, const Texture2D& drawn) {
            const std::string file = stem + "_" + kind + ".png";
            return nlohmann::ordered_json{{"imageURL", "{{server}}/pictures/" + file}, {"hash", Write(out / "pictures", file, drawn)}};
        };
        record["bannerImage"] = picture("banner", Banner(game));
        record["iconImage"] = picture("icon", Icon(game));
        record["listItemImage"] = picture("list", ListItem(game));
        // Database keys are the backend's push keys: digits here.
        promos[std::to_string(1000 + key++)] = record;
    }
    const nlohmann::ordered_json database = {{"crossPromos", promos}, {"version", 1}};
    std::ofstream(out / "database.json") << database.dump(2) << '\n';
    // The index names the record field gameGenre, so renaming that field above means changing it
    // here too.
    const nlohmann::ordered_json rules = {{"rules", {{".read", true}, {".write", false}, {"crossPromos", {{".indexOn", {"gameGenre"}}}}}}};
    std::ofstream(out / "rules.json") << rules.dump(2) << '\n';
    // The 3 stands for the picture calls in the loop and has to change with them.
    std::cout << "make-sample-catalogue: " << games.size() << " records and " << games.size() * 3 << " pictures in " << out.string() << '\n';
    return 0;
}
