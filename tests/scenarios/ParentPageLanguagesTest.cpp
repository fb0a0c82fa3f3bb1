// The parents' page in every language the game ships, reached as a family reaches it: the game
// starts in the device's language, the grown-up taps the tab, answers the sum and reads the page.
// Checked for every text the gate and the page show: it is not blank and did not fall back to
// English, it stays inside its box (and its box on the screen, or across the scrolling column),
// and every letter is in a face the label loaded. Also: a partial catalogue shows English for
// what it lacks and says so once; a right-to-left page runs from the right; the language list
// fits every screen shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <unistd.h>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/services/Localization.h"
#include "platform/services/Settings.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/TextLabel.h"
#include "shell/flow/GameTexts.h"
#include "shell/parents/ParentInfo.h"
#include "shell/main/MainScene.h"
#include "support/Catalogue.h"
#include "support/Harness.h"
#include "support/ScreenShapes.h"

namespace hayloft::test {
namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Localization;
using engine::RectTransform;
using engine::TextLabel;
using engine::Vector2;
using engine::Vector3;

// Every language of po/LINGUAS and the English of the source texts.
const char* const kLanguages[] = {"ar", "da", "de", "en", "es", "fi", "fr", "hi",
                                  "it", "ja", "nb", "nl", "pl", "pt_BR", "sv", "zh_CN"};

// A rectangle on screen, in pixels.
struct Box {
    float left, bottom, right, top;
    bool Inside(const Box& o, float slack = 0.5f) const {
        return left >= o.left - slack && right <= o.right + slack && bottom >= o.bottom - slack && top <= o.top + slack;
    }
    bool Overlaps(const Box& o) const {
        return left < o.right - 0.5f && o.left < right - 0.5f && bottom < o.top - 0.5f && o.bottom < top - 0.5f;
    }
};

std::string Describe(const Box& b) { return fmt::format("({:.0f}, {:.0f}) to ({:.0f}, {:.0f})", b.left, b.bottom, b.right, b.top); }

Box ScreenBox(const RectTransform* rect) {
    const engine::Rect r = rect->rect();
    Vector3 a = engine::Camera::main()->WorldToScreenPoint(rect->TransformPoint({r.x, r.y, 0}));
    Vector3 b = engine::Camera::main()->WorldToScreenPoint(rect->TransformPoint({r.x + r.width, r.y + r.height, 0}));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

Box ScreenBox(const GameObject* go) { return ScreenBox(static_cast<const RectTransform*>(go->transform())); }

bool Below(const GameObject* go, const GameObject* ancestor) {
    for (const engine::Transform* t = go->transform(); t; t = t->parent())
        if (t->gameObject() == ancestor) return true;
    return false;
}

// The object of that name under root (inactive ones too), or null.
GameObject* FindIn(GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->name() == name) return root;
    for (int i = 0; i < root->transform()->childCount(); ++i)
        if (GameObject* found = FindIn(root->transform()->GetChild(i)->gameObject(), name)) return found;
    return nullptr;
}

Vector2 Centre(const GameObject* go) {
    const Box b = ScreenBox(go);
    return {(b.left + b.right) / 2, (b.bottom + b.top) / 2};
}

// What is wrong with the texts shown under root: one line per fault, naming the label.
std::vector<std::string> TextFaults(GameObject* root, const Box& screen) {
    std::vector<std::string> faults;
    const GameObject* viewport = FindIn(root, "Viewport");
    for (TextLabel* label : root->GetComponentsInChildren<TextLabel>()) {
        if (!label->isActiveAndEnabled() || label->color().a < 0.01f) continue;
        const std::string name = label->gameObject()->name() + " under " +
                                 label->transform()->parent()->gameObject()->name() + " (\"" +
                                 label->text().substr(0, 40) + "\")";
        if (label->text().find_first_not_of(" \t\n") == std::string::npos) faults.push_back(name + " is blank");
        const auto* rect = static_cast<const RectTransform*>(label->transform());
        const engine::Rect r = rect->rect();
        if (label->laidOutWidth() > r.width + 0.5f)
            faults.push_back(fmt::format("{} runs {:.1f} units past its box's width", name, label->laidOutWidth() - r.width));
        if (label->preferredHeight() > r.height + 0.5f)
            faults.push_back(fmt::format("{} runs {:.1f} units past its box's height", name, label->preferredHeight() - r.height));
        for (char32_t c : label->MissingGlyphs())
            faults.push_back(fmt::format("{} has no glyph for U+{:04X}", name, static_cast<uint32_t>(c)));
        // In the scrolling column a box shows across the column's width; elsewhere on the screen.
        const Box box = ScreenBox(rect);
        if (viewport && Below(label->gameObject(), viewport)) {
            const Box view = ScreenBox(viewport);
            if (box.left < view.left - 0.5f || box.right > view.right + 0.5f) faults.push_back(name + " is wider than the column");
        } else if (!box.Inside(screen)) {
            faults.push_back(name + " is cut off by the screen's edge");
        }
    }
    return faults;
}

// The main scene started as the game starts, drawn into an offscreen picture of a shape; the
// settings live in memory only, so no earlier run's language is remembered.
class ParentPageScene : public ::testing::Test {
protected:
    void SetUp() override { engine::Settings::Open(""); }
    void TearDown() override {
        render_.reset();
        if (!scratch_.empty()) fs::remove_all(scratch_);
        Localization::OverrideDeviceLanguages({});
        Localization::Load();
    }

