/*
 * Draws the 3D scene on the CPU: PaintWorld turns the floor, level boxes, NPCs, pickups and
 * grenades into triangles, which are shaded, clipped, projected and filled against a depth buffer.
 * Hits, shots and blasts are not reported to it; it infers them by comparing this frame's state
 * with what it kept from the last one, so it has to run once per drawn frame. PaintWorld comes
 * first, because PaintOverlay and PaintMinimap draw from the view flag, timers and map markers it
 * leaves behind. The solid shapes go in before the translucent blast discs, which test depth but
 * do not write it.
 */
#include "desktop/WorldPainter.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/core/Time.h"
#include "engine/scene/Objects.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "platform/minimap/Minimap.h"
#include "platform/minimap/MinimapItem.h"
#include "platform/shooter/Grenade.h"
#include "platform/shooter/Level.h"
#include "platform/shooter/NpcHealth.h"
#include "platform/shooter/PlayerController.h"
#include "platform/shooter/PlayerWeapons.h"
#include "platform/shooter/Weapon.h"

namespace desktop {
namespace {

// Points from the surface towards the light. It is mostly upward, so the floor gets 0.5 + 0.5 *
// 0.87, about 0.93 of its colour, while a face turned away keeps 0.5.
const glm::vec3 LIGHT = glm::normalize(glm::vec3(0.35f, 1.0f, -0.45f));
// Fog grows linearly between these distances from the eye. At 57.5 units it is half way, and since
// Triangle mixes in at most 60% sky, the surface there is 30% sky.
constexpr float FOG_START = 25.0f;
constexpr float FOG_END = 90.0f;
constexpr float FLOOR_HALF = 31.0f;
constexpr int FLOOR_TILES = 12;
// These durations are compared with now_, which is taken from realtimeSinceStartup, so the effects
// are timed by that clock and not by the game's time scale.
constexpr double HIT_FLASH = 0.15;
constexpr double BLAST_TIME = 0.45;
constexpr double MUZZLE_TIME = 0.06;

const glm::vec4 ENEMY_UNIFORM{0.62f, 0.16f, 0.12f, 1.0f};
const glm::vec4 ENEMY_LEGS{0.22f, 0.22f, 0.26f, 1.0f};
const glm::vec4 ENEMY_SKIN{0.88f, 0.68f, 0.52f, 1.0f};
const glm::vec4 DEAD_TINT{0.45f, 0.42f, 0.40f, 1.0f};

// Packs generation and index into one map key: generation 2 with index 5 gives 0x200000005.
// Objects that share an index but differ in generation stay distinct, so a newcomer does not
// inherit another object's remembered state.
std::uint64_t Key(const engine::Object& object) {
    return (static_cast<std::uint64_t>(object.handle().generation) << 32) | object.handle().index;
}

}  // namespace

// Returns false, leaving the canvas as it was, when there is no main camera. The shot and blast
// counts restart at zero here, so the caller must read them after this call and before the next
// one.
bool WorldPainter::PaintWorld(Canvas2D& canvas, const engine::World& world) {
    canvas_ = &canvas;
    triangles_ = 0;
    shotsStarted_ = 0;
    blastsStarted_ = 0;
    haveView_ = false;
    mapShown_ = false;
    now_ = engine::Time::realtimeSinceStartup();
    engine::Camera* camera = engine::Camera::main();
    // Without a camera the remembered state is dropped. Otherwise grenades that vanished in the
    // meantime would all show as blasts, and changed hit points or rounds as hits and shots, once
    // a camera is back.
    if (!camera) {
        targets_.clear();
        grenades_.clear();
        blasts_.clear();
        lastRounds_ = -1;
        lastPlayerHitPoints_ = -1;
        fade_ = 0;
        return false;
    }
    haveView_ = true;
    const int w = canvas.width(), h = canvas.height();
    // 1.0 is the depth of the far plane after the divide, so whatever lies in front of it passes
    // the first test. The buffer is resized here too, and must match the canvas because Raster and
    // Disc index it by the canvas width.
    depth_.assign(static_cast<std::size_t>(w) * h, 1.0f);
    sky_ = camera->backgroundColor;
    canvas.Clear(sky_);
    const glm::mat4 eyeWorld = camera->transform().localToWorldMatrix();
    eye_ = glm::vec3(eyeWorld[3]);
    // The engine looks along +Z; the projection along -Z.
    const glm::mat4 view = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(eyeWorld);
    const float aspect = static_cast<float>(w) / static_cast<float>(std::max(1, h));
    // The limits keep the matrix usable whatever the camera holds: a field of view near 0 or 180
    // degrees, a near plane at zero, or a far plane not beyond the near one would break the
    // projection.
    const glm::mat4 projection =
        glm::perspective(glm::radians(std::clamp(camera->fieldOfView, 10.0f, 150.0f)), aspect,
                         std::max(0.01f, camera->nearClipPlane), std::max(camera->nearClipPlane + 1.0f, camera->farClipPlane));
    // Pixels covered by one world unit at a clip w of 1; Disc divides it by the actual w. With a
    // 60 degree view and 720 rows it is about 624, so one unit at depth 10 covers some 62 pixels.
    projectionScale_ = projection[1][1] * h * 0.5f;
    viewProjection_ = projection * view;

    // Floor: a checker of two earth tones.
    const float tile = 2 * FLOOR_HALF / FLOOR_TILES;
    for (int i = 0; i < FLOOR_TILES; ++i)
        for (int j = 0; j < FLOOR_TILES; ++j) {
            const float x0 = -FLOOR_HALF + i * tile, z0 = -FLOOR_HALF + j * tile;
            const glm::vec4 color = (i + j) % 2 ? glm::vec4(0.47f, 0.43f, 0.34f, 1) : glm::vec4(0.42f, 0.39f, 0.31f, 1);
            // The corner order gives both triangles a normal along +Y. Reversed, Triangle would
            // discard them as facing away from an eye above the floor.
            Triangle({x0, 0, z0}, {x0, 0, z0 + tile}, {x0 + tile, 0, z0 + tile}, color);
            Triangle({x0, 0, z0}, {x0 + tile, 0, z0 + tile}, {x0 + tile, 0, z0}, color);
        }

    // Walls and cover: every solid box of the level.
    for (const platform::shooter::Box& box : platform::shooter::Level::Obstacles()) {
        const glm::vec3 size = box.max - box.min;
        const bool wall = size.y > 2.0f;
        Box(glm::mat4(1.0f), box.Center(), size, wall ? glm::vec4(0.58f, 0.60f, 0.62f, 1) : glm::vec4(0.55f, 0.40f, 0.22f, 1));
    }

    // The NPCs: legs, uniform, head and rifle; a hit flashes, the dead lie down.
    std::map<std::uint64_t, Seen> seen;
    // Stays at -1 when no player is among the targets, which the hurt check below takes as nothing
    // to compare.
    float playerHitPoints = -1;
    for (platform::shooter::Target* target : platform::shooter::Level::Targets()) {
        if (auto* player = dynamic_cast<platform::shooter::PlayerController*>(target)) {
            playerHitPoints = player->hitPoints;
            fade_ = player->fadeAlpha;
            continue;
        }
        auto* npc = dynamic_cast<platform::shooter::NpcHealth*>(target);
        if (!npc) continue;
        // An NPC seen for the first time starts from its present hit points, so it does not flash
        // merely for having appeared.
        Seen state = targets_.count(Key(*npc)) ? targets_[Key(*npc)] : Seen{npc->hitPoints, 0};
        if (npc->hitPoints < state.hitPoints) state.flashUntil = now_ + HIT_FLASH;
        state.hitPoints = npc->hitPoints;
        seen[Key(*npc)] = state;
        glm::mat4 model = npc->transform().localToWorldMatrix();
        // Strips the scale from the three axes and keeps rotation and position: the body is sized
        // from hitRadius and hitHeight, and the object's own scale must not stretch it again.
        model[0] = glm::vec4(glm::normalize(glm::vec3(model[0])), 0);
        model[1] = glm::vec4(glm::normalize(glm::vec3(model[1])), 0);
        model[2] = glm::vec4(glm::normalize(glm::vec3(model[2])), 0);
        glm::vec4 tint(1.0f);
        if (npc->dead()) {
            // Turning -90 degrees about X sends the body's up axis to its own backward direction
            // and its front upwards, so the figure lies on its back; the translation, applied in
            // the standing frame, lifts it by 0.2.
            model = glm::rotate(glm::translate(model, {0, 0.2f, 0}), glm::radians(-90.0f), {1, 0, 0});
            tint = DEAD_TINT;
        }
        const bool flash = state.flashUntil > now_ && !npc->dead();
        const float r = npc->hitRadius, height = npc->hitHeight;
        auto part = [&](glm::vec4 color) { return flash ? glm::vec4(1.0f, 0.95f, 0.85f, 1) : color * tint; };
        // The parts stack without gaps as fractions of the height: legs 0 to 0.44, uniform 0.44 to
        // 0.80, head 0.80 to 0.98. The rifle sticks out along +Z, the way the NPC faces.
        Box(model, {0, height * 0.22f, 0}, {r * 1.1f, height * 0.44f, r * 0.7f}, part(ENEMY_LEGS));
        Box(model, {0, height * 0.62f, 0}, {r * 1.7f, height * 0.36f, r * 0.95f}, part(ENEMY_UNIFORM));
        Box(model, {0, height * 0.89f, 0}, {r * 0.8f, height * 0.18f, r * 0.8f}, part(ENEMY_SKIN));
        Box(model, {r * 0.6f, height * 0.62f, r * 0.9f}, {0.08f, 0.1f, 0.8f}, part({0.1f, 0.1f, 0.1f, 1}));
    }
    // Only NPCs met in this pass are carried over, so entries for those that are gone do not pile
    // up.
    targets_ = std::move(seen);
    // Both readings must be real ones, so a player who has just appeared or disappeared does not
    // cause a red screen; healing does not either.
    if (playerHitPoints >= 0 && lastPlayerHitPoints_ >= 0 && playerHitPoints < lastPlayerHitPoints_) hurtUntil_ = now_ + 0.25;
    lastPlayerHitPoints_ = playerHitPoints;

    // Pickups turn slowly where they wait.
    for (auto* item : world.FindObjectsOfType<platform::minimap::MinimapItem>()) {
        const glm::vec3 at = item->transform().position();
        // Wrapping at one full turn before the cast keeps the float precise after a long run. The
        // bobbing uses twice the angle, so it also meets itself at the wrap without a jump.
        const float turn = static_cast<float>(std::fmod(now_, 6.2831853));
        const glm::mat4 model = glm::rotate(glm::translate(glm::mat4(1.0f), at), turn, {0, 1, 0});
        const bool grenade = item->icon == "grenade";
        Box(model, {0, 0.35f + 0.1f * std::sin(turn * 2), 0}, {0.5f, 0.5f, 0.5f},
            grenade ? glm::vec4(0.25f, 0.55f, 0.2f, 1) : glm::vec4(0.9f, 0.8f, 0.2f, 1));
    }

    // Thrown grenades, and a blast where one went off.
    std::map<std::uint64_t, glm::vec3> flying;
    for (auto* grenade : world.FindObjectsOfType<platform::shooter::Grenade>()) {
        const glm::vec3 at = grenade->transform().position();
        flying[Key(*grenade)] = at;
        Box(glm::mat4(1.0f), at + glm::vec3(0, 0.12f, 0), {0.22f, 0.22f, 0.22f}, {0.2f, 0.3f, 0.15f, 1});
    }
    // A grenade known last frame and absent now is taken to have gone off at its last seen
    // position, whatever removed it. Window::Draw plays one sound for each blast counted here.
    for (const auto& [key, at] : grenades_)
        if (!flying.count(key)) {
            blasts_.push_back({at, now_});
            ++blastsStarted_;
        }
    grenades_ = std::move(flying);
    std::erase_if(blasts_, [&](const Blast& blast) { return now_ - blast.start > BLAST_TIME; });
    // The orange disc goes first and the smaller pale one over it. Half way through, at 0.225, the
    // outer radius is 3 and its alpha 0.425; both fade to nothing as t reaches 1.
    for (const Blast& blast : blasts_) {
        const float t = static_cast<float>((now_ - blast.start) / BLAST_TIME);
        Disc(blast.at + glm::vec3(0, 0.8f, 0), 1.0f + 4.0f * t, {1.0f, 0.62f - 0.3f * t, 0.15f, 0.85f * (1 - t)});
        Disc(blast.at + glm::vec3(0, 0.8f, 0), 0.5f + 2.0f * t, {1.0f, 0.95f, 0.6f, 0.9f * (1 - t)});
    }

    // The player's gun: a shot is a drop in the loaded rounds of the same weapon.
    if (auto* weapons = world.FindObjectOfType<platform::shooter::PlayerWeapons>()) {
        const int rounds = weapons->LoadedRounds(), slot = weapons->currentWeapon();
        const platform::shooter::Weapon* current = weapons->CurrentWeapon();
        grenadeSelected_ = current && current->settings.thrown();
        // The slot must be unchanged, or switching to a weapon with fewer rounds would look like
        // firing. A reload raises the count and is ignored, and several rounds lost within one
        // frame still count as one shot.
        if (slot == lastWeapon_ && lastRounds_ >= 0 && rounds < lastRounds_ && !grenadeSelected_) {
            muzzleUntil_ = now_ + MUZZLE_TIME;
            ++shotsStarted_;
        }
        lastRounds_ = rounds;
        lastWeapon_ = slot;
    }

    // The map: where the markers are, kept for drawing above the interface.
    map_.clear();
    if (auto* map = platform::minimap::Minimap::Find(); map && map->gameObject().activeInHierarchy()) {
        mapShown_ = true;
        // PaintMinimap divides by this radius, so a zero or negative setting is replaced here.
        mapRadius_ = map->mapRadius > 0 ? map->mapRadius : 100.0f;
        for (const auto& marker : map->Markers()) {
            glm::vec4 color{0.95f, 0.3f, 0.25f, 1};
            if (marker.icon == "grenade") color = {0.3f, 0.9f, 0.3f, 1};
            map_.push_back({marker.mapPosition, color});
        }
    }
    return true;
}

// Builds the eight corners in model space around c and transforms them. The bits of a corner's
// index choose its side: bit 0 for x, bit 1 for y, bit 2 for z, so corner 5 is +x, -y, +z.
void WorldPainter::Box(const glm::mat4& model, glm::vec3 c, glm::vec3 size, glm::vec4 color) {
    const glm::vec3 h = size * 0.5f;
    glm::vec3 p[8];
    for (int i = 0; i < 8; ++i)
        p[i] = glm::vec3(model * glm::vec4(c + glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z), 1.0f));
    // Each face lists its corners so that the cross product in Triangle points out of the box.
    // Changing the order of one would make that face vanish from outside and show from within.
    static const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        Triangle(p[f[0]], p[f[1]], p[f[2]], color);
        Triangle(p[f[0]], p[f[2]], p[f[3]], color);
    }
}

