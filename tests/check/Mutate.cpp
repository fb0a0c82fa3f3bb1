// Mutated inputs for every parser the game reads from outside: replays, the settings file, the
// compiled translation catalogues (.mo), animation clips and sound recipes. Starting from real files, each input gets a few
// random edits (bytes changed, cut, repeated, extreme numbers, deep nesting, halves of another
// file); the parser must accept it or refuse it with a message, never crash, hang or stay silent.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "check/Check.h"
#include "platform/anim/Animator.h"
#include "platform/app/Replay.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/services/Localization.h"
#include "platform/services/Settings.h"

namespace check {

namespace {

namespace fs = std::filesystem;

// Pieces worth splicing in: the grammar's own tokens and the numbers parsers trip on.
const char* const kTokens[] = {
    "{", "}", "[", "]", "\"", ":", ",", "\\", "\\u0000", "\\ud800", "\xff", "\xc3", "\n", "\t", " ", "#",
    "0", "-0", "1", "-1", "1e39", "-1e39", "1e-30", "1e308", "4e38", "2147483647", "-2147483648", "2147483648",
    "99999999999999999999", "0.0001", "NaN", "Infinity", "null", "true", "false", "\"\"", "{}", "[]",
    "at ", "down ", "move ", "up ", "quit", "dump ", "screenshot ", "w", "9", "10",
    "\"length\": ", "\"loop\": ", "\"tracks\": ", "\"events\": ", "\"keys\": ", "\"time\": ", "\"property\": \"active\"",
    "\"tempo\": ", "\"beats\": ", "\"duration\": ", "\"freq\": ", "\"sounds\": ", "\"tracks\": [{\"notes\": ",
    "\"sound_volume\": ", "\"timesplayed_Garage\": ",
};

// One random engine feeds every choice made here, so the same seed and the same order of calls
// give the same inputs. The public methods work on a copy of a seed and leave the seed list as it
// was.
class Mutator {
public:
    explicit Mutator(uint32_t seed) : rng_(seed) {}

    // Byte-level edits of one of the seeds.
    std::string Mutate(const std::vector<std::string>& seeds) {
        // A copy, because Pick hands out a reference into the seed list and the edits below change
        // the text in place.
        std::string text = Pick(seeds);
        // The count is drawn once, and each edit works on the result of the one before.
        for (int edits = Range(1, 3); edits > 0; --edits) Edit(text, seeds);
        return text;
    }
    // Half the time byte edits, half the time edits of values in still well-formed JSON, which
    // reach past the JSON reader into what the parser does with the values.
    std::string MutateJson(const std::vector<std::string>& seeds) {
        if (Range(0, 1) == 0) return Mutate(seeds);
        // The two flags make a malformed seed come back as a discarded value instead of an
        // exception, and let comments in the JSON pass. A discarded seed falls back to byte edits.
        nlohmann::json doc = nlohmann::json::parse(Pick(seeds), nullptr, false, true);
        if (doc.is_discarded()) return Mutate(seeds);
        for (int edits = Range(1, 3); edits > 0; --edits) EditValue(doc);
        // Written out from a parsed document, so the text is well formed whatever the edits did.
        // The top value itself may have become a number, a string or null.
        return doc.dump(1);
    }

