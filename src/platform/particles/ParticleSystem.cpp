/*
 * Emits, moves and draws particles on the CPU. Enabled systems register with the engine module and
 * the render system; each step Simulate emits from rate and bursts, then moves, collides and ages
 * the particles, and Draw turns the living ones into one batch of quads. The playback calls mainly
 * set state that Simulate acts on at its next step. Positions and velocities are kept in the
 * simulation space and converted where world values are needed.
 */
#include "platform/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/AnimateModule.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SortingLayer.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace engine {

namespace {

// Advances every enabled particle system at step 6 of the frame; one per engine.
using ParticleModule = AnimateModule<ParticleSystem, &ParticleSystem::Simulate>;

// Installed by the physics world when it starts (a swept circle against the colliders).
ParticleSystem::CollisionQuery g_query = nullptr;

constexpr float kGravity = 9.81f;
}  // namespace

float MinMaxFloat::Draw() const { return random ? Random::Range(min, max) : min; }

Color MinMaxColor::Draw() const { return random ? Color::Lerp(min, max, Random::value()) : min; }

float ParticleSystem::Particle::size() const {
    if (!owner || !owner->sizeOverLifetime.enabled) return startSize;
    // A zero lifetime counts as fully aged. Lifetime 4 at age 1 gives t 0.25, so a scale going
    // from 1 to 0 yields 0.75 of the start size.
    float t = lifetime > 0 ? age / lifetime : 1;
    return startSize * math::Lerp(owner->sizeOverLifetime.start, owner->sizeOverLifetime.end, math::Clamp01(t));
}

Color ParticleSystem::Particle::color() const {
    if (!owner || !owner->colorOverLifetime.enabled) return startColor;
    float t = lifetime > 0 ? age / lifetime : 1;
    return startColor * Color::Lerp(owner->colorOverLifetime.start, owner->colorOverLifetime.end, math::Clamp01(t));
}

// The query is shared by all systems. Null switches collision off, as Simulate checks the pointer
// before calling Collide.
void ParticleSystem::SetCollisionQuery(CollisionQuery query) { g_query = query; }

void ParticleSystem::Awake() {
    if (main.playOnAwake) DoPlay();
}

void ParticleSystem::OnEnable() {
    Engine::Get().Module<ParticleModule>().Add(this);
    RenderSystem::AddDrawer(this);
}

void ParticleSystem::OnDisable() {
    Engine::Get().Module<ParticleModule>().Remove(this);
    RenderSystem::RemoveDrawer(this);
}

std::optional<SortKey> ParticleSystem::sortKey() const {
    return SortKey{SortingLayer::NameToID(sortingLayerName), sortingOrder};
}

namespace {
// A soft round dot with a bright centre, made once.
std::shared_ptr<Texture> SoftDot() {
    static std::shared_ptr<Texture> dot = [] {
        constexpr int kSize = 64;
        auto t = Texture::Create(kSize, kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                float a = math::Clamp01(1 - d);
                // Smoothstep falloff, level at the centre and at the rim: a 0.25 gives alpha
                // 0.15625, a 0.5 gives 0.5.
                t->SetPixel(x, y, Color{1, 1, 1, a * a * (3 - 2 * a)});
            }
        t->Apply();
        return t;
    }();
    return dot;
}
}  // namespace

void ParticleSystem::Draw(RenderContext& context) {
    if (particles_.empty()) return;
    Texture* texture = sprite ? sprite->texture().get() : SoftDot().get();
    Rect uv{0, 0, 1, 1};
    if (sprite && texture) {
        Rect r = sprite->rect();
        float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
        // A sprite may cover part of its texture: a rect at x 32 with width 32 in a texture 64
        // wide gives u from 0.5 to 1.
        uv = {r.x / tw, r.y / th, r.width / tw, r.height / th};
    }
    vertices_.clear();
    indices_.clear();
    for (const Particle& p : particles_) {
        // The corners are offset along world axes, so the object's rotation and scale do not turn
        // or resize the quads.
        Vector3 c = WorldPosition(p);
        float h = p.size() * 0.5f;
        Color col = p.color();
        int base = static_cast<int>(vertices_.size());
        vertices_.push_back({c + Vector3{-h, -h, 0}, col, {uv.x, uv.y}});
        vertices_.push_back({c + Vector3{h, -h, 0}, col, {uv.x + uv.width, uv.y}});
        vertices_.push_back({c + Vector3{h, h, 0}, col, {uv.x + uv.width, uv.y + uv.height}});
        vertices_.push_back({c + Vector3{-h, h, 0}, col, {uv.x, uv.y + uv.height}});
        for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
    }
    context.DrawGeometryWorld(texture, vertices_, indices_);
}