// Shades the whole triangle with a single colour, taking light from its normal and fog from the
// distance of its centre, then clips it and hands the remaining polygon to Raster.
void WorldPainter::Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 color) {
    const glm::vec3 normal = glm::cross(b - a, c - a);
    const float length = glm::length(normal);
    // Written as a negation so that a NaN length is rejected together with a zero one, before the
    // division.
    if (!(length > 0.0f)) return;
    const glm::vec3 n = normal / length;
    const glm::vec3 centre = (a + b + c) / 3.0f;
    if (glm::dot(n, eye_ - centre) < 0) return;  // facing away
    const float light = 0.5f + 0.5f * std::max(0.0f, glm::dot(n, LIGHT));
    const float fog = std::clamp((glm::length(centre - eye_) - FOG_START) / (FOG_END - FOG_START), 0.0f, 1.0f);
    glm::vec4 shaded = glm::mix(glm::vec4(glm::vec3(color) * light, color.a), sky_, fog * 0.6f);
    // The mix also blended alpha with the sky's. It is put back because Raster decides by alpha
    // whether to write depth.
    shaded.a = color.a;
    const glm::vec4 clip[3] = {viewProjection_ * glm::vec4(a, 1), viewProjection_ * glm::vec4(b, 1), viewProjection_ * glm::vec4(c, 1)};
    // Clip against the near plane (z > -w), which keeps the divide finite.
    glm::vec4 poly[4];
    // Cutting a triangle with one plane leaves at most four corners, which is what poly has room
    // for.
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        const glm::vec4& p = clip[i];
        const glm::vec4& q = clip[(i + 1) % 3];
        const float dp = p.z + p.w, dq = q.z + q.w;
        if (dp >= 0) poly[count++] = p;
        // The edge crosses the plane where z + w is zero. With dp = 3 and dq = -1 the new corner
        // lies 3 / 4 of the way from p to q.
        if ((dp >= 0) != (dq >= 0)) poly[count++] = p + (q - p) * (dp / (dp - dq));
    }
    if (count < 3) return;
    Raster(poly, count, shaded);
}