    // Half the time byte edits, half the time 32-bit words of a compiled catalogue (.mo) set to
    // the counts and offsets its reader trips on: its header (revision, message count, table
    // offsets) or an entry of its string tables (a length or an offset).
    std::string MutateCatalogue(const std::vector<std::string>& seeds) {
        if (Range(0, 1) == 0) return Mutate(seeds);
        std::string bytes = Pick(seeds);
        // A shorter input has no complete header of seven words, and the header writes below would
        // run past its end. It is passed on unchanged.
        if (bytes.size() < 28) return bytes;
        const uint32_t size = static_cast<uint32_t>(bytes.size());
        for (int edits = Range(1, 3); edits > 0; --edits) {
            const size_t words = bytes.size() / 4;
            // With exactly seven words there is nothing after the header, and Range(7, 6) would
            // have its bounds the wrong way round, so the header is forced.
            const bool header = words <= 7 || Range(0, 1) == 0;
            // Word 0, the magic number, is left alone so that the reader gets past its first test.
            // The second range covers each whole word after the header, string text included. For
            // 100 bytes there are 25 words, so the offset runs from 28 to 96 and the write ends at
            // 100 at the latest.
            const size_t at = 4 * static_cast<size_t>(header ? Range(1, 6) : Range(7, static_cast<int>(words) - 1));
            // The values around size test comparisons that are off by one. The largest ones test
            // sums that wrap in 32 bits: 0xfffffff8 + 8 gives 0, which looks like a valid offset.
            // The size can be taken once before the loop because no edit here changes the length.
            const uint32_t values[] = {0, 1, 7, size - 1, size, size + 1, size / 2, 0x7fffffffu, 0xfffffff8u, 0xffffffffu};
            const uint32_t v = values[Range(0, static_cast<int>(std::size(values)) - 1)];
            std::memcpy(bytes.data() + at, &v, 4);  // little-endian, as msgfmt writes here
        }
        return bytes;
    }

private:
    // Collects a pointer to each value in the tree and picks one evenly, so a deep leaf is as
    // likely as the root. The list is built anew for each edit, because a change can move or
    // remove the values it points to.
    void EditValue(nlohmann::json& doc) {
        std::vector<nlohmann::json*> nodes{&doc};
        // Goes by index because the list grows while it is being walked, which would invalidate
        // iterators. The vector holds pointers into the document, and those stay good until the
        // edit below.
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i]->is_structured())
                for (auto& child : *nodes[i]) nodes.push_back(&child);
        // The document itself is entry 0, so the list is not empty and the root can be replaced
        // too.
        nlohmann::json& v = *nodes[static_cast<size_t>(Range(0, static_cast<int>(nodes.size()) - 1))];
        // Wrong types and awkward numbers side by side: 1e39 and 4e38 fit a double but not a
        // float, and 2147483648 and -2147483649 lie one outside a 32-bit int.
        static const nlohmann::json kValues[] = {0, -1, 1e39, -1e39, 1e-30, 1e308, 2147483647, 2147483648LL, -2147483649LL,
                                                 4e38, 0.0005, "", "x", nullptr, true, nlohmann::json::array(),
                                                 nlohmann::json::object(), std::string(5000, 'a')};
        switch (Range(0, 3)) {
            // Replacement has two of the four cases, so it makes up half of the draws.
            case 0:
            case 1: v = kValues[Range(0, static_cast<int>(std::size(kValues)) - 1)]; break;
            case 2:  // a list or object grows by copies of itself
                // The length is fixed before the loop, otherwise the loop would chase its own
                // growing end. [1, 2] becomes [1, 2, 1, 2]. The limit stops repeated doubling: a
                // list of 1999 can still reach 3998, but not double again.
                if (v.is_array() && !v.empty() && v.size() < 2000)
                    for (size_t n = v.size(), i = 0; i < n; ++i) v.push_back(v[i]);
                else if (v.is_object())
                    v["unknown"] = 1;
                break;
            case 3:  // something taken away
                // A list loses its last element, an object its first key. A plain value or an
                // empty container stays as it is, so an edit may change nothing.
                if (v.is_array() && !v.empty()) v.erase(v.size() - 1);
                else if (v.is_object() && !v.empty()) v.erase(v.begin());
                break;
        }
    }

