#pragma once
// ParticleSystem: small sprites born by rate and bursts, moved by speed and gravity, faded and
// sized over their life, optionally colliding with colliders (reported to the components of this
// object as OnParticleCollision, with the events fetched by GetCollisionEvents). Advanced at
// step 6 of the frame; drawn by the renderer with a soft round sprite unless one is given.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/RenderContext.h"

namespace engine {

class GameObject;
class Collider2D;
class Sprite;

// A constant, or a uniform random value between two constants.
struct MinMaxFloat {
    float min = 0, max = 0;
    bool random = false;
    MinMaxFloat() = default;
    MinMaxFloat(float v) : min(v), max(v) {}
    MinMaxFloat(float a, float b) : min(a), max(b), random(true) {}
    float Draw() const;
};

struct MinMaxColor {
    Color min = Color::white(), max = Color::white();
    bool random = false;
    MinMaxColor() = default;
    MinMaxColor(Color c) : min(c), max(c) {}
    MinMaxColor(Color a, Color b) : min(a), max(b), random(true) {}
    Color Draw() const;
};

struct ParticleCollisionEvent {
    Vector3 intersection;
    Vector3 normal;
    Vector3 velocity;
    Collider2D* collider = nullptr;
    GameObject* colliderObject = nullptr;  // the object of collider
};

class ParticleSystem : public Component, public RenderDrawer {
public:
    enum class SimulationSpace { Local, World };
    enum class ShapeType { Point, Cone, Circle, SpriteRenderer };

    struct Burst {
        float time = 0;
        int count = 10;
        int cycles = 1;       // -1 repeats for as long as the system emits
        float interval = 0.01f;
    };
    struct MainModule {
        float duration = 5;
        bool loop = true;
        float startDelay = 0;
        MinMaxFloat startLifetime{5};
        MinMaxFloat startSpeed{5};
        MinMaxFloat startSize{1};   // world units
        MinMaxColor startColor;
        float gravityModifier = 0;  // times 9.81 downwards
        SimulationSpace simulationSpace = SimulationSpace::Local;
        bool playOnAwake = true;
        int maxParticles = 1000;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;  // particles per second
        std::vector<Burst> bursts;
    };
    struct ShapeModule {
        bool enabled = true;
        ShapeType shapeType = ShapeType::Cone;
        float radius = 1;
        float angle = 25;  // cone half-angle in degrees around the object's up
        Ref<Component> spriteRenderer;  // ShapeType::SpriteRenderer: births inside its renderer's bounds
    };
    struct OverLifetime {
        bool enabled = false;
    };
    struct ColorOverLifetimeModule : OverLifetime {
        Color start = Color::white(), end = Color::white();  // multiplied with the start colour
    };
    struct SizeOverLifetimeModule : OverLifetime {
        float start = 1, end = 1;  // multiplied with the start size
    };
    struct CollisionModule {
        bool enabled = false;
        int collidesWith = ~0;    // layer mask
        float bounce = 0.5f;
        float lifetimeLoss = 0;   // fraction of the start lifetime lost per hit (1 kills)
        float radiusScale = 0.5f; // particle radius for the test, times its size
        bool sendCollisionMessages = true;
    };
    // Other systems that emit where this one's particles are born, hit something or die.
    struct SubEmitter {
        enum class Trigger { Birth, Collision, Death } trigger = Trigger::Collision;
        Ref<ParticleSystem> system;
        int emitCount = 3;
    };
    struct SubEmittersModule {
        bool enabled = true;  // off: no sub-emitter emits
        std::vector<SubEmitter> emitters;
    };

    struct Particle {
        Vector3 position;  // in the simulation space
        Vector3 velocity;
        float age = 0, lifetime = 1;
        float startSize = 1;
        Color startColor;
        float size() const;
        Color color() const;
        const ParticleSystem* owner = nullptr;
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    ColorOverLifetimeModule colorOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    CollisionModule collision;
    SubEmittersModule subEmitters;
    // The sprite drawn for each particle; null: a soft round dot.
    std::shared_ptr<Sprite> sprite;
    // Sorting, as for sprite renderers.
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, bool clear = false);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Emit(int count);
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isEmitting() const { return playing_ && !paused_ && !stopping_; }
    bool IsAlive() const { return isPlaying() || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }
    // Particle position in world units.
    Vector3 WorldPosition(const Particle& p) const;

    // Collision events of this frame with other's colliders; returns how many.
    int GetCollisionEvents(GameObject* other, std::vector<ParticleCollisionEvent>& out) const;

    // Advances by dt seconds; the particle system module calls it every frame.
    void Simulate(float dt);

    // The collision test (segment from a to b, radius, layer mask; true with the hit filled in).
    // The physics world installs its swept-circle query when it starts; tests may set another.
    using CollisionQuery = bool (*)(Vector2 from, Vector2 to, float radius, int layerMask, ParticleCollisionEvent& hit);
    static void SetCollisionQuery(CollisionQuery query);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void DumpState(nlohmann::json& out) const override;
    std::optional<SortKey> sortKey() const override;
    void Draw(RenderContext& context) override;

private:
    void EmitOne();
    void Spawn(Vector3 position, Vector3 direction);
    void ForChildren(bool withChildren, void (ParticleSystem::*op)());
    void DoPlay();
    void DoStop();
    void DoPause();
    void DoClear();
    bool Collide(Particle& p, Vector3 before);
    void DispatchCollisions();
    void TriggerSubEmitters(SubEmitter::Trigger trigger, Vector3 worldPosition);
    // Emits one particle at a world position (sub-emitters).
    void EmitAt(Vector3 worldPosition);

    std::vector<Particle> particles_;
    std::vector<ParticleCollisionEvent> events_;  // this frame's hits
    float time_ = 0;       // seconds since play, including the start delay
    float emitCarry_ = 0;  // fractional particles owed by the rate
    std::vector<int> burstsDone_;
    bool playing_ = false, paused_ = false, stopping_ = false;
    std::vector<WorldVertex> vertices_;  // reused each frame for drawing
    std::vector<int> indices_;
};

}  // namespace engine
