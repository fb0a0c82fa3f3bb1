// Every scene fills every screen shape the family may have: the greeting, the front screens, the
// world, the parents' page and the eight mini-games, at 4:3, 16:9, 19.5:9, 21:9, 1:1 and
// portrait 9:16, started headless through the game's own start road and drawn by the real
// renderer into an offscreen picture of that shape. Checked for each scene and shape:
//  - no edge of the picture shows a long run of the camera's clear colour (a band where the art
//    stops), told from art of that colour by drawing the frame again with another clear colour;
//  - in a mini-game, a piece of art that reaches an edge of the 4:3 design reaches that edge of
//    the screen too (a beam, shelf, floor or panel never stops short of the edge);
//  - in a mini-game, no hint hand is cut by a screen edge;
//  - the world at both of its ends.
// Also: a window resized while a scene runs keeps all of that.
// HAYLOFT_KEEP_SHOTS=1 keeps the pictures in the temporary folder (its name is printed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "minigames/garage/GarageBodySelection.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/services/Settings.h"
#include "platform/ui/Image.h"
#include "services/hints/Helper.h"
#include "shell/flow/Content.h"
#include "shell/flow/GameController.h"
#include "shell/flow/GameManager.h"
#include "shell/world/MainCamera.h"
#include "shell/main/MainScene.h"
#include "shell/parents/ParentInfo.h"
#include "support/Harness.h"
#include "support/ScreenShapes.h"