// Fills a convex polygon of three or four clip-space corners as a fan around the first one,
// testing each pixel against the depth buffer.
void WorldPainter::Raster(const glm::vec4* clip, int count, glm::vec4 color) {
    const int w = canvas_->width(), h = canvas_->height();
    glm::vec3 s[4];
    for (int i = 0; i < count; ++i) {
        const float iw = 1.0f / std::max(clip[i].w, 1e-6f);
        // Y is flipped because clip space grows upwards and rows grow downwards. The depth kept is
        // z / w, which varies linearly across the screen, so plain interpolation between the
        // corners is exact.
        s[i] = {(clip[i].x * iw * 0.5f + 0.5f) * w, (0.5f - clip[i].y * iw * 0.5f) * h, clip[i].z * iw};
    }
    for (int t = 1; t + 1 < count; ++t) {
        const glm::vec3 a = s[0], b = s[t], c = s[t + 1];
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        // Slivers seen edge-on and corners that overflowed are dropped before the division by
        // area.
        if (std::abs(area) < 1e-8f || !std::isfinite(area)) continue;
        ++triangles_;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        // The area keeps its sign, so dividing by it makes the weights positive inside the
        // triangle for either winding on screen.
        const float inv = 1.0f / area;
        // Edge functions stepped along the row: two adds a pixel.
        const float e0x = -(c.y - b.y) * inv, e1x = -(a.y - c.y) * inv;
        const bool opaque = color.a >= 1.0f;
        const auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        const Rgba solid{byte(color.r), byte(color.g), byte(color.b), 255};
        std::uint8_t* pixels = canvas_->pixels();
        for (int y = y0; y <= y1; ++y) {
            // Pixels are sampled at their centres, and the weights are worked out afresh for each
            // row, so rounding from the stepping does not build up down the triangle.
            const float py = y + 0.5f, px = x0 + 0.5f;
            float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) * inv;
            float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) * inv;
            float* depthRow = depth_.data() + static_cast<std::size_t>(y) * w;
            std::uint8_t* row = pixels + static_cast<std::size_t>(y) * w * 4;
            for (int x = x0; x <= x1; ++x, w0 += e0x, w1 += e1x) {
                const float w2 = 1.0f - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                const float z = w0 * a.z + w1 * b.z + w2 * c.z;
                if (z >= depthRow[x] || z < -1.0f) continue;
                // Only opaque pixels write depth; a translucent one is blended and leaves whatever
                // is behind it available to later drawing.
                if (opaque) {
                    depthRow[x] = z;
                    StorePixel(row + x * 4, solid);
                } else {
                    canvas_->BlendPixel(x, y, color);
                }
            }
        }
    }
}