// Runs op here first, then on the systems found from each child object. Another system on this
// same object is not reached.
void ParticleSystem::ForChildren(bool withChildren, void (ParticleSystem::*op)()) {
    (this->*op)();
    if (!withChildren) return;
    for (GameObject* child : gameObject()->children())
        for (ParticleSystem* p : child->GetComponentsInChildren<ParticleSystem>(true)) (p->*op)();
}

void ParticleSystem::Play(bool withChildren) { ForChildren(withChildren, &ParticleSystem::DoPlay); }
void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForChildren(withChildren, &ParticleSystem::DoStop);
    if (clear) Clear(withChildren);
}
void ParticleSystem::Pause(bool withChildren) { ForChildren(withChildren, &ParticleSystem::DoPause); }
void ParticleSystem::Clear(bool withChildren) { ForChildren(withChildren, &ParticleSystem::DoClear); }

void ParticleSystem::DoPlay() {
    // Play on a paused system only resumes it: time, carry and burst counts go on from where they
    // were.
    if (paused_) {
        paused_ = false;
        return;
    }
    if (playing_ && !stopping_) return;
    playing_ = true;
    stopping_ = false;
    time_ = 0;
    emitCarry_ = 0;
    burstsDone_.assign(emission.bursts.size(), 0);
}

// Blocks new emission only; playing_ stays set until Simulate finds no particles left.
void ParticleSystem::DoStop() { stopping_ = true; }
void ParticleSystem::DoPause() {
    // Pausing an idle system is ignored, or the next Play would only clear the flag and start
    // nothing.
    if (playing_) paused_ = true;
}
void ParticleSystem::DoClear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    Vector3 local, dir{0, 1, 0};
    if (shape.enabled) {
        switch (shape.shapeType) {
            case ShapeType::Point: break;
            case ShapeType::Cone: {
                // The cone is a flat fan in the XY plane: a is measured from local up, and a
                // positive angle leans towards -x.
                float a = Random::Range(-shape.angle, shape.angle) * kDeg2Rad;
                dir = {-std::sin(a), std::cos(a), 0};
                local = Vector3{Random::Range(-shape.radius, shape.radius), 0, 0};
                break;
            }
            case ShapeType::Circle: {
                float a = Random::Range(0.0f, 2 * std::numbers::pi_v<float>);
                // The square root spreads births evenly over the area: a value of 0.25 gives half
                // the radius, and that inner disc holds a quarter of the area.
                float r = shape.radius * std::sqrt(Random::value());
                dir = {std::cos(a), std::sin(a), 0};
                local = dir * r;
                break;
            }
            case ShapeType::SpriteRenderer: {
                // Births anywhere in the renderer's area, moving along the object's up.
                if (auto* r = dynamic_cast<Renderer*>(shape.spriteRenderer.get())) {
                    Bounds area = r->bounds();
                    Vector3 lo = area.min(), hi = area.max();
                    Vector3 world{Random::Range(lo.x, hi.x), Random::Range(lo.y, hi.y), transform()->position().z};
                    local = transform()->InverseTransformPoint(world);
                }
                break;
            }
        }
    }
    Spawn(local, dir);
}