namespace hayloft::test {
namespace {

namespace fs = std::filesystem;
using engine::Bounds;
using engine::Color32;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// A view of a scene: how to reach it from launch.
struct View {
    const char* name;
    std::string start;  // "" for the normal start with the greeting, else a mini-game
    double seconds;     // simulated time from the start to the picture
    bool miniGame;      // laid out on the design screen around the origin
    // Steps taken after seconds (a tap, an answer), then the picture; may be empty.
    std::function<void(Harness&)> then;
};

// Screen pixel of a world point through the main camera.
Vector2 ScreenOf(Vector3 world) {
    Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
}

void OpenParentsGate(Harness& h) {
    GameObject* button = GameObject::Find("ParentButton");
    ASSERT_NE(button, nullptr);
    h.Tap(ScreenOf(button->transform()->position()));
    h.StepSeconds(1.5);
}

void AnswerParentsGate(Harness& h) {
    OpenParentsGate(h);
    GameObject* lock = GameObject::Find("Lock");
    ASSERT_NE(lock, nullptr);
    auto* gate = lock->GetComponent<ParentInfoLock>();
    ASSERT_NE(gate, nullptr);
    const std::string answer = gate->correctAnswer;
    for (char digit : answer) gate->AddNumber(digit - '0');
    h.StepSeconds(1.5);
}

// The world camera scrolled to the world's left end (the opening move ends at the right end).
void ScrollToLeftEnd(Harness& h) {
    auto* camera = engine::Camera::main() ? engine::Camera::main()->gameObject()->GetComponent<MainCamera>() : nullptr;
    ASSERT_TRUE(camera && camera->followTarget && !camera->isAnimating) << "the world camera, done with its opening";
    const Vector3 p = camera->followTarget->position();
    camera->followTarget->SetPosition({camera->BoxBounds().min().x, p.y, p.z});
    h.StepSeconds(3);
}

// The garage after the child picked the first body: it hangs on the hook among the tools.
void PickFirstGarageBody(Harness& h) {
    GameManager* manager = GameManager::GetInstance();
    ASSERT_TRUE(manager && manager->content);
    auto* panel = manager->content->gameObject()->GetComponentInChildren<GarageBodySelection>();
    ASSERT_TRUE(panel && !panel->items.empty() && panel->items[0]) << "the garage's body panel";
    h.Tap(ScreenOf(panel->items[0]->transform()->position()));
    h.StepSeconds(5);
}

const std::vector<View>& Views() {
    static const std::vector<View> views = {
        {"Greeting", "", 3, false, {}},
        {"FrontScreens", "", 11.5, false, {}},
        {"World", "", 22, false, {}},
        {"WorldLeftEnd", "", 22, false, ScrollToLeftEnd},
        {"ParentsGate", "", 22, false, OpenParentsGate},
        {"ParentsPage", "", 22, false, AnswerParentsGate},
        {"ChickenCoop", "ChickenCoop", 4, true, {}},
        {"Disco", "Disco", 4, true, {}},
        {"FlowerGarden", "FlowerGarden", 4, true, {}},
        {"Garage", "Garage", 4, true, {}},
        {"GarageBody", "Garage", 4, true, PickFirstGarageBody},
        {"House", "House", 4, true, {}},
        {"Scarecrow", "Scarecrow", 4, true, {}},
        {"SheepPen", "SheepPen", 4, true, {}},
        {"Stable", "Stable", 4, true, {}},
    };
    return views;
}

// ---- what the picture and the scene must show -------------------------------------------------

bool NearColor(Color32 a, Color32 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Whether the clear colour shows at a pixel: the picture drawn again with another clear colour
// differs there. (Comparing with the clear colour alone would take painted art of that colour,
// such as a band of a sky gradient, for a gap.)
bool Bare(const engine::Texture& shot, const engine::Texture& probe, int x, int y) {
    return !NearColor(shot.GetPixel32(x, y), probe.GetPixel32(x, y), 2);
}

// The longest run of bare pixels along one edge line of the picture.
int LongestBareRun(const engine::Texture& shot, const engine::Texture& probe, bool row, int index) {
    const int length = row ? shot.width() : shot.height();
    int longest = 0, run = 0;
    for (int i = 0; i < length; ++i) {
        const bool bare = row ? Bare(shot, probe, i, index) : Bare(shot, probe, index, i);
        run = bare ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// Edges where a band of the clear colour shows; empty when the art reaches every edge.
std::vector<std::string> ClearBands(const engine::Texture& shot, const engine::Texture& probe) {
    struct Edge {
        const char* name;
        bool row;
        int index;
    };
    const Edge edges[] = {{"bottom", true, 0},
                          {"top", true, shot.height() - 1},
                          {"left", false, 0},
                          {"right", false, shot.width() - 1}};
    std::vector<std::string> bands;
    for (const Edge& e : edges) {
        const int length = e.row ? shot.width() : shot.height();
        const int run = LongestBareRun(shot, probe, e.row, e.index);
        // A few pixels of clear colour can be a thin gap between two pieces of art; a band is longer.
        if (run > std::max(8, length / 50))
            bands.push_back(std::string(e.name) + " edge: " + std::to_string(run) + " of " + std::to_string(length) +
                            " pixels are the clear colour");
    }
    return bands;
}

// World bounds of a piece of art: a sprite renderer's, or a UI image's rectangle.
struct Piece {
    std::string name;
    Bounds bounds;
};

std::string PathOf(GameObject* go) {
    std::string path = go->name();
    for (engine::Transform* p = go->transform()->parent(); p; p = p->parent()) path = p->gameObject()->name() + "/" + path;
    return path;
}

std::vector<Piece> PiecesBelow(GameObject* root) {
    std::vector<Piece> pieces;
    for (auto* r : root->GetComponentsInChildren<engine::SpriteRenderer>())
        if (r->isActiveAndEnabled() && r->color().a > 0.01f) pieces.push_back({PathOf(r->gameObject()), r->bounds()});
    for (auto* image : root->GetComponentsInChildren<engine::Image>()) {
        if (!image->isActiveAndEnabled() || image->color().a <= 0.01f) continue;
        auto* rect = dynamic_cast<engine::RectTransform*>(image->transform());
        if (!rect) continue;
        engine::Rect local = rect->rect();
        Bounds b(rect->TransformPoint({local.x, local.y, 0}), {});
        b.Encapsulate(rect->TransformPoint({local.x + local.width, local.y + local.height, 0}));
        pieces.push_back({PathOf(image->gameObject()), b});
    }
    return pieces;
}

// Pieces that reach an edge of the design screen (20.48 x 15.36 around the origin) but stop
// short of the screen's edge beyond it.
std::vector<std::string> ShortPieces(GameObject* root) {
    constexpr float kHalfW = 10.24f, kHalfH = 7.68f, kReach = 0.05f;
    const engine::Camera* camera = engine::Camera::main();
    const Vector2 view = camera->viewSize();
    const Vector3 c = camera->transform()->position();
    const float left = c.x - view.x / 2, right = c.x + view.x / 2, bottom = c.y - view.y / 2, top = c.y + view.y / 2;
    const std::vector<Piece> pieces = PiecesBelow(root);
    // Whether some other piece covers the strip from a piece's end to the screen's edge: more of
    // the same art drawn as a piece of its own.
    auto covered = [&](const Piece& self, Vector2 gapLo, Vector2 gapHi) {
        for (const Piece& other : pieces) {
            if (&other == &self) continue;
            const Vector3 lo = other.bounds.min(), hi = other.bounds.max();
            if (lo.x <= gapLo.x + kReach && lo.y <= gapLo.y + kReach && hi.x >= gapHi.x - kReach &&
                hi.y >= gapHi.y - kReach)
                return true;
        }
        return false;
    };
    std::vector<std::string> short_;
    for (const Piece& p : pieces) {
        const Vector3 lo = p.bounds.min(), hi = p.bounds.max();
        // Only what shows on the design screen and touches its edge.
        if (hi.x <= -kHalfW || lo.x >= kHalfW || hi.y <= -kHalfH || lo.y >= kHalfH) continue;
        const float y0 = std::max(lo.y, bottom), y1 = std::min(hi.y, top);
        const float x0 = std::max(lo.x, left), x1 = std::min(hi.x, right);
        auto check = [&](bool reachesDesignEdge, bool reachesScreenEdge, Vector2 gapLo, Vector2 gapHi, const char* side) {
            if (reachesDesignEdge && !reachesScreenEdge && !covered(p, gapLo, gapHi))
                short_.push_back(p.name + " stops short of the " + side + " edge");
        };
        check(lo.x <= -kHalfW + kReach, lo.x <= left + kReach, {left, y0}, {lo.x, y1}, "left");
        check(hi.x >= kHalfW - kReach, hi.x >= right - kReach, {hi.x, y0}, {right, y1}, "right");
        check(lo.y <= -kHalfH + kReach, lo.y <= bottom + kReach, {x0, bottom}, {x1, lo.y}, "bottom");
        check(hi.y >= kHalfH - kReach, hi.y >= top - kReach, {x0, hi.y}, {x1, top}, "top");
    }
    return short_;
}

GameController* RunningController() {
    GameManager* manager = GameManager::GetInstance();
    if (!manager || !manager->content) return nullptr;
    return manager->content->gameObject()->GetComponentInChildren<GameController>();
}

// Hint hands that leave the screen while each of the game's hints is shown.
std::vector<std::string> CutHints(Harness& h, GameController& controller) {
    std::vector<std::string> cut;
    Helper* helper = Helper::instance.get();
    if (!helper) return {"no Helper"};
    const std::vector<int> keys = controller.GetHelpController().pendingKeys();
    for (int key : keys) {
        Helper::StopHelping();
        h.Step();
        if (!controller.StartHelp(key)) continue;
        bool shown = false, reported = false;
        // A tap or a drag with its return, about 1.5 s at the games' speeds.
        for (int frame = 0; frame < 100 && !reported; ++frame) {
            h.Step();
            const engine::Camera* camera = engine::Camera::main();
            bool anyVisible = false, anyOnScreen = false;
            std::string leaving;
            for (auto* r : helper->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>()) {
                if (!r->isActiveAndEnabled() || r->color().a < 0.5f) continue;
                Vector3 lo = camera->WorldToViewportPoint(r->bounds().min());
                Vector3 hi = camera->WorldToViewportPoint(r->bounds().max());
                const bool onScreen = hi.x > 0 && hi.y > 0 && lo.x < 1 && lo.y < 1;
                anyVisible = true;
                anyOnScreen = anyOnScreen || onScreen;
                if (leaving.empty() && onScreen && (lo.x < 0 || lo.y < 0 || hi.x > 1 || hi.y > 1)) {
                    std::ostringstream out;
                    out << "hint " << key << ": " << PathOf(r->gameObject()) << " leaves the screen (viewport " << lo.x
                        << ", " << lo.y << " to " << hi.x << ", " << hi.y << ")";
                    leaving = out.str();
                }
            }
            if (!anyVisible) continue;
            // A hand that first shows wholly off screen points at something not in the scene yet
            // (the hints are asked for out of their order here; a drag from there crosses the
            // edge on its way in); a hand cut by the edge is the fault.
            if (!shown && !anyOnScreen) break;
            shown = true;
            if (!leaving.empty()) {
                cut.push_back(leaving);
                reported = true;
            }
        }
    }
    Helper::StopHelping();
    return cut;
}

// ---- running a scene ---------------------------------------------------------------------------

class ScreenFill : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("hayloft_screen_fill_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        engine::Settings::Open("");  // memory only: no earlier run's counters or language
    }
    void TearDown() override {
        render_.reset();
        if (!std::getenv("HAYLOFT_KEEP_SHOTS")) fs::remove_all(dir_);
        else std::cout << "pictures in " << dir_ << "\n";
    }

    // Opens the offscreen picture at shape and starts the view's scene. The renderer is taken
    // out of the frame loop while the scene runs (only the pictures are drawn), which keeps the
    // test short; the screen keeps its size.
    void Start(const Shape& shape, const View& view) {
        render_ = std::make_unique<engine::RenderSystem>(engine::RenderDevice::CreateOffscreen(shape.width, shape.height));
        h_.engine().RemoveModule(render_.get());
        ASSERT_TRUE(MainScene::Start(view.start));
    }

    void Resize(const Shape& shape) {
        render_->Resize(shape.width, shape.height);
        // What the render system does at the start of a frame that sees a new window size.
        h_.engine().AddModule(render_.get());
        render_->SetPresent(false);
        h_.Step();
        h_.engine().RemoveModule(render_.get());
    }

    // The picture, checked; failures name the view and shape.
    void CheckFills(const View& view, const std::string& label) {
        SCOPED_TRACE(label);
        std::shared_ptr<engine::Texture> shot = render_->Capture();
        ASSERT_TRUE(shot);
        const fs::path file = dir_ / (label + ".png");
        if (std::getenv("HAYLOFT_KEEP_SHOTS")) render_->SaveScreenshot(file.string());
        engine::Camera* camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        // The same frame again with a clear colour no art uses: where the two differ, nothing
        // was drawn over the clear colour.
        const engine::Color clear = camera->backgroundColor();
        camera->SetBackgroundColor({1, 0, 1, 1});
        std::shared_ptr<engine::Texture> probe = render_->Capture();
        camera->SetBackgroundColor(clear);
        ASSERT_TRUE(probe);
        for (const std::string& band : ClearBands(*shot, *probe)) ADD_FAILURE() << band << " (" << file.string() << ")";
        if (!view.miniGame) return;
        GameManager* manager = GameManager::GetInstance();
        ASSERT_TRUE(manager && manager->content) << "the mini-game runs";
        for (const std::string& piece : ShortPieces(manager->content->gameObject())) ADD_FAILURE() << piece;
    }

    void CheckHints(const std::string& label) {
        SCOPED_TRACE(label);
        GameController* controller = RunningController();
        ASSERT_NE(controller, nullptr);
        for (const std::string& hint : CutHints(h_, *controller)) ADD_FAILURE() << hint;
    }

    Harness h_;
    std::unique_ptr<engine::RenderSystem> render_;
    fs::path dir_;
};

// ---- scenes x shapes ---------------------------------------------------------------------------

struct Case {
    const View* view;
    const Shape* shape;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.view->name << " at " << c.shape->name; }

class ScreenFillShapes : public ScreenFill, public ::testing::WithParamInterface<Case> {};

TEST_P(ScreenFillShapes, ArtReachesEveryEdgeAndHintsStayOnScreen) {
    const Case& c = GetParam();
    Start(*c.shape, *c.view);
    h_.StepSeconds(c.view->seconds);
    if (c.view->then) c.view->then(h_);
    if (HasFatalFailure()) return;
    CheckFills(*c.view, std::string(c.view->name) + "_" + c.shape->name);
    if (c.view->miniGame && !c.view->then) CheckHints(std::string(c.view->name) + "_" + c.shape->name);
}

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const View& view : Views())
        for (const Shape& shape : kShapes) cases.push_back({&view, &shape});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Scenes, ScreenFillShapes, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.view->name) + "_" + info.param.shape->name;
                         });

