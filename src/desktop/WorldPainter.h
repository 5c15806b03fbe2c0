// The mission in first person: a perspective view (glm) from the main
// camera onto the floor, the walls and cover boxes, the NPCs' bodies (which
// flash when hit and lie down when dead), the pickups, thrown grenades and
// their blasts, with a depth buffer for correct occlusion; then the gun, its
// muzzle flash and tracer, the crosshair, the hurt flash and the death fade
// in screen space, and the minimap over the HUD.
#pragma once

#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Behaviour.h"
#include "engine/scene/World.h"
#include "desktop/Canvas2D.h"

namespace desktop {

class WorldPainter {
public:
    /// Paints the 3D view; false (nothing drawn) when the scene has no main camera.
    bool PaintWorld(Canvas2D& canvas, const engine::World& world);
    /// What sits above the world but below the interface: gun, flashes, crosshair, fade.
    void PaintOverlay(Canvas2D& canvas);
    /// The minimap, drawn above the interface when the scene shows one.
    void PaintMinimap(Canvas2D& canvas, glm::vec4 area);

    /// Triangles drawn in the last frame (for the benchmark's report).
    int trianglesDrawn() const { return triangles_; }
    /// What the last frame showed happen, for the sounds: the player's shots and grenade blasts that began.
    int shotsStarted() const { return shotsStarted_; }
    int blastsStarted() const { return blastsStarted_; }

private:
    struct Vertex {
        glm::vec4 clip;
    };
    void Box(const glm::mat4& model, glm::vec3 center, glm::vec3 size, glm::vec4 color);
    void Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 color);
    void Raster(const glm::vec4* clip, int count, glm::vec4 color);
    void Disc(glm::vec3 world, float worldRadius, glm::vec4 color);

    Canvas2D* canvas_ = nullptr;
    std::vector<float> depth_;
    glm::mat4 viewProjection_{1.0f};
    glm::vec3 eye_{0.0f};
    glm::vec4 sky_{0.0f};
    float projectionScale_ = 1.0f;
    int triangles_ = 0;
    int shotsStarted_ = 0;
    int blastsStarted_ = 0;
    bool haveView_ = false;
    double now_ = 0;

    // What the frames before showed, for the effects of changes.
    struct Seen {
        float hitPoints = 0;
        double flashUntil = 0;
    };
    std::map<std::uint64_t, Seen> targets_;
    std::map<std::uint64_t, glm::vec3> grenades_;
    struct Blast {
        glm::vec3 at;
        double start;
    };
    std::vector<Blast> blasts_;
    int lastRounds_ = -1;
    int lastWeapon_ = -1;
    double muzzleUntil_ = 0;
    float lastPlayerHitPoints_ = -1;
    double hurtUntil_ = 0;
    float fade_ = 0;
    bool grenadeSelected_ = false;
    struct MapDot {
        glm::vec2 at;
        glm::vec4 color;
    };
    std::vector<MapDot> map_;
    bool mapShown_ = false;
    float mapRadius_ = 100;
};

}  // namespace desktop