    // Applies one of nine edits at a random position. The position may equal the length, meaning
    // the very end, so each case has to cope with that and with empty text.
    void Edit(std::string& text, const std::vector<std::string>& seeds) {
        const size_t at = text.empty() ? 0 : static_cast<size_t>(Range(0, static_cast<int>(text.size())));
        switch (Range(0, 8)) {
            case 0:  // a byte changed
                // A position at the very end is moved back to the last byte, as there is no byte
                // to change there.
                if (!text.empty()) text[std::min(at, text.size() - 1)] = static_cast<char>(Range(0, 255));
                break;
            case 1:  // a piece cut out
                // Erasing stops at the end of the text by itself, and at the very end it removes
                // nothing.
                text.erase(at, static_cast<size_t>(Range(1, 24)));
                break;
            case 2: {  // a piece repeated
                // The piece is limited to what is left after the position. In "abcdef" with
                // position 2 and length 3, "cde" is repeated and the result is "abcdecdef".
                const size_t n = std::min(text.size() - std::min(at, text.size()), static_cast<size_t>(Range(1, 64)));
                text.insert(at, text.substr(at, n));
                break;
            }
            case 3:
            case 4:  // a token put in
                // The backslash-u tokens go in as six plain characters for the parser to decode,
                // while "\xff" and "\xc3" are single raw bytes that are not valid UTF-8 on their
                // own.
                text.insert(at, kTokens[Range(0, static_cast<int>(std::size(kTokens)) - 1)]);
                break;
            case 5: {  // a number replaced by an extreme one
                // Searches forward from the position, which may lie inside a number or just after
                // its sign. From offset 1 in "512" only "12" is replaced, so 1e39 gives "51e39".
                // Without a digit ahead the edit does nothing.
                const size_t digit = text.find_first_of("0123456789", at);
                if (digit == std::string::npos) break;
                // Dot, exponent and minus count as part of the number, so 2.5e-3 is replaced
                // whole.
                const size_t end = text.find_first_not_of("0123456789.e-", digit);
                static const char* extremes[] = {"1e39", "1e-30", "-1e39", "2147483647", "4294967296", "0", "1e308", "-0.0"};
                // The bound 7 is tied to the eight entries above and has to change along with
                // them.
                text.replace(digit, (end == std::string::npos ? text.size() : end) - digit, extremes[Range(0, 7)]);
                break;
            }
            case 6:  // cut short
                text.resize(at);
                break;
            case 7: {  // deep nesting
                // One time in three the nesting is deep enough to exhaust the stack of a parser
                // that recurses for each bracket without a limit. The other depths stay at 64 or
                // less.
                const size_t depth = static_cast<size_t>(Range(0, 2) == 0 ? Range(100000, 300000) : Range(2, 64));
                const char open = Range(0, 1) ? '[' : '{';
                text.insert(at, std::string(depth, open));
                // The closing brackets go straight after the opening ones, which gives a balanced
                // run such as [[[]]]. Curly brackets are left open.
                if (open == '[' && Range(0, 1)) text.insert(std::min(at + depth, text.size()), std::string(depth, ']'));
                break;
            }
            case 8: {  // half of another file
                const std::string& other = Pick(seeds);
                const size_t from = other.empty() ? 0 : static_cast<size_t>(Range(0, static_cast<int>(other.size())));
                // Keeps the head of this text and adds the tail of the other, cut at unrelated
                // places: "abcd" cut at 2 and "wxyz" taken from 1 give "abxyz". The other text may
                // be the same seed.
                text = text.substr(0, at) + other.substr(from);
                break;
            }
        }
    }
    // The list must not be empty, since the upper bound would then be -1.
    const std::string& Pick(const std::vector<std::string>& v) { return v[static_cast<size_t>(Range(0, static_cast<int>(v.size()) - 1))]; }
    // Both ends are included, and a must not be greater than b.
    int Range(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }

    std::mt19937 rng_;
};

// Reads the bytes unchanged, without line-end translation. A file that cannot be opened gives an
// empty string, not an error.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and a
// parser can open it right after the call. Earlier content is replaced.
void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

std::vector<std::string> AssetFiles(const std::string& folder, const std::string& suffix, const std::string& skip = "") {
    std::vector<std::string> out;
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(fs::path(engine::Application::assetPath()) / folder)) {
        const std::string name = entry.path().filename().string();
        // The length is compared first because the subtraction would wrap round for a name shorter
        // than the suffix. The skip text may stand anywhere in the name.
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            (skip.empty() || name.find(skip) == std::string::npos))
            paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());  // the same order on every machine: the seed decides
    for (const auto& p : paths) out.push_back(Read(p));
    return out;
}

