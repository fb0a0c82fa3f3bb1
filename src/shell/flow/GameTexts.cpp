#include "shell/flow/GameTexts.h"

namespace {

// Marks a text for the catalogue template: xgettext reads the key as the message's context, the
// English as its id, and the "TRANSLATORS:" comment above as the note for translators (where the
// text shows and how much room it has).
engine::Localization::SourceText Text(const char* key, const char* english) { return {key, english}; }

}  // namespace

const std::vector<engine::Localization::SourceText>& GameTexts::All() {
    static const std::vector<engine::Localization::SourceText> texts = {
        // TRANSLATORS: The name of this language, written in this language (Deutsch, Français,
        // 日本語), as it is listed among the languages on the parents' page, whatever language
        // the page is in. One line on a button, at most 18 characters.
        Text("Language.Name", "English"),
        // TRANSLATORS: The greeting to the child on the first screen, typed out letter by letter
        // beside a hen. Warm and simple, for a child of 2 to 6 (a grown-up may read it aloud).
        // At most 3 short lines, about 110 characters.
        Text("Intro.ToChildren", "Hello, little friend! Welcome to the farm. The animals are so happy you came to play!"),
        // TRANSLATORS: The label of the small tab in the top corner of the farm world that opens
        // the page for parents. One line, at most 10 characters.
        Text("ParentInfo.Button", "Grown-ups"),
        // TRANSLATORS: Above the sum that keeps small children out of the parents' page (the
        // sum itself, like "4 + 7 + 2 =", is shown below it). One line, at most 52 characters.
        Text("ParentInfo.Question", "For grown-ups only: type the answer to continue."),
        // TRANSLATORS: Shown in the place of the line above while the gate waits after a wrong
        // answer; {0} is the number of seconds left, counting down. Keep {0} and the line break:
        // two lines, each at most 60 characters.
        Text("ParentInfo.Wait", "Not quite. Try again in {0} s.\nA tap while you wait adds a little time."),
        // TRANSLATORS: The title at the top of the parents' page. Large bold text, one line, at
        // most 30 characters.
        Text("ParentInfo.MainHeader", "For grown-ups"),
        // TRANSLATORS: Heading of the first section of the parents' page. Bold, one line, at
        // most 36 characters.
        Text("ParentInfo.Header1", "About Hayloft"),
        // TRANSLATORS: The first section of the parents' page, under "About Hayloft". A calm,
        // plain paragraph for parents; it wraps and scrolls, so there is no strict limit, but
        // keep it about this long.
        Text("ParentInfo.Body1",
             "Hayloft is a calm farm playground for children aged 2 to 6. There are no scores, no time limits and no "
             "wrong answers: every tap makes something happen, so your child can explore at their own pace."),
        // TRANSLATORS: Heading of the second section of the parents' page. Bold, one line, at
        // most 36 characters.
        Text("ParentInfo.Header2", "Privacy"),
        // TRANSLATORS: The privacy section of the parents' page. Say exactly what the English
        // says: nothing more is promised. Wraps and scrolls; keep it about this long.
        Text("ParentInfo.Body2",
             "Hayloft works offline. It has no ads and no purchases, collects no data about you or your child and "
             "sends nothing anywhere. The only things it stores on this device are its own settings: the sound "
             "switch, the language and what has been played."),
        // TRANSLATORS: Heading of the third section of the parents' page. Bold, one line, at
        // most 36 characters.
        Text("ParentInfo.Header3", "Credits"),
        // TRANSLATORS: The credits section of the parents' page. Keep every <link="...">...</link>
        // pair around the name it links (a tap on it opens that project's page); the names stay
        // as they are. Wraps and scrolls.
        Text("ParentInfo.Body3",
             "Hayloft is made with free software: <link=\"sdl\">SDL</link>, <link=\"box2d\">Box2D</link>, "
             "<link=\"json\">nlohmann json</link>, <link=\"fmt\">fmt</link>, <link=\"harfbuzz\">HarfBuzz</link> "
             "and <link=\"fribidi\">FriBidi</link>; its letters come from the <link=\"dejavu\">DejaVu</link> and "
             "<link=\"noto\">Noto</link> fonts. Thank you to everyone who builds them."),
        // TRANSLATORS: Beside the sound switch at the foot of the parents' page. One word, at most
        // 14 characters.
        Text("ParentInfo.Sound", "Sound"),
        // TRANSLATORS: The button in the top corner of the parents' page that closes the game
        // (for grown-ups, behind the sum). A verb, one line on a small button, at most 10
        // characters.
        Text("ParentInfo.Quit", "Quit"),
        // TRANSLATORS: The heading above the list of languages on the parents' page (the list
        // shows each language in its own name). Bold, one line, at most 20 characters.
        Text("ParentInfo.Language", "Language"),
    };
    return texts;
}