    // loadCatalogues false keeps the catalogues the test loaded itself.
    void Start(const Shape& shape, const std::string& deviceLanguage, bool loadCatalogues = true) {
        shape_ = shape;
        Localization::OverrideDeviceLanguages({deviceLanguage});
        if (loadCatalogues) Localization::Load();
        render_ = std::make_unique<engine::RenderSystem>(engine::RenderDevice::CreateOffscreen(shape.width, shape.height));
        h_.engine().RemoveModule(render_.get());  // only the pictures asked for are drawn
        ASSERT_TRUE(MainScene::Start(""));
        h_.StepSeconds(22);  // the greeting, the front screens and the world's opening move
    }
    Box Screen() const { return {0, 0, static_cast<float>(shape_.width), static_cast<float>(shape_.height)}; }

    void OpenGate() {
        GameObject* tab = GameObject::Find("ParentButton");
        ASSERT_NE(tab, nullptr);
        h_.Tap(Centre(tab));
        h_.StepSeconds(1.5);
        ASSERT_NE(Lock(), nullptr);
        ASSERT_TRUE(Lock()->gameObject()->activeInHierarchy()) << "the tab opens the gate";
    }
    // The sum answered on the gate's own keys, as a grown-up types it.
    void AnswerGate() {
        const std::string answer = Lock()->correctAnswer;
        for (char digit : answer) {
            GameObject* key = On(std::string("Digit") + digit);
            ASSERT_NE(key, nullptr);
            h_.Tap(Centre(key));
            h_.Step(2);
        }
        h_.StepSeconds(1.5);
        ASSERT_TRUE(Page()->appInfo->activeInHierarchy()) << "typed " << answer;
    }
    // The page's object of that name.
    GameObject* On(const std::string& name) const { return Page() ? FindIn(Page()->gameObject(), name) : nullptr; }
    ParentInfoLock* Lock() const {
        GameObject* lock = On("Lock");
        return lock ? lock->GetComponent<ParentInfoLock>() : nullptr;
    }
    ParentInfo* Page() const {
        GameObject* root = GameObject::Find("ParentInfo");
        return root ? root->GetComponent<ParentInfo>() : nullptr;
    }
    std::vector<std::string> Complaints() const {
        std::vector<std::string> lines;
        for (const LogLine& line : h_.logs())
            if (line.level != engine::LogLevel::Info) lines.push_back(line.text);
        return lines;
    }