// What one parser did with its inputs.
struct Tally {
    explicit Tally(std::string name) : parser(std::move(name)) {}
    std::string parser;
    // Each input ends up in either accepted or refused, so those two add up to inputs. The
    // counters below are kept beside them and can go up for either outcome.
    int inputs = 0, accepted = 0, refused = 0;
    int silent = 0;     // refused without a message
    int unescaped = 0;  // log lines with raw control characters or bytes that are not UTF-8
    int wrong = 0;      // anything else that should not happen (said per case)
    double slowestMs = 0;
    std::vector<std::string> notes;

    // Counts each call but keeps only the first few texts, cut to 300 bytes, so that a parser
    // failing on thousands of inputs does not flood the report.
    void Note(const std::string& what) {
        ++wrong;
        if (notes.size() < 5) notes.push_back(what.substr(0, 300));
    }
};

// Runs one input through check, timing it and looking at what it logged.
void Run(Tally& t, LogCounter& log, const std::function<bool()>& check) {
    ++t.inputs;
    // Clears away what was logged before, so that the lines looked at afterwards belong to this
    // input.
    log.Take();
    const auto start = std::chrono::steady_clock::now();
    bool accepted = false;
    // An escaping exception must not end the whole run. It is noted as wrong, and since accepted
    // is still false the input also counts as refused.
    try {
        accepted = check();
    } catch (const std::exception& e) {
        t.Note(std::string("exception escaped: ") + e.what());
    }
    // Covers the whole check, including the probing a section does after the parser has returned.
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Has to come before the lines are taken from the log below.
    if (std::getenv("HAYLOFT_CHECK_VERBOSE"))
        for (const std::string& line : log.all) std::fprintf(stderr, "  %s %s\n", t.parser.c_str(), line.substr(0, 240).c_str());
    t.slowestMs = std::max(t.slowestMs, ms);
    (accepted ? t.accepted : t.refused)++;
    // Relies on Escape leaving an already escaped line as it is, so a difference means raw bytes
    // got into the log. The note stores the escaped form to keep the report itself readable.
    for (const std::string& line : log.Take())
        if (engine::Log::Escape(line) != line) {
            ++t.unescaped;
            if (t.notes.size() < 5) t.notes.push_back("unescaped: " + engine::Log::Escape(line).substr(0, 200));
        }
}