// ---- a window resized while the scene runs ----------------------------------------------------

struct ResizeCase {
    const char* view;
    Shape from, to;
};

void PrintTo(const ResizeCase& c, std::ostream* out) { *out << c.view << " from " << c.from.name << " to " << c.to.name; }

class ScreenFillResize : public ScreenFill, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ScreenFillResize, TheSceneMeasuresAgainAndStillFills) {
    const ResizeCase& c = GetParam();
    const View* view = nullptr;
    for (const View& v : Views())
        if (c.view == std::string(v.name)) view = &v;
    ASSERT_NE(view, nullptr);
    Start(c.from, *view);
    h_.StepSeconds(view->seconds);
    if (view->then) view->then(h_);
    Resize(c.to);
    h_.StepSeconds(0.5);
    CheckFills(*view, std::string(c.view) + "_" + c.from.name + "_to_" + c.to.name);
    if (view->miniGame && !view->then) CheckHints(std::string(c.view) + "_resized");
}

const ResizeCase kResizes[] = {
    {"World", kShapes[0], kShapes[5]},       {"World", kShapes[5], kShapes[3]},
    {"ChickenCoop", kShapes[0], kShapes[3]}, {"Disco", kShapes[1], kShapes[5]},
    {"Disco", kShapes[5], kShapes[2]},       {"FlowerGarden", kShapes[0], kShapes[5]},
    {"Garage", kShapes[0], kShapes[2]},      {"Garage", kShapes[3], kShapes[5]},
    {"GarageBody", kShapes[1], kShapes[4]},
};

INSTANTIATE_TEST_SUITE_P(Scenes, ScreenFillResize, ::testing::ValuesIn(kResizes),
                         [](const ::testing::TestParamInfo<ResizeCase>& info) {
                             return std::string(info.param.view) + "_" + info.param.from.name + "_to_" +
                                    info.param.to.name;
                         });

}  // namespace
}  // namespace hayloft::test