void ParticleSystem::Spawn(Vector3 local, Vector3 dir) {
    // Births over the limit are dropped and fire no Birth trigger.
    if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
    Particle p;
    p.owner = this;
    // The minimum keeps the lifetime positive, as age is divided by it.
    p.lifetime = std::max(0.001f, main.startLifetime.Draw());
    p.startSize = main.startSize.Draw();
    p.startColor = main.startColor.Draw();
    float speed = main.startSpeed.Draw();
    // World particles are placed once at birth and then ignore the object's movement; local ones
    // follow it. The world direction is only rotated, so the object's scale does not change that
    // speed.
    if (main.simulationSpace == SimulationSpace::World) {
        p.position = transform()->TransformPoint(local);
        p.velocity = transform()->TransformDirection(dir) * speed;
    } else {
        p.position = local;
        p.velocity = dir * speed;
    }
    particles_.push_back(p);
    if (subEmitters.enabled) TriggerSubEmitters(SubEmitter::Trigger::Birth, WorldPosition(particles_.back()));
}

void ParticleSystem::EmitAt(Vector3 worldPosition) {
    Vector3 dir{0, 1, 0};
    // Only the direction comes from the shape here; the radius and the renderer area are not used.
    if (shape.enabled && shape.shapeType == ShapeType::Circle) {
        float a = Random::Range(0.0f, 2 * std::numbers::pi_v<float>);
        dir = {std::cos(a), std::sin(a), 0};
    } else if (shape.enabled && shape.shapeType == ShapeType::Cone) {
        float a = Random::Range(-shape.angle, shape.angle) * kDeg2Rad;
        dir = {-std::sin(a), std::cos(a), 0};
    }
    Vector3 local = main.simulationSpace == SimulationSpace::World ? worldPosition
                                                                     : transform()->InverseTransformPoint(worldPosition);
    if (main.simulationSpace == SimulationSpace::World) dir = transform()->TransformDirection(dir);
    Spawn(local, dir);
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return main.simulationSpace == SimulationSpace::World ? p.position : transform()->TransformPoint(p.position);
}

void ParticleSystem::TriggerSubEmitters(SubEmitter::Trigger trigger, Vector3 worldPosition) {
    // Skipping this system keeps it from feeding itself, which with a Birth trigger would recurse.
    for (auto& s : subEmitters.emitters)
        if (s.trigger == trigger && s.system && s.system.get() != this)
            for (int i = 0; i < s.emitCount; ++i) s.system->EmitAt(worldPosition);
}

void ParticleSystem::Simulate(float dt) {
    // Hits stay readable until the next step; a paused step clears them too.
    events_.clear();
    if (paused_) return;
    if (playing_) {
        time_ += dt;
        float t = time_ - main.startDelay;
        if (!stopping_ && t >= 0) {
            // The step that reaches the duration still emits; stopping_ blocks emission from the
            // next one.
            if (!main.loop && t >= main.duration) stopping_ = true;
            float cycleTime = main.loop ? std::fmod(t, main.duration) : t;
            if (emission.enabled) {
                // Bursts may be added after the system started.
                if (burstsDone_.size() < emission.bursts.size()) burstsDone_.resize(emission.bursts.size(), 0);
                // Rate: whole particles owed since the last frame, carrying the fraction.
                float owed = emitCarry_ + emission.rateOverTime * std::min(dt, std::max(0.0f, t));
                // At rate 10 and dt 0.25 with no carry, owed is 2.5: 2 are emitted and 0.5 is
                // carried, so the next step owes 3. The min above counts only the part of dt after
                // the start delay.
                int n = static_cast<int>(owed);
                emitCarry_ = owed - static_cast<float>(n);
                Emit(n);
                for (size_t i = 0; i < emission.bursts.size(); ++i) {
                    const Burst& b = emission.bursts[i];
                    int& done = burstsDone_[i];
                    // Cycles of a looping system restart with each loop of the duration.
                    if (main.loop && cycleTime < dt && t >= main.duration) done = 0;
                    // With time 1, interval 0.5 and 3 cycles, bursts fall due at 1, 1.5 and 2. A
                    // long step catches up: going from 0.9 to 1.6 fires two.
                    while ((b.cycles < 0 || done < b.cycles) && cycleTime >= b.time + static_cast<float>(done) * b.interval) {
                        Emit(b.count);
                        ++done;
                    }
                }
            }
        }
        if (stopping_ && particles_.empty()) playing_ = false;
    }
    // Move, collide and age the particles.
    const float g = kGravity * main.gravityModifier;
    // In local space the pull is rotated into the object's axes, so particles still fall down in
    // the world when the object is turned.
    Vector3 gravity{0, -g, 0};
    if (main.simulationSpace == SimulationSpace::Local && g != 0)
        gravity = transform()->InverseTransformDirection(gravity);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        Vector3 before = p.position;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.age += dt;
        bool dead = p.age >= p.lifetime;
        if (!dead && collision.enabled && g_query) dead = Collide(p, before);
        if (dead) {
            if (subEmitters.enabled) TriggerSubEmitters(SubEmitter::Trigger::Death, WorldPosition(p));
            // The last particle fills the gap and i stays put, so the moved one is processed next.
            // Particle order is not kept.
            particles_[i] = particles_.back();
            particles_.pop_back();
        } else {
            ++i;
        }
    }
    // Runs after the loop, so a handler that emits or clears does not change the list being
    // walked.
    if (!events_.empty() && collision.sendCollisionMessages) DispatchCollisions();
}