// Draws a flat circle facing the screen, with the depth of its centre used for all its pixels.
// Depth is not written, so a second disc at the same spot can be painted over the first.
void WorldPainter::Disc(glm::vec3 world, float worldRadius, glm::vec4 color) {
    const glm::vec4 clip = viewProjection_ * glm::vec4(world, 1);
    // A centre behind the eye or almost on it has no usable projection, and the radius would grow
    // without limit as w nears zero.
    if (clip.w <= 0.1f) return;
    const float iw = 1.0f / clip.w;
    const int w = canvas_->width(), h = canvas_->height();
    const float cx = (clip.x * iw * 0.5f + 0.5f) * w, cy = (0.5f - clip.y * iw * 0.5f) * h, z = clip.z * iw;
    const float radius = std::min(worldRadius * projectionScale_ * iw, static_cast<float>(w));
    for (int y = std::max(0, static_cast<int>(cy - radius)); y < std::min(h, static_cast<int>(cy + radius) + 1); ++y)
        for (int x = std::max(0, static_cast<int>(cx - radius)); x < std::min(w, static_cast<int>(cx + radius) + 1); ++x) {
            const float dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy > radius * radius) continue;
            if (depth_[static_cast<std::size_t>(y) * w + x] < z) continue;  // behind a wall
            canvas_->BlendPixel(x, y, color);
        }
}

