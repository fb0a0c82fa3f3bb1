/*
 * Checks which addresses Application::OpenURL lets through to the system and which it refuses with
 * a warning. A table pairs addresses with the expected answer, and one loop runs each through
 * OpenURL with a recording function put in place of the real opener, so no browser starts. The
 * opener is shared by the whole program, so it is swapped before the loop and put back after it.
 */
#include "platform/core/Application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Harness.h"

using engine::Application;
using engine::LogLevel;

namespace {

TEST(ApplicationTest, OpenURLHandsOnHttpAndHttpsAddressesOnly) {
    struct Case {
        const char* name;
        // A std::string rather than a char pointer, since the NUL case needs text that goes on
        // after a zero byte.
        std::string url;
        bool opens;
    };
    // The NUL row gives its length, 21: 19 characters up to the last slash, the zero byte and the
    // x. Without the length the string would end at the slash and be an address that opens.
    const Case cases[] = {
        {"http", "http://example.com", true},
        {"https with path, query and fragment", "https://example.com/privacy?lang=sv#top", true},
        {"upper-case scheme", "HTTPS://EXAMPLE.COM/", true},
        {"mixed-case scheme", "HtTp://example.com", true},
        {"non-ASCII host", "https://bondgård.se", true},
        {"javascript", "javascript:alert(1)", false},
        {"file", "file:///etc/passwd", false},
        {"mailto", "mailto:hello@example.com", false},
        {"ftp", "ftp://example.com", false},
        {"empty", "", false},
        {"scheme alone", "http://", false},
        {"https scheme alone", "https://", false},
        {"no host, only a path", "http:///etc/passwd", false},
        {"no host, only a query", "https://?q=1", false},
        {"no slashes", "http:example.com", false},
        {"one slash", "https:/example.com", false},
        {"scheme-relative", "//example.com", false},
        {"leading space", " http://example.com", false},
        {"space inside", "http://example.com/a b", false},
        {"tab", "http://example.com/\t", false},
        {"new line", "https://example.com/\nrm -rf /", false},
        {"NUL", std::string("http://example.com/\0x", 21), false},
        {"DEL", "http://example.com/\x7f", false},
        {"lookalike scheme", "httpx://example.com", false},
        {"scheme inside the address", "javascript:http://example.com", false},
    };
    hayloft::test::Harness h;
    std::vector<std::string> opened;
    auto previous = Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both records start empty for each case, so the counts below belong to this address
        // alone.
        opened.clear();
        h.ClearLogs();
        EXPECT_EQ(Application::OpenURL(c.url), c.opens);
        if (c.opens) {
            // The opener gets the address unchanged, upper-case letters included.
            EXPECT_EQ(opened, std::vector<std::string>{c.url});
            EXPECT_EQ(h.logs().size(), 0u);
        } else {
            EXPECT_TRUE(opened.empty());
            EXPECT_TRUE(h.HasLog(LogLevel::Warning, "Refusing to open address: " + c.url));
            EXPECT_EQ(h.logs().size(), 1u);
        }
    }
    // The recording function refers to the local list, so it must be gone before that list is.
    Application::SetUrlOpener(std::move(previous));
}

}  // namespace