bool ParticleSystem::Collide(Particle& p, Vector3 before) {
    bool world = main.simulationSpace == SimulationSpace::World;
    Vector3 a = world ? before : transform()->TransformPoint(before);
    Vector3 b = WorldPosition(p);
    ParticleCollisionEvent hit;
    if (!g_query(a.xy(), b.xy(), p.size() * collision.radiusScale, collision.collidesWith, hit)) return false;
    hit.velocity = world ? p.velocity : transform()->TransformDirection(p.velocity);
    events_.push_back(hit);
    if (subEmitters.enabled) TriggerSubEmitters(SubEmitter::Trigger::Collision, hit.intersection);
    // Bounce off the surface, placed at the hit point.
    Vector3 v = hit.velocity;
    Vector3 n = hit.normal;
    // Mirrors v at the surface, which needs a unit normal: v (3, -4) with n (0, 1) becomes (3, 4),
    // and bounce 0.5 leaves (1.5, 2).
    Vector3 reflected = (v - n * (2 * Vector3::Dot(v, n))) * collision.bounce;
    // The small step along the normal lets the next sweep start off the surface.
    Vector3 at = hit.intersection + n * 0.001f;
    p.position = world ? at : transform()->InverseTransformPoint(at);
    p.velocity = world ? reflected : transform()->InverseTransformDirection(reflected);
    // The loss is added as age, so it also advances the colour and size fade: loss 0.25 at
    // lifetime 4 adds 1 second.
    p.age += collision.lifetimeLoss * p.lifetime;
    return p.age >= p.lifetime;
}

void ParticleSystem::DispatchCollisions() {
    // One message per object hit, however many particles hit it.
    std::vector<GameObject*> hitObjects;
    for (const auto& e : events_) {
        GameObject* go = e.colliderObject;
        if (!go) continue;
        if (std::find(hitObjects.begin(), hitObjects.end(), go) == hitObjects.end()) hitObjects.push_back(go);
    }
    Ref<GameObject> self(gameObject());
    for (GameObject* other : hitObjects) {
        Ref<GameObject> target(other);
        // Both references and the component count are checked again before each call, since a
        // handler may destroy an object or change the component list.
        for (size_t i = 0; self && target && i < self->components().size(); ++i) {
            Component* c = self->components()[i].get();
            Engine::Guard(self->name(), [&] { c->OnParticleCollision(other); });
        }
    }
}

// Replaces the contents of out with copies of the matching events; a null object matches none.
int ParticleSystem::GetCollisionEvents(GameObject* other, std::vector<ParticleCollisionEvent>& out) const {
    out.clear();
    for (const auto& e : events_)
        if (e.colliderObject && e.colliderObject == other) out.push_back(e);
    return static_cast<int>(out.size());
}

void ParticleSystem::DumpState(nlohmann::json& out) const {
    out["playing"] = isPlaying();
    out["particles"] = particleCount();
}

}  // namespace engine