// Sizes are multiplied by u, so the gun and crosshair keep their proportions to a 720-row picture.
// The hurt and fade rectangles come last in order to cover both.
void WorldPainter::PaintOverlay(Canvas2D& canvas) {
    if (!haveView_) return;
    const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
    const glm::vec2 centre{w / 2, h / 2};
    const float u = h / 720.0f;
    // The gun, low on the right.
    if (!grenadeSelected_) {
        const glm::vec2 grip{w * 0.70f, h};
        const glm::vec2 muzzle{w * 0.60f, h * 0.78f};
        canvas.Line(grip, muzzle, {0.12f, 0.12f, 0.13f, 1}, 46 * u);
        canvas.Line(grip + glm::vec2(10, 0) * u, muzzle + glm::vec2(8, 4) * u, {0.22f, 0.22f, 0.24f, 1}, 18 * u);
        if (muzzleUntil_ > now_) {
            canvas.Line(muzzle, centre, {1.0f, 0.9f, 0.5f, 0.7f}, 3 * u);
            // Four strokes through the muzzle, 0.785 radians or about 45 degrees apart, make a
            // star of eight rays.
            for (int i = 0; i < 4; ++i) {
                const float a = i * 0.785f;
                const glm::vec2 d{std::cos(a) * 26 * u, std::sin(a) * 26 * u};
                canvas.Line(muzzle - d, muzzle + d, {1.0f, 0.85f, 0.3f, 0.95f}, 8 * u);
            }
        }
    }
    const glm::vec4 cross{1, 1, 1, 0.9f};
    canvas.Line(centre - glm::vec2(14 * u, 0), centre - glm::vec2(4 * u, 0), cross, 2);
    canvas.Line(centre + glm::vec2(4 * u, 0), centre + glm::vec2(14 * u, 0), cross, 2);
    canvas.Line(centre - glm::vec2(0, 14 * u), centre - glm::vec2(0, 4 * u), cross, 2);
    canvas.Line(centre + glm::vec2(0, 4 * u), centre + glm::vec2(0, 14 * u), cross, 2);
    if (hurtUntil_ > now_) canvas.FillRect({0, 0}, {w, h}, {0.8f, 0.05f, 0.05f, 0.22f});
    if (fade_ > 0) canvas.FillRect({0, 0}, {w, h}, {0, 0, 0, std::min(fade_, 1.0f)});
}