bool AllFinite(engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Returns 0 when nothing was silent, unescaped or wrong, otherwise 1. The sections share one
// mutator and run in a fixed order, so later inputs depend on how many draws the earlier sections
// made. Repeating a failure takes the same perParser as well as the same seed.
int RunMutations(uint32_t seed, int perParser) {
    Mutator mutator(seed);
    LogCounter log;
    std::vector<Tally> tallies;
    const fs::path work = fs::temp_directory_path() / ("hayloft_mutate_" + std::to_string(seed));
    // Clears what a run that was broken off may have left under the same seed.
    fs::remove_all(work);
    fs::create_directories(work / "settings");
    fs::create_directories(work / "locale");

    {  // Replays.
        Tally t("replay");
        const std::vector<std::string> seeds = {
            "at 0.5 down 0 512 384\nat 0.6 move 0 2.5w -1w\nat 0.7 up 0 2.5w -1w\nat 1 dump out.json\nat 2 quit\n",
            "# a drag\nat 7.2 down 1 300 300\nat 7.25 move 1 340 300\nat 7.3 move 1 380 300\nat 7.35 up 1 380 300\n"
            "at 9 screenshot shot.png\n",
            "at 0 down 0 1 1\nat 0 down 1 2 2\nat 0.1 up 0 1 1\nat 0.1 up 1 2 2\nat 1.5 quit\n"};
        for (int i = 0; i < perParser; ++i) {
            const std::string text = mutator.Mutate(seeds);
            Run(t, log, [&] {
                std::string error;
                if (engine::Replay::Parse(text, error)) return true;
                // Tests that the message starts with this prefix. An empty message fails it too,
                // so a silent refusal of a replay is counted as wrong here.
                if (error.rfind("Replay line ", 0) != 0) t.Note("replay refused without a line: " + error);
                if (error.size() > 400) t.Note("replay message of " + std::to_string(error.size()) + " characters");
                // This message is returned, not logged, so Run does not see it and the same test
                // is made here.
                if (engine::Log::Escape(error) != error) ++t.unescaped;
                return false;
            });
        }
        tallies.push_back(t);
    }

    {  // The settings file.
        Tally t("settings");
        const std::vector<std::string> seeds = {
            R"({"sound_volume": 1.0, "played_games": "Garage,Disco", "timesplayed_Garage": 3, "Garage_help": 1})",
            "{\n  \"collection_clouds\": \"0,3,5\",\n  \"gamespeed_Stable\": 0.5,\n  \"language\": \"sv\",\n"
            "  \"sound_volume\": 0.0\n}\n"};
        const fs::path folder = work / "settings";
        for (int i = 0; i < perParser; ++i) {
            const std::string text = mutator.MutateJson(seeds);
            // Each input starts in an empty folder, because a settings.json.bad left by the one
            // before would be taken for a refusal of this one.
            fs::remove_all(folder);
            fs::create_directories(folder);
            Write(folder / "settings.json", text);
            Run(t, log, [&] {
                engine::Settings::Open(folder.string());
                // Read directly after opening, so a warning first logged by the getters below does
                // not count as the message for a refusal.
                const int before = log.warnings;
                (void)engine::Settings::GetFloat("sound_volume", 1);
                (void)engine::Settings::GetString("played_games");
                (void)engine::Settings::GetInt("timesplayed_Garage");
                const bool refused = fs::exists(folder / "settings.json.bad");
                if (refused && before == 0) ++t.silent;
                // Whatever was read, a value set now must survive a restart.
                engine::Settings::SetInt("mutation_probe", i);
                if (!engine::Settings::Flush()) t.Note("could not write after reading a mutated file");
                engine::Settings::Open("");
                // Opening the folder again plays the part of a restart: the probe has to come back
                // from the file just flushed.
                engine::Settings::Open(folder.string());
                // The fallback of -1 cannot be mistaken for a stored probe, since i starts at 0.
                if (engine::Settings::GetInt("mutation_probe", -1) != i) t.Note("a value set after a mutated file was lost");
                engine::Settings::Open("");
                return !refused;
            });
        }
        tallies.push_back(t);
    }

    {  // Translation catalogues: a mutated German one beside a good Swedish one, German preferred.
        Tally t("catalogues");
        const fs::path shipped = fs::path(engine::Application::assetPath()) / "locale";
        const std::vector<std::string> seeds = AssetFiles("locale", ".mo");
        const fs::path folder = work / "locale";
        // Written once, as the loop only replaces de.mo. Each load therefore finds the same intact
        // neighbour.
        Write(folder / "sv.mo", Read(shipped / "sv.mo"));
        engine::Localization::OverrideDeviceLanguages({"de"});
        for (int i = 0; i < perParser; ++i) {
            const std::string bytes = mutator.MutateCatalogue(seeds);
            Write(folder / "de.mo", bytes);
            Run(t, log, [&] {
                // Either a warning or an error will do as the message, so both are added up and
                // compared with the sum after loading.
                const int before = log.warnings + log.errors;
                engine::Localization::Load(folder.string());
                const std::string& language = engine::Localization::currentLanguage();
                const bool german = language == "de";
                if (!german && log.warnings + log.errors == before) ++t.silent;
                // Only German is asked for, so a refused catalogue has to lead to English and not
                // to the Swedish file that happens to be there.
                if (!german && language != "en") t.Note("after a refused catalogue the language is \"" + language + "\"");
                if (!engine::Localization::IsSupported("sv")) t.Note("a mutated catalogue cost the good one beside it");
                // Whatever the catalogue holds, no text the game shows is blank.
                for (const auto& source : engine::Localization::sourceTexts())
                    if (engine::Localization::GetText(source.key).empty()) {
                        t.Note("blank text for " + source.key);
                        break;
                    }
                return german;
            });
        }
        // The language choice is global state. It is put back before the shipped catalogues are
        // loaded again, so that the load already goes by it.
        engine::Localization::OverrideDeviceLanguages({});
        engine::Localization::Load();
        tallies.push_back(t);
    }

    {  // Animation clips, and playing those accepted on an object.
        Tally t("clips");
        const std::vector<std::string> seeds = AssetFiles("anim", ".json");
        engine::Engine engine;
        engine::SceneManager::CreateScene("Mutations");
        engine::GameObject* hen = engine::GameObject::Create("Hen");
        engine::GameObject::Create("Body", hen);
        engine::GameObject::Create("Eyes", hen->transform()->Find("Body")->gameObject());
        // One object and one animator serve all inputs, so what a clip leaves behind can carry
        // over into the next one.
        auto* animator = hen->AddComponent<engine::Animator>();
        for (int i = 0; i < perParser; ++i) {
            const std::string text = mutator.MutateJson(seeds);
            Run(t, log, [&] {
                std::shared_ptr<engine::AnimationClip> clip;
                // Only invalid_argument counts as a proper refusal. Other exceptions pass through
                // to Run and are noted as escaped.
                try {
                    clip = engine::AnimationClip::FromJson(text);
                } catch (const std::invalid_argument& e) {
                    if (std::string(e.what()).empty()) ++t.silent;
                    return false;
                }
                auto controller = std::make_shared<engine::AnimatorController>();
                controller->states.push_back({"State", clip, 1, {}});
                animator->controller = controller;
                animator->Play("State", 0, 0);
                // Two ordinary frames, two long jumps and another ordinary frame, 3.548 seconds in
                // all, so playback is also tried with steps that can skip many keys at once.
                for (float dt : {0.016f, 0.016f, 0.5f, 3.0f, 0.016f}) animator->Advance(dt);
                for (engine::Transform* tr : {hen->transform(), hen->transform()->Find("Body"), hen->transform()->Find("Body/Eyes")})
                    if (tr && !AllFinite(tr->localPosition())) t.Note("a clip made a position that is not finite");
                return true;
            });
        }
        tallies.push_back(t);
    }

    {  // Sound recipes: fewer, each may render up to a minute of sound.
        Tally t("recipes");
        const std::vector<std::string> seeds = AssetFiles("audio", ".json", ".event.json");
        const fs::path file = work / "recipe.json";
        // A quarter of the usual number but at least one: 100 gives 25, and 3 gives 1 where the
        // division alone would give 0.
        for (int i = 0; i < std::max(1, perParser / 4); ++i) {
            const std::string text = mutator.MutateJson(seeds);
            Write(file, text);
            Run(t, log, [&] {
                const int before = log.errors;
                auto clip = engine::AudioClip::LoadFile(file.string(), "mutation");
                // Only errors count as a message here. A recipe refused with just a warning is
                // counted as silent.
                if (!clip && log.errors == before) ++t.silent;
                return clip != nullptr;
            });
        }
        tallies.push_back(t);
    }
    fs::remove_all(work);

    bool ok = true;
    for (const Tally& t : tallies) {
        std::printf("mutate %s seed=%u inputs=%d accepted=%d refused=%d silent=%d unescaped=%d wrong=%d slowest=%.0fms\n",
                    t.parser.c_str(), seed, t.inputs, t.accepted, t.refused, t.silent, t.unescaped, t.wrong, t.slowestMs);
        for (const std::string& n : t.notes) std::fprintf(stderr, "  %s: %s\n", t.parser.c_str(), n.c_str());
        // Each parser is still printed after one has failed. The slowest time is only reported and
        // does not affect the result.
        ok = ok && t.silent == 0 && t.unescaped == 0 && t.wrong == 0;
    }
    return ok ? 0 : 1;
}

}  // namespace check