    Harness h_;
    std::unique_ptr<engine::RenderSystem> render_;
    Shape shape_{};
    fs::path scratch_;  // removed after the test
};

// ---- every shipped language ---------------------------------------------------------------------

TEST_F(ParentPageScene, TheTableBelowHoldsEveryShippedLanguage) {
    Localization::Load();
    EXPECT_EQ(Localization::supportedLanguages(), std::vector<std::string>(std::begin(kLanguages), std::end(kLanguages)));
}

struct LanguageCase {
    const char* language;
    const Shape* shape;
};

void PrintTo(const LanguageCase& c, std::ostream* out) { *out << c.language << " at " << c.shape->name; }

class EveryLanguage : public ParentPageScene, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(EveryLanguage, TheGateAndThePageShowEveryTextWholeInItsOwnLetters) {
    const LanguageCase& c = GetParam();
    Start(*c.shape, c.language);
    ASSERT_EQ(Localization::currentLanguage(), c.language) << "the device's language on the first start";
    OpenGate();
    if (HasFatalFailure()) return;
    GameObject* root = Page()->gameObject();
    for (const std::string& fault : TextFaults(root, Screen())) ADD_FAILURE() << "gate: " << fault;
    AnswerGate();
    if (HasFatalFailure()) return;
    for (const std::string& fault : TextFaults(root, Screen())) ADD_FAILURE() << "page: " << fault;
    // Every section of the page is there: the title, three headers and bodies, the list's heading.
    auto* builder = Page()->appInfo->GetComponent<ParentInfoBuilder>();
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(builder->texts.size(), 8u);
    for (const std::string& line : Complaints()) ADD_FAILURE() << "logged: " << line;
}

std::vector<LanguageCase> LanguageCases() {
    std::vector<LanguageCase> cases;
    for (const char* language : kLanguages)
        for (const Shape& shape : kShapes)
            if (shape.name == std::string("4x3") || shape.name == std::string("9x16")) cases.push_back({language, &shape});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryLanguage, ::testing::ValuesIn(LanguageCases()),
                         [](const ::testing::TestParamInfo<LanguageCase>& info) {
                             return std::string(info.param.language) + "_" + info.param.shape->name;
                         });

// ---- a partial catalogue ------------------------------------------------------------------------

TEST_F(ParentPageScene, APartialCatalogueShowsEnglishForWhatItLacksAndSaysSoOnce) {
    // German with only four of the game's texts, as a translator's first draft.
    auto english = [](const std::string& key) {
        for (const auto& text : GameTexts::All())
            if (text.key == key) return text.text;
        return std::string();
    };
    const fs::path folder = scratch_ = fs::temp_directory_path() / ("hayloft_partial_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::vector<Message> draft = {
        {"Language.Name", english("Language.Name"), "Deutsch"},
        {"ParentInfo.MainHeader", english("ParentInfo.MainHeader"), "Für Erwachsene"},
        {"ParentInfo.Header1", english("ParentInfo.Header1"), "Über Hayloft"},
        {"ParentInfo.Body2", english("ParentInfo.Body2"), ""},  // there, but not translated yet
    };
    std::ofstream(folder / "de.mo", std::ios::binary) << MoBytes(draft);
    Localization::OverrideDeviceLanguages({"de"});
    Localization::Load(folder.string());
    Start(kShapes[0], "de", false);
    ASSERT_EQ(Localization::currentLanguage(), "de");
    OpenGate();
    if (HasFatalFailure()) return;
    AnswerGate();
    if (HasFatalFailure()) return;
    // Shown whole: the German that there is, English for the rest, never a blank.
    for (const std::string& fault : TextFaults(Page()->gameObject(), Screen())) ADD_FAILURE() << fault;
    auto* builder = Page()->appInfo->GetComponent<ParentInfoBuilder>();
    ASSERT_EQ(builder->texts.size(), 8u) << "every section, none skipped";
    std::vector<std::string> shown;
    for (auto& block : builder->texts) shown.push_back(block->gameObject()->GetComponent<TextLabel>()->text());
    EXPECT_EQ(shown[0], "Für Erwachsene");
    EXPECT_EQ(shown[1], "Über Hayloft");
    EXPECT_EQ(shown[3], english("ParentInfo.Header2"));
    EXPECT_EQ(shown[4], english("ParentInfo.Body2")) << "an empty translation shows the English";

    // Closed and opened again: each missing text is still named once in the log.
    GameObject* close = On("Close");
    ASSERT_NE(close, nullptr);
    h_.Tap(Centre(close));
    h_.StepSeconds(1);
    OpenGate();
    if (HasFatalFailure()) return;
    AnswerGate();
    if (HasFatalFailure()) return;
    const std::vector<std::string> translated = {"Language.Name", "ParentInfo.MainHeader", "ParentInfo.Header1"};
    // Every text of the game showed in this run (the greeting and the tab's before the page),
    // but the gate's wait note, which only a wrong answer brings.
    for (const auto& text : GameTexts::All()) {
        if (text.key == std::string("ParentInfo.Wait")) continue;
        const bool isTranslated = std::find(translated.begin(), translated.end(), text.key) != translated.end();
        EXPECT_EQ(h_.CountLogs("No de text for " + text.key + ", the English one is shown"), isTranslated ? 0 : 1)
            << text.key;
    }
    for (const std::string& line : Complaints())
        EXPECT_NE(line.find("the English one is shown"), std::string::npos) << "nothing else is logged: " << line;
}

// ---- right to left ------------------------------------------------------------------------------

// Columns of the picture where the page's ink (the outline brown of its text) shows in a box.
struct Ink {
    float left = 1e9f, right = -1e9f;
};

Ink InkIn(const engine::Texture& shot, const Box& box) {
    Ink ink;
    for (int y = static_cast<int>(box.bottom) + 1; y < static_cast<int>(box.top); ++y)
        for (int x = static_cast<int>(box.left) + 1; x < static_cast<int>(box.right); ++x) {
            const engine::Color32 p = shot.GetPixel32(x, y);
            if (std::abs(p.r - 90) < 40 && std::abs(p.g - 58) < 40 && std::abs(p.b - 34) < 40) {
                ink.left = std::min(ink.left, static_cast<float>(x));
                ink.right = std::max(ink.right, static_cast<float>(x));
            }
        }
    return ink;
}

class Direction : public ParentPageScene, public ::testing::WithParamInterface<const char*> {};

// Arabic against English: what starts a line on the left in one starts it on the right in the other.
TEST_P(Direction, ThePageRunsFromTheSideItsLanguageStartsOn) {
    const std::string language = GetParam();
    const bool rtl = language == "ar";
    Start(kShapes[0], language);
    OpenGate();
    if (HasFatalFailure()) return;
    AnswerGate();
    if (HasFatalFailure()) return;

    // The title's letters start at the side the language starts a line on, and the body's
    // lines there too.
    auto* builder = Page()->appInfo->GetComponent<ParentInfoBuilder>();
    ASSERT_EQ(builder->texts.size(), 8u);
    std::shared_ptr<engine::Texture> shot = render_->Capture();
    ASSERT_TRUE(shot);
    for (size_t block : {size_t{0}, size_t{2}}) {
        SCOPED_TRACE(block == 0 ? "title" : "first body");
        const Box box = ScreenBox(builder->texts[block].get());
        const Ink ink = InkIn(*shot, box);
        ASSERT_LT(ink.left, ink.right) << "the text is drawn";
        const float width = box.right - box.left;
        const float startGap = rtl ? box.right - ink.right : ink.left - box.left;
        EXPECT_LT(startGap, 0.03f * width) << "the lines start at the " << (rtl ? "right" : "left");
        if (block == 0) {
            const float endGap = rtl ? ink.left - box.left : box.right - ink.right;
            EXPECT_GT(endGap, 0.3f * width) << "the short title ends well before the other side";
        }
    }

    // The controls swap sides: the close button and the sound switch lead on the right, the
    // language shown on the left.
    auto x = [this](const char* name) {
        GameObject* go = On(name);
        return go ? Centre(go).x : -1.0f;
    };
    const float middle = static_cast<float>(shape_.width) / 2;
    EXPECT_EQ(x("Close") < middle, rtl);
    EXPECT_EQ(x("Sound") > middle, rtl);
    EXPECT_EQ(x("CurrentLanguage") < middle, rtl);
    EXPECT_EQ(x("Sound") > x("CurrentLanguage"), rtl);

    // The language list reads from the right: its first name is the rightmost of its row.
    GameObject* first = On("Language.da");  // "Dansk" sorts first
    GameObject* second = On("Language.de");
    ASSERT_TRUE(first && second);
    ASSERT_NEAR(Centre(first).y, Centre(second).y, 1) << "one row";
    EXPECT_EQ(Centre(first).x > Centre(second).x, rtl);
    for (const std::string& fault : TextFaults(Page()->gameObject(), Screen())) ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(LeftAndRight, Direction, ::testing::Values("en", "ar"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// ---- the language list at every shape -----------------------------------------------------------

struct ListCase {
    const Shape* shape;
    const char* language;
};

void PrintTo(const ListCase& c, std::ostream* out) { *out << c.language << " at " << c.shape->name; }

class LanguageListShapes : public ParentPageScene, public ::testing::WithParamInterface<ListCase> {};

TEST_P(LanguageListShapes, EveryLanguageHasAWholeButtonInsideTheColumn) {
    const Shape& shape = *GetParam().shape;
    const std::string language = GetParam().language;
    Start(shape, language);
    OpenGate();
    if (HasFatalFailure()) return;
    AnswerGate();
    if (HasFatalFailure()) return;
    // The button with the language shown takes the column to its end, where the list is.
    GameObject* current = On("CurrentLanguage");
    ASSERT_NE(current, nullptr);
    h_.Tap(Centre(current));
    h_.StepSeconds(1);
    GameObject* viewport = On("Viewport");
    ASSERT_NE(viewport, nullptr);
    const Box view = ScreenBox(viewport);
    std::vector<std::pair<std::string, Box>> cells;
    for (const char* code : kLanguages) {
        GameObject* cell = On(std::string("Language.") + code);
        ASSERT_NE(cell, nullptr) << code;
        cells.push_back({code, ScreenBox(cell)});
    }
    // Each button lies across the column's width and is lower than the column, so scrolling
    // shows it whole; the last row shows whole at the column's end.
    float lowest = 1e9f;
    for (const auto& cell : cells) lowest = std::min(lowest, cell.second.bottom);
    for (size_t i = 0; i < cells.size(); ++i) {
        const auto& [code, box] = cells[i];
        const std::string where = Describe(box) + " in " + Describe(view);
        EXPECT_TRUE(box.left >= view.left - 0.5f && box.right <= view.right + 0.5f) << code << " is cut at a side: " << where;
        EXPECT_LT(box.top - box.bottom, view.top - view.bottom) << code;
        if (box.bottom < lowest + 1) {
            EXPECT_TRUE(box.Inside(view)) << code << ", last row, at the column's end: " << where;
        }
        EXPECT_GT(box.right - box.left, 40) << code << ": wide enough to tap";
        for (size_t j = i + 1; j < cells.size(); ++j)
            EXPECT_FALSE(box.Overlaps(cells[j].second)) << code << " and " << cells[j].first << " overlap";
    }
    // The bar's controls stay apart.
    const char* const bar[] = {"Sound", "SoundCaption", "LanguageCaption", "CurrentLanguage"};
    for (size_t i = 0; i < std::size(bar); ++i)
        for (size_t j = i + 1; j < std::size(bar); ++j)
            EXPECT_FALSE(ScreenBox(On(bar[i])).Overlaps(ScreenBox(On(bar[j]))))
                << bar[i] << " and " << bar[j] << " overlap";
    for (const std::string& fault : TextFaults(Page()->gameObject(), Screen())) ADD_FAILURE() << fault;
}

std::vector<ListCase> ListCases() {
    std::vector<ListCase> cases;
    for (const Shape& shape : kShapes)
        for (const char* language : {"en", "ar"}) cases.push_back({&shape, language});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Shapes, LanguageListShapes, ::testing::ValuesIn(ListCases()),
                         [](const ::testing::TestParamInfo<ListCase>& info) {
                             return std::string(info.param.shape->name) + "_" + info.param.language;
                         });

}  // namespace
}  // namespace hayloft::test