// The area is left, top, right and bottom in pixels. For 0, 0, 1280, 720 the scale is 2/3, which
// gives u = 1, a radius of 70 and a centre at 120, 180.
void WorldPainter::PaintMinimap(Canvas2D& canvas, glm::vec4 area) {
    if (!haveView_ || !mapShown_) return;
    // Placed as the HUD is, in its 1920x1080 units inside the safe area: top left, below the
    // enemy count, whatever the window's shape and wherever the banner is.
    const float scale = std::min((area.z - area.x) / 1920.0f, (area.w - area.y) / 1080.0f);  // pixels per unit
    const float u = scale * 1080.0f / 720.0f;  // the map's own strokes, drawn for a 720-pixel screen
    const float radius = 105 * scale;
    const glm::vec2 middle{(area.x + area.z) / 2, (area.y + area.w) / 2};
    const glm::vec2 centre = middle + glm::vec2(-780.0f, -270.0f) * scale;
    for (int y = static_cast<int>(centre.y - radius); y <= static_cast<int>(centre.y + radius); ++y)
        for (int x = static_cast<int>(centre.x - radius); x <= static_cast<int>(centre.x + radius); ++x) {
            const float dx = x - centre.x, dy = y - centre.y;
            const float d2 = dx * dx + dy * dy;
            if (d2 <= radius * radius) canvas.BlendPixel(x, y, d2 > (radius - 3 * u) * (radius - 3 * u) ? glm::vec4(0.9f, 0.9f, 0.9f, 0.8f)
                                                                                             : glm::vec4(0.05f, 0.1f, 0.08f, 0.6f));
        }
    canvas.FillRect(centre - 3 * u, centre + 3 * u, {1, 1, 1, 1});
    for (const MapDot& dot : map_) {
        // Map y points up and screen y down, hence the sign. A marker at the full map radius lands
        // 6 * u inside the rim: with a map radius of 100, a disc of 70 pixels and u = 1, a marker
        // at x = 50 sits 32 pixels right of the centre.
        const glm::vec2 at = centre + glm::vec2(dot.at.x, -dot.at.y) / mapRadius_ * (radius - 6 * u);
        canvas.FillRect(at - 4 * u, at + 4 * u, dot.color);
    }
}

}  // namespace desktop
